// The input jack: binding, the source look-up, colours, the two plug properties and the messages between jacks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QV_View/Controls/Cables/QV_View_Wires.h"
#include "QV_View/Controls/Cables/QV_WireFormats.h"
#include "QV_View/Controls/Cables/QV_WirePaintWorker.h"
#include "QV_View/Controls/Cables/QV_WireStyle.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Objects/QV_KeyValueList.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

// The style lists limit what a port accepts: the source port lists style 0, both text ports list
// 1540. connectParameterPort tests style 0 once more before it reads the source range.
constexpr int32_t kWireParamStyles[] = {0};
constexpr int32_t kWireTextStyles[] = {1540};
const QV_PortDescriptor kWireInPorts[] = {
    {0, "Wire Param", 1, kWireParamStyles}, {1, "WireSeqText", 1, kWireTextStyles}, {2, "WireColourText", 1, kWireTextStyles}};
const QV_ViewControl::SlotName kWireInColours[] = {"Ring", "Inner", "Outer", "Wire"};
const QV_ViewControl::SlotName kWireInPlug[] = {"WirePlug"};
// Index of "Wire" in kWireInColours. It has to move with that list, and so do kWireColourSlot in
// the drawing code and the literal 3 in mouseDown.
constexpr int kInWireSlot = 3;
// Byte size of one name in the block that createValueNameList returns; connectParameterPort steps
// through the block by this amount.
constexpr size_t kNameCell = 32;

// Every live input, so that a destroyed one leaves no link, table entry or job behind.
std::vector<QV_View_WireIn*>& liveInputs() {
    static std::vector<QV_View_WireIn*> inputs;
    return inputs;
}

}  // namespace

// Advances the caller's seed and turns its low 32 bits into a colour index from 0 to 5. With a
// seed of 1000, 1000 >> 4 is 62, plus 1 is 63, and 63 % 6 gives 3. The low half is read as signed,
// so the second modulo is needed: -1 % 6 is -1, and adding 6 makes it 5.
int QV_View_WireIn::colourFromSeed(int64_t& seed) {
    seed = (seed >> 4) + 1;
    const auto low = int32_t(uint32_t(uint64_t(seed) & 0xFFFFFFFFu));
    return (low % 6 + 6) % 6;
}

QV_View_WireIn::QV_View_WireIn(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    initControl(0, 3, kWireInPorts, 0, nullptr, 4, kWireInColours, 1, kWireInPlug, false);
    setName("Wire In");
    QV_WireShared& shared = QV_WireShared::get();
    // The first input supplies its own address as the seed; later ones find seeded set and advance
    // the value that is already there.
    if (!shared.seeded) {
        shared.colourSeed = int64_t(reinterpret_cast<intptr_t>(this));
        shared.seeded = true;
    }
    colourIndex_ = colourFromSeed(shared.colourSeed);
    // A missing colour leaves the slot as initControl set it up, so no null is written here.
    if (QV_Colour* colour = wireCableColour(*this, colourIndex_)) setWireColour(colour);
    // Registration here is what lets the destructor of another input find this one and clear its
    // pointers to it.
    liveInputs().push_back(this);
}

// Undoes all raw pointers to this input. The paint worker is killed and this input's jobs are
// dropped first, because a job carries the input's address; after that the other inputs, the
// shared menu pointer and the overlay list are cleared.
QV_View_WireIn::~QV_View_WireIn() {
    // The two text buffers come from separate ports and belong together: an input that has one
    // without the other is reported here.
    if (sequence_ && !colourMapText_) QV_STD::printMessage("ALERT! Wire missmatch! 2 - %s", getName());
    if (colourMapText_ && !sequence_) QV_STD::printMessage("ALERT! Wire missmatch! 1 - %s", getName());
    QV_WirePaintWorker::killWirePaintWorker();
    QV_WirePaintWorker::dropJobsOf(this);
    auto& inputs = liveInputs();
    inputs.erase(std::remove(inputs.begin(), inputs.end(), this), inputs.end());
    // This input is already out of the list, so the loop touches others only. Table rows stay in
    // place with a null input, which keeps the positions of the remaining rows, so code that walks
    // a table has to expect null entries.
    for (QV_View_WireIn* other : inputs) {
        if (other->chainLink_ == this) other->chainLink_ = nullptr;
        if (other->boss_ == this) other->boss_ = nullptr;
        for (TableEntry& entry : other->table_)
            if (entry.input == this) entry.input = nullptr;
    }
    if (QV_WireShared::get().menuWire == this) QV_WireShared::get().menuWire = nullptr;
    controlHost().removeOverlay(this);
}

QV_ViewControl* QV_View_WireIn::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_WireIn(host, bounds);
}

// Prepares what a port needs before the base class connects it: the source port gets its range,
// names and optional menu, the text ports get zeroed buffers sized by the parameter's maximum. A
// null param prepares nothing and goes straight to the base class.
bool QV_View_WireIn::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (port == kWireParam && param) {
        // Names and menu of an earlier parameter go first, so that a parameter of another style
        // leaves both empty. An empty sourceNames_ then switches off the look-up in
        // setParameterValue and "WireUp!".
        sourceNames_.clear();
        sourceMenu_ = nullptr;
        if (param->style == 0) {
            sourceMin_ = int(param->minValue);
            sourceMax_ = int(param->maxValue);
            sourceDefault_ = int(param->defaultValue);
            // The named menu is fetched just for modulation sources whose maximum is 11 or more;
            // without it addSourceMenuItems lists the plain names.
            if (sourceMax_ >= 11 && (param->flags & QV_ParamFlag::k_modSource) != 0)
                sourceMenu_ = controlHost().findNamedValueList("ModulationMenu");
            // The names arrive as one flat block of 32-byte cells, the first one for sourceMin_.
            // With a range of 1 to 3, value 3 is read at byte 64. At most 31 characters are taken
            // from a cell, so a full cell without a terminator doesn't run into the next. The
            // block is ours to free once the names are copied.
            if (char* list = controlHost().createValueNameList(param)) {
                for (int v = sourceMin_; v <= sourceMax_; ++v) {
                    const char* cell = list + size_t(v - sourceMin_) * kNameCell;
                    sourceNames_.emplace_back(cell, strnlen(cell, kNameCell - 1));
                }
                QV_MemoryRecord::free(list, __FILE__, __LINE__);
            }
        }
    } else if (port == kWireSeqText && param) {
        // A negative maximum is raised to 0 before the cast, as converting a negative float to
        // size_t is undefined. A capacity of 0 leaves the buffer null, and setParameterValue then
        // passes over text for this port. The colour text below follows the same rule.
        sequenceCapacity_ = size_t(std::max(0.0f, param->maxValue));
        sequence_.reset(sequenceCapacity_ ? new char[sequenceCapacity_]() : nullptr);
        setTimerEnabled(true);
    } else if (port == kWireColourText && param) {
        QV_STD::printMessage("wireColourMap initialized");
        colourMap_ = std::make_unique<QV_KeyValueList>(kMaxColourEntries);
        colourMapCapacity_ = size_t(std::max(0.0f, param->maxValue));
        colourMapText_.reset(colourMapCapacity_ ? new char[colourMapCapacity_]() : nullptr);
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

// Turns a source value into an output by way of its name. With sourceMin_ 0 and "LFO" as the third
// name, value 2 looks for "Wire@LFO" from the root control down. The result is null when the value
// lies outside the names, when nothing has that name, or when the object found isn't an output.
QV_View_WireOut* QV_View_WireIn::findSourceOutput(int value) const {
    const int position = value - sourceMin_;
    if (position < 0 || size_t(position) >= sourceNames_.size()) return nullptr;
    const std::string name = "Wire@" + sourceNames_[size_t(position)];
    auto* root = controlHost().getRootViewControl();
    return dynamic_cast<QV_View_WireOut*>(QV_GuiObject::findObjectByName(root, name.c_str()));
}

// Joining is skipped for an input that is already an overlay, so setParameterValue can ask for it
// on each new value.
void QV_View_WireIn::joinOverlay(bool join) {
    if (join) {
        if (!isOverlay()) controlHost().addOverlay(this, true, false);
    } else {
        controlHost().removeOverlay(this);
    }
}

// Takes in a value for one of the three ports and then hands it to the base class in every case. A
// source value re-resolves the output, path, colour and overlay state; the two texts are copied
// into this input's own buffers, and the re-sequencing they call for is mostly left to a flag.
void QV_View_WireIn::setParameterValue(int port, const void* value) {
    if (port == kWireParam && value) {
        float v = 0.0f;
        std::memcpy(&v, value, sizeof v);
        // Adding a half before the cut rounds values from zero up to the nearest integer: 2.6
        // becomes 3 and 2.4 becomes 2.
        sourceValue_ = int(v + 0.5f);
        if (!sourceNames_.empty()) {
            source_ = findSourceOutput(sourceValue_);
            // The output may not be in the view tree yet when the value arrives, so the look-up is
            // marked for another try in viewInitialized. Value 0 means unplugged and is not
            // retried.
            if (!source_ && sourceValue_ != 0) pendingLookup_ = true;
        }
        // path_ still holds the old curve here, and updatePath overwrites it without repainting a
        // connected cable. The second invalidatePath further down covers the new place; both do
        // nothing while the input isn't connected.
        invalidatePath();
        if (QV_WireStyle::current().weight == QV_WireStyle::kNatural && sequenced_) requestCacheUpdate();
        updatePath(true);
        if (sourceValue_ != 0 && source_) {
            QV_Colour* colour = wireCableColour(*this, colourIndex_);
            setWireColour(colour);
            joinOverlay(true);
            // A chained cable hangs from another input, so it leaves the output's colour alone.
            if (!chainLink_) source_->setWireColour(colour);
        } else {
            joinOverlay(false);
            chainLink_ = nullptr;
        }
        invalidatePath();
    } else if (port == kWireSeqText && sequence_) {
        const char* text = static_cast<const char*>(value);
        // A value sent by this input comes back through here: its own buffer must not be emptied first.
        if (text != sequence_.get()) {
            std::memset(sequence_.get(), 0, sequenceCapacity_);
            if (text) QV_WireFormats::copyBounded(sequence_.get(), sequenceCapacity_, text);
        }
        if (!text || !*text) QV_STD::printMessage("empty wire sequence set");
        // While a cable is being dragged the text is handled at once by clearing orphans; at other
        // times a flag puts off the re-sequencing.
        if (QV_WireShared::get().cableDrag) removeOrphanWires();
        else resequencePending_ = true;
    } else if (port == kWireColourText && colourMapText_) {
        const char* text = static_cast<const char*>(value);
        if (text != colourMapText_.get()) {
            std::memset(colourMapText_.get(), 0, colourMapCapacity_);
            if (text && *text) QV_WireFormats::copyBounded(colourMapText_.get(), colourMapCapacity_, text);
        }
        // Null or empty text clears the buffer above but leaves the parsed map as it was. With
        // real text, jobs for this table are dropped before the map is emptied and filled again.
        if (text && *text) {
            QV_WirePaintWorker::dropJobsOfTable(*this);
            colourMap_->clear();
            colourMap_->fromString(colourMapText_.get());
            if (!QV_WireShared::get().cableDrag) resequencePending_ = true;
        }
    }
    QV_ViewControl::setParameterValue(port, value);
}

void QV_View_WireIn::setWireColour(QV_Colour* colour) { setColour(colour, kInWireSlot); }

// Wraps the index into 0 to 5, so 7 becomes 1 and -1 becomes 5. When no colour exists for it, the
// flag decides whether the slot is set to null or keeps its present colour.
void QV_View_WireIn::setColourIndex(int index, bool slotEmptyWhenMissing) {
    colourIndex_ = (index % 6 + 6) % 6;
    QV_Colour* colour = wireCableColour(*this, colourIndex_);
    if (colour || slotEmptyWhenMissing) setWireColour(colour);
}

// The undo entry is pushed before the value changes. With a connected parameter the value goes
// through ParameterValueSet; without one it is applied to this input directly.
void QV_View_WireIn::setSourceValue(float value, bool withUndo) {
    if (withUndo) pushParameterUndo(kWireParam);
    if (getParamInfo(kWireParam)) ParameterValueSet(kWireParam, &value);
    else setParameterValue(kWireParam, &value);
}

// Handles the two plug properties and passes other names on. "WireUp!" takes an output's name and
// sets the matching source value; "WireColor" takes a colour index as text, or null to remove the
// colour. Both inform the boss when there is one.
void QV_View_WireIn::setProperty(const char* name, int32_t id, const char* value) {
    if (name && std::strcmp(name, "WireUp!") == 0) {
        if (sourceNames_.empty()) return;
        const size_t count = size_t(std::max(0, sourceMax_ - sourceMin_ + 1));
        for (size_t i = 0; value && i < count && i < sourceNames_.size(); ++i) {
            // Skips the five characters of "Wire@", so "Wire@LFO" is compared as "LFO". The length
            // test comes first because value + 5 would point past the end of a shorter string.
            if (std::strlen(value) >= 5 && sourceNames_[i] == value + 5) {
                pushParameterUndo(kWireParam);
                float v = float(sourceMin_ + int(i));
                if (getParamInfo(kWireParam)) ParameterValueSet(kWireParam, &v);
                break;
            }
        }
        if (boss_) boss_->updateWireParameters(this);
        return;
    }
    if (name && std::strcmp(name, "WireColor") == 0) {
        if (!value) {
            if (boss_) boss_->notifyBossAboutWireColourRemoval(this);
            else QV_STD::printMessage("ALERT! %s inValue is NULL for %s", getName(), name);
            return;
        }
        setColourIndex(std::atoi(value), true);
        if (QV_WireStyle::current().weight == QV_WireStyle::kNatural && sequenced_) requestCacheUpdate();
        invalidatePath();
        // With a boss the colour is stored there once this input is sequenced; without one, this
        // is the moment to look for it.
        if (boss_) {
            if (sequenced_) boss_->storeWireColour(this);
        } else {
            findBossLate();
        }
        return;
    }
    QV_ViewControl::setProperty(name, id, value);
}

// Takes the next shared colour, but an input that isn't sequenced yet prefers the colour its map
// holds for wireId_. A plugged cable passes the index through "WireColor" so that the boss hears
// of it; an unplugged one changes its own slot and nothing else.
void QV_View_WireIn::pickNewColour() {
    QV_WireShared& shared = QV_WireShared::get();
    int index = shared.nextColour();
    if (!sequenced_ && colourMap_ && colourMap_->contains(wireId_)) index = std::atoi(colourMap_->get(wireId_).c_str());
    colourIndex_ = (index % 6 + 6) % 6;
    if (source_) {
        source_->setWireColour(wireCableColour(*this, colourIndex_));
        char text[24];
        std::snprintf(text, sizeof text, "%d", colourIndex_);
        setProperty("WireColor", 0, text);
    } else {
        setWireColour(wireCableColour(*this, colourIndex_));
    }
}

// Reads both style names into the style all cables share. findName gives a negative index for a
// name it doesn't know, and the current setting then stays.
void QV_View_WireIn::readStylePreferences() {
    QV_WireStyle::Style& style = QV_WireStyle::current();
    const int weight = QV_WireStyle::findName(
        QV_WireStyle::weightNames, controlHost().preferences().getPreferenceValue(QV_PreferenceKeys::kWireWeight.group, QV_PreferenceKeys::kWireWeight.key, 0));
    if (weight >= 0) style.weight = weight;
    const int transparency =
        QV_WireStyle::findName(QV_WireStyle::transparencyNames,
                               controlHost().preferences().getPreferenceValue(QV_PreferenceKeys::kWireTransparency.group, QV_PreferenceKeys::kWireTransparency.key, 0));
    if (transparency >= 0) style.transparency = transparency;
    if (style.weight == QV_WireStyle::kNatural && sequenced_) requestCacheUpdate();
    invalidatePath();
}

// Completes what had to wait for the whole view: boss, colour, style and an output that couldn't
// be found earlier. The cables are re-sequenced last, after the source has been settled.
void QV_View_WireIn::viewInitialized() {
    if (getParamInfo(kWireSeqText)) bossSetUp();
    if (colourMap_ && colourMap_->contains(wireId_)) {
        setProperty("WireColor", 0, colourMap_->get(wireId_).c_str());
    } else {
        setColourIndex(QV_WireShared::get().nextColour(), false);
    }
    readStylePreferences();
    // Second try for the look-up that setParameterValue had to give up. If it fails again the flag
    // stays set and the name searched for is printed.
    if (pendingLookup_) {
        source_ = findSourceOutput(sourceValue_);
        if (source_) {
            pendingLookup_ = false;
            updatePath(true);
            invalidatePath();
            joinOverlay(sourceValue_ != 0);
        } else {
            const int position = sourceValue_ - sourceMin_;
            const std::string looked =
                position >= 0 && size_t(position) < sourceNames_.size() ? sourceNames_[size_t(position)] : "";
            QV_STD::printMessage("oopsie, still no Wiresource: %s - %s", getName(), ("Wire@" + looked).c_str());
        }
    }
    reSequenceWires();
}

void QV_View_WireIn::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    QV_ViewControl::receiveMessage(sender, type, argument, data);
    switch (type) {
        case QV_ControlMessage::kViewInitialized:
            viewInitialized();
            break;
        case QV_ControlMessage::kWireCount:
            // data points to a counter owned by the sender. Each input adds one, either
            // unconditionally or if its cable comes from that sender, so one broadcast yields the
            // total.
            if (data && (argument == QV_ControlMessage::kWireCountAll || sender == source_)) ++*static_cast<int*>(data);
            break;
        case QV_ControlMessage::kWireBossQuery: {
            auto** field = static_cast<QV_View_WireIn**>(data);
            // The first input with a text parameter writes itself into the sender's field; a
            // further one finds it filled and reports the conflict instead of replacing it.
            if (field && (getParamInfo(kWireSeqText) || getParamInfo(kWireColourText))) {
                if (!*field) *field = this;
                else QV_STD::printMessage("ALERT: Multiple Wirebosses!");
            }
            break;
        }
        case QV_ControlMessage::kWireRegister:
            if (auto* boss = dynamic_cast<QV_View_WireIn*>(sender)) registerWithBoss(boss);
            break;
        case QV_ControlMessage::kWireSourceMoved:
            if (sender && sender == source_) {
                // data is the output's new name, or null when the cable is to be unplugged.
                // source_ is tested again after "WireUp!", because setting the value looks the
                // output up afresh and can leave it null.
                if (data) {
                    setProperty("WireUp!", 0, static_cast<const char*>(data));
                    if (source_) source_->setWireColour(wireCableColour(*this, colourIndex_));
                } else {
                    setSourceValue(0.0f, true);
                    controlHost().undoSteps().closeUndoStep();
                    setProperty("WireColor", 0, nullptr);
                }
            }
            break;
        case QV_ControlMessage::kWirePlugMoved:
            handlePlugMoved(dynamic_cast<QV_View_WireIn*>(sender), static_cast<QV_View_WireIn*>(data));
            break;
        case QV_ControlMessage::kWireStyleChanged:
            readStylePreferences();
            break;
        case QV_ControlMessage::kViewDetached:
            QV_WirePaintWorker::killWirePaintWorker();
            break;
        default:
            break;
    }
}

// Lets the other inputs follow when a plug is pulled from one jack to another. An input chained to
// the moved one re-links to the target, or is unplugged if there is no target with a source. The
// target itself takes over the moved plug's chain link. Inputs in neither role ignore the message.
void QV_View_WireIn::handlePlugMoved(QV_View_WireIn* moved, QV_View_WireIn* target) {
    if (!moved) return;
    if (chainLink_ == moved) {
        if (target) {
            QV_STD::printMessage("from %s", moved->getName());
            QV_STD::printMessage("to %s", target->getName());
            chainLink_ = target;
            if (sourceValue_ != target->sourceValue_)
                QV_STD::printMessage("Proxy error!?! %s %d <-> %s %d", getName(), sourceValue_, target->getName(),
                                     target->sourceValue_);
            source_ = target->source_;
            if (source_) {
                setProperty("WireUp!", 0, source_->getName());
                return;
            }
        }
        source_ = nullptr;
        chainLink_ = nullptr;
        setSourceValue(0.0f, true);
        setProperty("WireColor", 0, nullptr);
    } else if (this == target) {
        chainLink_ = moved->chainLink_;
        if (chainLink_ && chainLink_->sourceValue_ != sourceValue_)
            QV_STD::printMessage("Proxy error? %s %d <-> %s %d", getName(), sourceValue_, chainLink_->getName(),
                                 chainLink_->sourceValue_);
        updatePath(true);
        invalidatePath();
    }
}
