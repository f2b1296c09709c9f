// The input's gestures and menus: plugging, moving and cloning cables, the source menu, the style choices, the
// edit-mode menus that make outputs, and the stacking of cables that cross each other's plugs.
#include <cstdio>
#include <cstring>

#include "QV_View/Controls/Cables/QV_View_Wires.h"
#include "QV_View/Controls/Cables/QV_WireStyle.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {

constexpr int kWireSourceItem = 27;
constexpr int kWireOwnItem = 5;
// Bounds both lists that overlayListChanged walks: the overlays and the cables already raised.
constexpr int kWireMaxSwaps = 128;
// A quarter of a second: a shorter press on the jack counts as a click and changes the colour.
constexpr int64_t kWireClickMicroseconds = 250000;

// Packs the item into the upper 16 bits and the type into the lower 16; performMenuCommand takes
// them apart again. Item 51 of type 5 becomes 51 * 65536 + 5 = 3342341.
int wireMenuId(int item, int type) { return int(uint32_t(item) << 16) | type; }

void addWireMenuSeparator(QV_IMenuBuilder* menus, int menu) {
    if (menus) menus->addMenuItem(menu, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
}

QV_ViewControl* wireDropTarget(const QV_ViewControl& control, vecT<float> point) {
    QV_ViewControl* root = control.controlHost().getRootViewControl();
    return root ? root->getControlInPoint(point, false, nullptr) : nullptr;
}

// mouseUp casts to the input class on the strength of this comparison, so the type name "Wire In"
// must belong to that class alone. A null control gives false.
bool isWireType(const QV_ViewControl* control, const char* type) {
    return control && std::strcmp(control->getTypeName(), type) == 0;
}

}  // namespace

// Adds the possible sources to the menu and returns the number of the checked item, or 0 if none
// is checked. Without a named menu, a range of 21 or more is not listed at all.
int QV_View_WireIn::addSourceMenuItems(int menu) {
    // Raw pointer to the input whose menu was built last; the destructor clears it if it still
    // points there.
    QV_WireShared::get().menuWire = this;
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    const QV_ParameterInfo* parameter = getParamInfo(kWireParam);
    if (!parameter || !menus) return 0;
    const int range = sourceMax_ - sourceMin_;
    if (range >= 21 && !sourceMenu_) return 0;
    // The menu table numbers its items; the checked one's number is what the menu opens on.
    int preselect = 0;
    auto addSource = [&](int value, const char* text, bool checked) {
        // The id carries the distance from sourceMin_, which performMenuCommand adds back. With a
        // minimum of 1, value 4 travels as 3.
        const int item = menus->addMenuItem(menu, wireMenuId(value - sourceMin_, kWireSourceItem), text, 0,
                                            checked ? QV_IMenuBuilder::kChecked : 0, nullptr);
        if (checked && preselect == 0) preselect = item;
    };
    if (!sourceMenu_) {
        for (int k = 0; k <= range && size_t(k) < sourceNames_.size(); ++k)
            addSource(sourceMin_ + k, sourceNames_[size_t(k)].c_str(), k == sourceValue_ - sourceMin_);
        return preselect;
    }
    // In the named menu "-" makes a separator, "default" stands for the parameter's default value,
    // and other entries use their key as the source value.
    for (const auto& entry : sourceMenu_->items) {
        if (entry.name == "-") {
            addWireMenuSeparator(menus, menu);
            continue;
        }
        const int v = entry.name == "default" ? sourceDefault_ : entry.key;
        addSource(v, entry.name.c_str(), v == sourceValue_);
    }
    return preselect;
}

// Starts one of four gestures: the menu, cloning from the output, moving a plugged cable, or
// pulling a new one. The flags set here steer mouseDrag, mouseUp and the drawing until release.
// Returns false if there is no source parameter of style 0.
bool QV_View_WireIn::mouseDown(vecT<float> point, uint32_t modifiers) {
    QV_WireShared& shared = QV_WireShared::get();
    shared.newCable = false;
    plugDragged_ = false;
    pressTime_ = shared.now();
    const QV_ParameterInfo* parameter = getParamInfo(kWireParam);
    if (!parameter || parameter->style != 0) return false;
    // An exact comparison: control together with another modifier doesn't open the menu.
    if (modifiers == QV_Keys::kControl) {
        QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
        if (!menus) return true;
        controlHost().beginMenu(this, &point, 0);
        const int preselect = addSourceMenuItems(0);
        addWireMenuSeparator(menus, 0);
        const QV_WireStyle::Style& style = QV_WireStyle::current();
        // The name table ends with an empty string. Weights are numbered from 50 and
        // transparencies from 60, and performMenuCommand tells them apart by these ranges.
        for (int i = 0; QV_WireStyle::weightNames[i][0]; ++i)
            menus->addMenuItem(0, wireMenuId(50 + i, kWireOwnItem), QV_WireStyle::weightNames[i], 0,
                               style.weight == i ? QV_IMenuBuilder::kChecked : 0, nullptr);
        addWireMenuSeparator(menus, 0);
        for (int i = 0; QV_WireStyle::transparencyNames[i][0]; ++i)
            menus->addMenuItem(0, wireMenuId(60 + i, kWireOwnItem), QV_WireStyle::transparencyNames[i], 0,
                               style.transparency == i ? QV_IMenuBuilder::kChecked : 0, nullptr);
        addWireMenuSeparator(menus, 0);
        addLockAndLearnItems(0);
        controlHost().showMenu(preselect);
        return true;
    }
    // From here to release, a new sequence text clears orphans instead of asking for a
    // re-sequence, and pressActive_ has the cable painted directly rather than from its image.
    shared.cableDrag = true;
    pressActive_ = true;
    shared.cloning = false;
    if (isConnected()) {
        // With shift the existing cable stays plugged and the output takes over the gesture;
        // cloning makes mouseDrag pass its moves on to the output as well.
        if ((modifiers & QV_Keys::kShift) != 0) {
            QV_STD::printMessage("cloning Wire form source");
            shared.cloning = true;
            pickNewColour();
            return source_->mouseDown(point, 0);
        }
        // The output gets this cable's colour index too: its release re-plugs the input in the output's colour,
        // which must not recolour a cable that is only clicked or moved.
        source_->setWireColour(getColour(3));
        source_->colourIndex = colourIndex_;
        const QV_ViewControl* far = chainLink_ ? static_cast<QV_ViewControl*>(chainLink_) : source_;
        // Makes updatePath use start_ and end_ although the input is still connected: the far end
        // stays at its jack and this end follows the pointer.
        plugDragged_ = true;
        start_ = wireJackCentre(*far);
        end_ = point;
        return true;
    }
    // newCable is what lets drawAsOverlay paint a cable that has no source yet, and joining the
    // overlays is what gets it drawn there.
    shared.newCable = true;
    chainLink_ = nullptr;
    pickNewColour();
    joinOverlay(true);
    start_ = wireJackCentre(*this);
    end_ = point;
    return true;
}

bool QV_View_WireIn::mouseDrag(vecT<float> point, uint32_t modifiers) {
    if (QV_WireShared::get().cloning && source_) return source_->mouseDrag(point, modifiers);
    // The first call repaints the area of the old curve while end_ is unchanged; the second
    // rebuilds the curve to the new point and repaints that.
    updatePath(false);
    end_ = point;
    updatePath(true);
    return true;
}

// Ends the gesture that mouseDown began. A plugged cable is cloned, clicked, put back, moved to
// another input or unplugged; a new one is joined to an output or chained to an input that has a
// source. A chain link is set before the value, and a moved plug is announced before its own links
// are cleared.
void QV_View_WireIn::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    QV_WireShared& shared = QV_WireShared::get();
    plugDragged_ = false;
    pressActive_ = false;
    // Kept because unplugging sets this input to 0 before the target receives the source.
    const float previous = float(sourceValue_);
    if (isConnected()) {
        QV_ViewControl* target = wireDropTarget(*this, point);
        // Another input already fed by the same output is no valid target. Dropping there counts
        // as dropping on nothing, which unplugs the cable.
        if (isWireType(target, "Wire In") && target != this && static_cast<QV_View_WireIn*>(target)->source_ == source_) {
            QV_STD::printMessage("circular, eh?");
            target = nullptr;
        }
        source_->mouseUp(point, 0);
        // Set again after the output's release, whatever that left behind, so that text changes
        // during the unplugging below still count as part of the drag.
        shared.cableDrag = true;
        if (shared.cloning) {
            shared.cloning = false;
            shared.cableDrag = false;
            return;
        }
        if (containsPoint(point) && (!target || target == this)) {
            // A short click on an unchained cable recolours it. pickNewColour can return the
            // present colour, so it is asked up to six times until the index differs.
            if (shared.now() - pressTime_ < kWireClickMicroseconds && !chainLink_) {
                const int before = colourIndex_;
                for (int i = 0; i < 6 && colourIndex_ == before; ++i) pickNewColour();
            }
            invalidatePath();
            updatePath(true);
            invalidatePath();
        } else {
            auto* into = isWireType(target, "Wire In") ? static_cast<QV_View_WireIn*>(target) : nullptr;
            // Sent while source_ and chainLink_ are still set, because the target's
            // handlePlugMoved copies the chain link from this input. Clearing them first would
            // lose the link.
            sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kWirePlugMoved, 0, into);
            if (into) into->setProperty("WireColor", 0, std::to_string(colourIndex_).c_str());
            invalidatePath();
            source_ = nullptr;
            chainLink_ = nullptr;
            float zero = 0.0f;
            if (getParamInfo(kWireParam)) ParameterValueSet(kWireParam, &zero);
            setProperty("WireColor", 0, nullptr);
            if (boss_) boss_->updateWireParameters(this);
            shared.cableDrag = false;
            // The target gets the old source last, after this input has been unplugged and the
            // drag flag is down, and with an undo entry of its own.
            if (into && into != this) into->setSourceValue(previous, true);
            return;
        }
    } else if (shared.newCable) {
        updatePath(true);
        QV_ViewControl* target = wireDropTarget(*this, point);
        chainLink_ = nullptr;
        if (isWireType(target, "Wire Out")) {
            setProperty("WireUp!", 0, target->getName());
            setProperty("WireColor", 0, std::to_string(colourIndex_).c_str());
        } else if (isWireType(target, "Wire In") && static_cast<QV_View_WireIn*>(target)->source_) {
            auto* parent = static_cast<QV_View_WireIn*>(target);
            // Set before "WireUp!" because the value change that follows reads it: updatePath then
            // ends the cable at the parent's jack, and the output's colour is left alone. The new
            // cable takes on the parent's colour.
            chainLink_ = parent;
            setProperty("WireUp!", 0, parent->source_->getName());
            setProperty("WireColor", 0, std::to_string(parent->colourIndex_).c_str());
        }
        // Dropped on nothing usable, so the input leaves the overlays it joined in mouseDown.
        if (!source_) joinOverlay(false);
        shared.newCable = false;
    } else if (!containsPoint(point)) {
        QV_STD::printMessage("we dragged the cable somewhere else... disconnecting");
        source_ = nullptr;
        float zero = 0.0f;
        if (getParamInfo(kWireParam)) ParameterValueSet(kWireParam, &zero);
        setProperty("WireColor", 0, nullptr);
    }
    if (boss_) boss_->updateWireParameters(this);
    shared.cableDrag = false;
}

void QV_View_WireIn::doubleClick(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    if (!getParamInfo(kWireParam) || !isConnected()) return;
    // Has to come first: once the source is gone invalidatePath does nothing, and the old cable
    // would stay on the screen.
    invalidatePath();
    joinOverlay(false);
    float zero = 0.0f;
    ParameterValueSet(kWireParam, &zero);
    setProperty("WireColor", 0, nullptr);
}

// Splits the id back into item and type. A chosen source ends here, while the style and edit-menu
// commands go on to the base class after they have been carried out.
bool QV_View_WireIn::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen || !item) return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    const int type = int(uint32_t(item->id) & 0xFFFFu);
    const int index = int(uint32_t(item->id) >> 16);
    if (kind == 0 && type == kWireSourceItem) {
        const QV_ParameterInfo* parameter = getParamInfo(kWireParam);
        const int v = index + (parameter && parameter->style == 0 ? sourceMin_ : 0);
        // Choosing the source that is already set changes nothing and leaves no undo entry.
        if (v != sourceValue_) setSourceValue(float(v), true);
        return true;
    }
    if (kind == 0 && type == kWireOwnItem && index >= 50 && index <= 59) {
        QV_WireStyle::current().weight = index - 50;
        const int name = QV_WireStyle::current().weight;
        // The preference is written before the message goes out, since the inputs answer it by
        // reading the preferences again. The transparency branch keeps the same order.
        if (name < 5)
            controlHost().preferences().setPreferenceValue(QV_PreferenceKeys::kWireWeight.group, QV_PreferenceKeys::kWireWeight.key, QV_WireStyle::weightNames[name], 0,
                                                           0, true);
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kWireStyleChanged, index, nullptr);
        invalidatePath();
    } else if (kind == 0 && type == kWireOwnItem && index >= 60 && index <= 69) {
        QV_WireStyle::current().transparency = index - 60;
        const int name = QV_WireStyle::current().transparency;
        if (name < 4)
            controlHost().preferences().setPreferenceValue(QV_PreferenceKeys::kWireTransparency.group, QV_PreferenceKeys::kWireTransparency.key,
                                                           QV_WireStyle::transparencyNames[name], 0, 0, true);
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kWireStyleChanged, index, nullptr);
        if (QV_WireStyle::current().weight == QV_WireStyle::kNatural && sequenced_) requestCacheUpdate();
        invalidatePath();
    } else if (kind == kEditMenuKind && type == kWireOwnItem && index == 1) {
        createSourceClones();
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

// Copies the connected output under the names of further sources, as siblings within the same
// parent. A name that already exists is passed over, so running it twice doesn't produce
// duplicates. The "Wire@" names are the ones findSourceOutput searches for.
void QV_View_WireIn::createSourceClones() {
    if (!source_) return;
    QV_ViewControl* root = controlHost().getRootViewControl();
    const int range = sourceMax_ - sourceMin_;
    for (int k = 0; k < range && size_t(k) < sourceNames_.size(); ++k) {
        const std::string name = "Wire@" + sourceNames_[size_t(k)];
        if (QV_GuiObject::findObjectByName(root, name.c_str())) continue;
        QV_ViewControl* made = source_->clone(false, source_->getParentControl(), 0.0f, 0.0f);
        if (!made) continue;
        made->setName(name);
        made->setLabelText(sourceNames_[size_t(k)].c_str());
    }
}

bool QV_View_WireIn::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginWireEditMenu(*this, point, open);
    if (!menus) return false;
    // Called with false so that the menu isn't shown yet; this input's item is added afterwards,
    // and showMenu comes last.
    QV_ViewControl::performEditMenu(point, false);
    addWireMenuSeparator(menus, 0);
    if (isConnected()) menus->addMenuItem(0, wireMenuId(1, kWireOwnItem), "Create WireSource clones", 0, 0, nullptr);
    return open ? menus->showMenu() : true;
}

// Raises another cable when one of this cable's ends lies close to the middle part of it. Two
// cables can cross each other's plugs and would go on raising one another, so swaps remembers
// which have been raised in this round. A call that isn't an insertion, or that lacks a list,
// empties that memory.
void QV_View_WireIn::overlayListChanged(QV_ViewControl** list, void** swaps, bool inserted, bool raise) {
    auto** swapList = reinterpret_cast<QV_ViewControl**>(swaps);
    auto clearSwaps = [&] {
        for (int i = 0; swapList && i < kWireMaxSwaps; ++i) swapList[i] = nullptr;
    };
    if (!inserted || !list || !swapList) {
        clearSwaps();
        return;
    }
    // This cable has already been raised in this round, so the exchange has come full circle: the
    // memory is emptied and nothing more is moved.
    if (raise)
        for (int i = 0; i < kWireMaxSwaps && swapList[i]; ++i)
            if (swapList[i] == this) {
                clearSwaps();
                return;
            }
    if (pathCount_ < 1) return;
    const vecT<float> ends[2] = {path_[0], path_[pathCount_ - 1]};
    QV_View_WireIn* found = nullptr;
    int walked = 0;
    // The list ends at a null entry or after 128 entries, and the walk stops at the first cable
    // found. Controls that aren't inputs, this input and unplugged inputs are passed over.
    for (; walked < kWireMaxSwaps && list[walked] && !found; ++walked) {
        auto* other = dynamic_cast<QV_View_WireIn*>(list[walked]);
        if (!other || other == this || !other->source_) continue;
        int count = 0;
        const vecT<float>* path = other->getPath(&count);
        if (!path) {
            QV_STD::printMessage("path is NULL. can't be right");
            return;
        }
        // Leaves out the first and last segments, which belong to the other cable's own plugs.
        // With 6 points j runs from 2 to 4 and tests the segments 1-2, 2-3 and 3-4. Paths of fewer
        // than 4 points are not tested.
        for (int j = 2; count >= 4 && j <= count - 2 && !found; ++j)
            for (const vecT<float>& end : ends)
                if (QV_Geometry::squaredDistanceToSegment(end, path[j - 1], path[j]) < 400.0f) found = other;
    }
    if (!found) {
        if (walked == kWireMaxSwaps) clearSwaps();
        return;
    }
    // Stops at the cable itself, at the first free slot, or at the end of the list.
    int slot = 0;
    while (slot < kWireMaxSwaps && swapList[slot] && swapList[slot] != found) ++slot;
    if (slot < kWireMaxSwaps && swapList[slot] == found) {
        // Already raised once in this round.
    } else if (slot >= kWireMaxSwaps - 1) {
        QV_STD::printMessage("last-swapped-list is full. will clear it and return");
        clearSwaps();
        return;
    } else {
        swapList[slot] = found;
    }
    // The cable is noted in swapList before it is raised, so a list change that follows can
    // already see it there.
    found->controlHost().addOverlay(found, true, true);
}
