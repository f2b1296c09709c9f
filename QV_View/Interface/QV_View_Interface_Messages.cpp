// The view interface's text messages with the engine, meta targets, modulator lists and usage, the preset-list
// glue, module states and the patch export.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <vector>
#include <string>
#include <memory>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/PresetList/QV_PresetManager.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/Interface/QV_ViewInterfaceHost.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Events/QV_InterComObject.h"
#include "VoxarumFrame/Events/QV_InterComRing.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

namespace {
// The limit counts characters without the terminator, so a name of exactly 32 characters still
// passes; it applies to the subject and to each addressee between commas.
constexpr size_t kComNameLimit = 32;
constexpr size_t kComTextLimit = 1024;
// Larger than kComTextLimit, so a payload taken from a text of at most 1024 characters fits with
// its terminator.
constexpr size_t kComPayloadSize = 1056;
constexpr uint32_t kComModulationDisplayFlag = 0x40;
// Stride of the value-name lists in bytes: entry 3 begins at byte 96.
constexpr int kComNameEntry = 32;

// Measures the stretches between commas one by one, so the list as a whole may be longer than 32
// characters. "PCore,GC1" is checked as 5 and 3. Spaces count as part of a name, and an empty list
// or a trailing comma passes.
bool comAddresseesFit(const char* addressees) {
    for (const char* at = addressees; *at;) {
        const char* comma = std::strchr(at, ',');
        const size_t length = comma ? size_t(comma - at) : std::strlen(at);
        if (length > kComNameLimit) return false;
        if (!comma) break;
        at = comma + 1;
    }
    return true;
}
}  // namespace

// --- Messages.

void QV_View_Interface::sendCom(const char* addressee, const char* subject, const char* payload) {
    // Null arguments become empty strings here, because the strlen calls below need real pointers.
    addressee = addressee ? addressee : "";
    subject = subject ? subject : "";
    payload = payload ? payload : "";
    const QV_ParameterInfo* message = findParameter("iCom", "iMSG");
    if (std::strlen(subject) > kComNameLimit) {
        QV_STD::printMessage("this subject string will explode in your face (32 chars max). will return instead.. "
                             "it's for your own good. trust me.");
        return;
    }
    if (!comAddresseesFit(addressee)) {
        QV_STD::printMessage("this addressee string will explode in your face (32 chars max). will return instead.. "
                             "it's for your own good. trust me.");
        return;
    }
    if (!message) {
        QV_STD::printMessage("CAN'T FIND iCom:iMSG");
        return;
    }
    char text[kComTextLimit];
    const bool whole = QV_InterComRing::formatMessage(text, sizeof text, addressee, subject, payload);
    // The length is summed from the inputs rather than taken from the text, so the refusal can
    // report the full size even when the text buffer was too small. Addressee "PCore,GC1", subject
    // "lock Parameter" and payload "12" give 6 + 9 + 14 + 2 = 31.
    const size_t length = 6 + std::strlen(addressee) + std::strlen(subject) + std::strlen(payload);
    // The engine keeps each message in a 512-byte slot: a longer one would arrive cut.
    if (!whole || length > kMaxMessageLength) {
        // The cap keeps the size_t within int range for the %d in the message.
        QV_STD::printMessage("QV_View_Interface::sendCom refused '%s': %d bytes, at most %d fit", subject,
                             int(std::min(length, size_t(1) << 30)), int(kMaxMessageLength));
        return;
    }
    // The message leaves as the value of the iMSG parameter, through the same call that sets
    // ordinary parameters.
    view_setParameter(message->ParamID, text);
}

// Drains the queue in rounds: lock, copy up to kInboxMessages texts, unlock, dispatch them. The
// pending count is read once, in the first round, so messages posted while handlers run wait for a
// later poll. With 10 pending and room for 4, the rounds take 4, 4 and 2.
void QV_View_Interface::pollComs() {
    // A handler that polls again would overwrite the messages still being handed out.
    if (polling_) return;
    // Polled every tick: the records are found by name only until both are known.
    if (!comQueued_) comQueued_ = findParameter("iCom", "MSGqd");
    const QV_ParameterInfo* queued = comQueued_;
    if (!queued) {
        QV_STD::printMessage("can't find InterCom message queue parameter");
        return;
    }
    if (!comTransmit_) comTransmit_ = findParameter("iCom", "iMSGt");
    const QV_ParameterInfo* transmit = comTransmit_;
    // Sized once, before the mutex is taken, so the engine does not wait for an allocation. The
    // extra byte in each slot holds the terminator.
    if (inbox_.empty()) inbox_.resize(kInboxMessages * (kComTextLimit + 1));

    // The engine posts under the same mutex, from the audio thread too: it is held only while messages are
    // copied out, never while they are handled, so that a handler may reply.
    int remaining = -1;
    // Failures are only noted under the lock and printed after the loop, which keeps the printing
    // outside the mutex.
    bool valueMissing = false;
    bool transmitMissing = false;
    polling_ = true;
    while (remaining != 0) {
        int copied = 0;
        {
            std::lock_guard<std::mutex> lock(QV_InterComRing::ringMutex());
            if (remaining < 0) {
                const void* count = getParameterValue(queued->ParamID);
                if (!count) {
                    valueMissing = true;
                    // This leaves the while loop, not just the locked block: the guard unlocks on
                    // the way out and no dispatch follows, as nothing has been copied yet.
                    break;
                }
                float pending;
                // The parameter value comes as an untyped pointer, so its bytes are copied into a
                // float instead of being read through a cast.
                std::memcpy(&pending, count, sizeof pending);
                // Zero, negative and NaN counts all become 0 and end the poll.
                remaining = pending > 0.0f ? int(pending) : 0;
                // A missing transmit record matters only when something is pending. This test also
                // guarantees that transmit is not null in the copy loop.
                if (remaining > 0 && !transmit) {
                    transmitMissing = true;
                    break;
                }
            }
            // One parameter is read once per pending message, so the loop relies on successive
            // reads giving successive messages. A null read still uses up one of the count but
            // takes no slot, which keeps the loop finite.
            for (; remaining > 0 && copied < kInboxMessages; --remaining) {
                const auto* text = static_cast<const char*>(getParameterValue(transmit->ParamID));
                if (!text) continue;
                char* slot = inbox_.data() + size_t(copied) * (kComTextLimit + 1);
                // strnlen stops at 1024 characters, so a longer text is cut to fit its slot and
                // terminated there.
                const size_t length = strnlen(text, kComTextLimit);
                std::memcpy(slot, text, length);
                slot[length] = 0;
                ++copied;
            }
        }
        for (int i = 0; i < copied; ++i) dispatchCom(inbox_.data() + size_t(i) * (kComTextLimit + 1));
    }
    // Cleared only after the last round, so a poll started by any handler returns at once and
    // inbox_ stays untouched until all texts are dispatched.
    polling_ = false;
    if (valueMissing) QV_STD::printMessage("can't get InterCom message queue value");
    if (transmitMissing) QV_STD::printMessage("CAN'T FIND iCom:iMSG");
}

// Splits one text into addressees, subject and payload, then delivers in two ways: addressees that
// name an object kind are merged into one mask and sent once, the others are looked up as control
// names in the tree below the host's root control.
void QV_View_Interface::dispatchCom(const char* text) {
    QV_InterComRing::AddresseeSlots addressees;
    char subject[QV_InterComRing::kNameSize];
    char payload[kComPayloadSize];
    const int count = QV_InterComRing::parseMessage(addressees, subject, payload, text, int32_t(kComTextLimit));
    // These members point into this call's local buffers, so they are valid only until it returns
    // and are reset to null at the end. The broadcast to controls carries no text itself; while it
    // runs, the text can be reached through them.
    currentComSubject_ = subject;
    currentComPayload_ = payload;

    uint32_t mask = 0;
    bool toViewMan = false;
    bool isKind[QV_InterComRing::kMaxAddressees] = {};
    for (int i = 0; i < count; ++i)
        for (int kind = 0; kind < QV_InterComObject::kObjectKinds; ++kind)
            if (std::strcmp(addressees[i], QV_InterComObject::kObjectKindNames[kind]) == 0) {
                // The bit position is the index of the kind, so kinds 1 and 3 together give
                // 0b1010, and a kind named twice still sets one bit.
                mask |= 1u << kind;
                isKind[i] = true;
                toViewMan = toViewMan || kind == 8;
            }
    // The kinds get a single call, however many were named. If kind 8 is among them, the host
    // receives subject and payload directly and that call replaces the broadcast.
    if (mask && host_) {
        if (toViewMan)
            host_->receiveCom(subject, payload);
        else
            host_->sendToControls(mask, QV_Message_InterCom, 0, nullptr);
    }
    // Without a host, or with a root that is not a QV_GuiObject, the root is null and the search
    // by name is skipped.
    auto* root = host_ ? dynamic_cast<QV_GuiObject*>(host_->getRootControl()) : nullptr;
    for (int i = 0; i < count && root; ++i)
        if (!isKind[i])
            if (QV_GuiObject* control = QV_GuiObject::findObjectByName(root, addressees[i]))
                control->receiveCom(subject, payload);
    currentComSubject_ = nullptr;
    currentComPayload_ = nullptr;
}

// --- Meta parameters.

int QV_View_Interface::beginMetaParameterList() {
    // The search in nextMetaParameterName starts one past the cursor, so after this reset index 1
    // is looked at first and index 0 last.
    metaCursor_ = 0;
    return numMetaParameters_;
}

// Walks the parameters as a ring, from the one after the cursor round to the cursor itself. With
// 10 parameters and the cursor at 7 the order is 8, 9, 0 and so on to 7. It never signals the end,
// so the caller must stop after the count that beginMetaParameterList returned. With no parameters
// the loop body, and so the modulo by count, is never reached.
const char* QV_View_Interface::nextMetaParameterName() {
    const int32_t count = getNumParameters();
    for (int32_t k = 1; k <= count; ++k) {
        const int32_t i = (metaCursor_ + k) % count;
        const QV_ParameterInfo* record = getParameterInfo(i, false);
        if (record && record->style == 2) {
            metaCursor_ = i;
            return record->longName;
        }
    }
    return "NoMeta";
}

// Names are built from one-based numbers: meta 0, slot 2 reads "MT13". The result -1 stands both
// for an unassigned slot and for a missing record.
int QV_View_Interface::getMetaTarget(int meta, int slot) {
    char name[32];
    std::snprintf(name, sizeof name, "MT%d%d", meta + 1, slot + 1);
    const QV_ParameterInfo* record = findParameter("PCore", name);
    return record ? int(getParameterValueFloat(record->ParamID, false)) : -1;
}

// With slot -1 and a real target the function chooses the slot itself and works as a toggle: a
// target this meta already holds is removed, otherwise it goes to the lowest free slot. An
// explicit slot is written as given, and target 65535 clears it.
void QV_View_Interface::assignMetaTarget(int meta, int target, int slot) {
    if (target >= 1 && target <= 65534 && slot == -1) {
        int freeSlot = -1;
        bool held = false;
        // Running downwards leaves the lowest free slot in freeSlot. With slots holding 7, -1, -1,
        // 9, target 12 goes to slot 1, while target 9 is found in slot 3 and cleared there.
        for (int s = numMetaSlots_ - 1; s >= 0; --s) {
            const int current = getMetaTarget(meta, s);
            if (current == target) {
                target = -1;
                slot = s;
                held = true;
                break;
            }
            if (current == -1) freeSlot = s;
        }
        // When no slot is free, slot stays -1 and the names below end in 0; unless such a target
        // record exists, the function returns without changing anything.
        if (!held) slot = freeSlot;
    }
    char name[32];
    std::snprintf(name, sizeof name, "MT%d%d", meta + 1, slot + 1);
    QV_ParameterInfo* targetParameter = findParameter("PCore", name);
    std::snprintf(name, sizeof name, "ML%d%d", meta + 1, slot + 1);
    QV_ParameterInfo* upper = findParameter("PCore", name);
    std::snprintf(name, sizeof name, "MR%d%d", meta + 1, slot + 1);
    QV_ParameterInfo* lower = findParameter("PCore", name);
    if (!targetParameter) return;

    const float sent = target == 65535 ? -1.0f : float(target);
    view_setParameter(targetParameter->ParamID, &sent);
    const QV_ParameterInfo* assigned = sent >= 0.0f ? getParameterInfo(target, false) : nullptr;
    if (QV_InfoDisplayRecord* info = host_ ? host_->getInfoDisplayRecord(0) : nullptr) {
        info->source = getModuleInfo(targetParameter->moduleID);
        info->setLabel(targetParameter->longName);
        char text[160];
        if (sent >= 0.0f)
            std::snprintf(text, sizeof text, "%s -> %s", targetParameter->longName, assigned ? assigned->longName : "");
        else
            std::snprintf(text, sizeof text, "%s unassigned", targetParameter->longName);
        info->setValueText(text);
        host_->postInfoDisplayRecord(0, true);
    }
    // An unassigned slot falls back to -100 to 100 around 0, which gives a range of 200 and
    // offsets of 100 and -100.
    const float low = assigned ? assigned->minValue : -100.0f;
    const float high = assigned ? assigned->maxValue : 100.0f;
    const float current = assigned ? getParameterValueFloat(assigned->ParamID, false) : 0.0f;
    const float range = high - low;
    // The offsets are distances from the target's current value to its ends. For a target from 0
    // to 10 standing at 4, the limits become -10 and 10, the upper offset 6 and the lower -4. The
    // limits are written before the value is sent, so the record already covers it.
    auto setOffset = [&](QV_ParameterInfo* record, float value) {
        if (!record) return;
        record->minValue = -range;
        record->maxValue = range;
        record->defaultValue = 0.0f;
        view_setParameter(record->ParamID, &value);
    };
    setOffset(upper, high - current);
    setOffset(lower, low - current);
}

// Sends a message only when the lock state really changes, so repeated calls with the same state
// are silent. The record's flag is updated first, and the other flag bits are kept.
void QV_View_Interface::setParameterLocked(QV_ParameterInfo* record, bool locked) {
    if (!record) return;
    const bool isLocked = (record->flags & QV_ParamFlag::k_locked) != 0;
    if (isLocked == locked) return;
    record->flags = locked ? (record->flags | QV_ParamFlag::k_locked) : (record->flags & ~QV_ParamFlag::k_locked);
    char id[16];
    std::snprintf(id, sizeof id, "%d", record->ParamID);
    sendCom("PCore,GC1", locked ? "lock Parameter" : "unlock Parameter", id);
}

// --- Value-name and modulator lists.

char* QV_View_Interface::createValueNameList(const QV_ParameterInfo* record) {
    if (!record) return nullptr;
    // Worked out in double so that a huge range is capped before it is converted to int. A range
    // of 0 to 3.7 gives 3 - 0 + 1 = 4 names, for 0, 1, 2 and 3.
    const double span = std::trunc(double(record->maxValue)) - double(record->minValue) + 1.0;
    int count = span > 0.0 ? int(std::min(span, double(kMaxValueNames))) : 0;
    if (span > double(kMaxValueNames))
        QV_STD::printMessage("QV_View_Interface::createValueNameList %s lists only its first %d values",
                             record->shortName, kMaxValueNames);
    // One entry more than there are names: zeroed below, it closes the list with an empty string.
    // Four names take 160 bytes.
    const size_t size = size_t(count) * kComNameEntry + kComNameEntry;
    // The caller owns the block and must give it back through QV_MemoryRecord::free, as
    // createModulatorList does.
    auto* list = static_cast<char*>(QV_MemoryRecord::allocate(size, 8, __FILE__, __LINE__));
    std::memset(list, 0, size);
    QV_View_Interface* provider = host_ && host_->getViewInterface() ? host_->getViewInterface() : this;
    for (int i = 0; i < count; ++i) {
        const float value = record->minValue + float(i);
        const std::string text =
            valueToString(provider, record->ParamID, QV_ValueVariant::fromFloat(value), 0).getValue();
        QV_STD::strcpy32(list + size_t(i) * kComNameEntry, text.c_str());
    }
    return list;
}

// Replaces modSourceString_ and numModulators_ together. A null record leaves the previous list in
// place.
void QV_View_Interface::createModulatorList(const QV_ParameterInfo* record) {
    if (!record) return;
    numModulators_ = int(record->maxValue) + 1;
    if (modSourceString_) {
        QV_STD::printMessage("Warning: QV_View_Interface::createModulatorList probably called multiple times ( "
                             "ModSourceString != nullptr )");
        QV_MemoryRecord::free(modSourceString_, __FILE__, __LINE__);
        modSourceString_ = nullptr;
    }
    modSourceString_ = createValueNameList(record);
    // The list holds one entry per value of the range: never read beyond it.
    const double span = std::trunc(double(record->maxValue)) - double(record->minValue) + 1.0;
    const int entries = span > 0.0 ? int(std::min(span, double(kMaxValueNames))) : 0;
    // The first count assumes the range starts at 0. For a range of 1 to 22 it is 23, but the list
    // has 22 entries, so 22 is kept.
    numModulators_ = std::min(numModulators_, entries);
}

// Compares the two usage masks with those of the last call and reports the modulators whose bit
// changed, or all of them when forced. The early return leaves the stored masks alone, so a change
// missed there is still reported later.
void QV_View_Interface::updateModulatorUsage(bool force, int arg) {
    if (numModules_ == 0 || !moduleInfo_ || !modSourceString_) return;
    auto maskOf = [this](int parameter) -> uint32_t {
        // Without a usage parameter, or without a value for it, every bit is set and all
        // modulators count as used.
        if (parameter <= 0) return 0xffffffffu;
        const void* value = getParameterValue(parameter);
        uint32_t bits = 0xffffffffu;
        // The value is taken as 32 raw bits, not converted from a number.
        if (value) std::memcpy(&bits, value, sizeof bits);
        return bits;
    };
    const uint32_t mask1 = maskOf(modUsage1Parameter_);
    const uint32_t mask2 = maskOf(modUsage2Parameter_);
    QV_Object* root = host_ ? host_->getRootControl() : nullptr;
    // Bit i belongs to list entry first + i. In the second mask, which starts at entry 24, bit 2
    // means entry 26. Entry 0 belongs to neither mask.
    auto report = [&](int first, int count, uint32_t mask, uint32_t last) {
        for (int i = 0; i < count; ++i) {
            const uint32_t bit = (mask >> i) & 1u;
            if (!force && bit == ((last >> i) & 1u)) continue;
            char* name = modSourceString_ + size_t(first + i) * kComNameEntry;
            setModuleActiveByName(name, bit != 0);
            if (root)
                root->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kModuleState, int32_t(bit),
                                     name);
        }
    };
    report(1, std::min(numModulators_ - 1, kMaxModulatorsPerMask), mask1, lastModUsage1_);
    // With fewer than 25 modulators the count is zero or negative and the loop does not run.
    report(24, std::min(numModulators_ - 24, kMaxModulatorsPerMask), mask2, lastModUsage2_);
    // Stored only after both reports, which still need the old masks for their comparison.
    lastModUsage1_ = mask1;
    lastModUsage2_ = mask2;
    // Sent on every call that gets this far, even when no bit changed.
    if (root) root->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kModulatorsChanged, arg, nullptr);
}

bool QV_View_Interface::affectsModulationDisplay(const QV_ParameterInfo* record) const {
    if (!record) return false;
    // The modulation source flag counts only on records of style 0; the tests below ignore the
    // style.
    if ((record->flags & QV_ParamFlag::k_modSource) != 0 && record->style == 0) return true;
    if ((record->flags & kComModulationDisplayFlag) != 0 || record->ParamID == modUsage1Parameter_) return true;
    return record->ParamID == modUsage2Parameter_;
}

// An index within range wins without a look at the name. With 23 modulators, index 5 is returned
// as it is, while index 40 falls back to the search by name, where the first match counts.
int QV_View_Interface::findModulatorIndex(const char* name, const int* index) const {
    if (index && *index >= 0 && *index < numModulators_) return *index;
    if (!name || !modSourceString_) return -1;
    for (int i = 0; i < numModulators_; ++i)
        if (std::strncmp(modSourceString_ + size_t(i) * kComNameEntry, name, kComNameEntry) == 0) return i;
    return -1;
}

// --- Preset lists and states.

ModulePresetList* QV_View_Interface::createModulePresetList(const std::string& moduleName, const std::string& subName,
                                                            int kind, size_t nameCapacity) {
    QV_PresetManager* manager = QV_PresetManagerImpl::getInstance();
    std::unique_ptr<ModulePresetList> list =
        manager ? manager->createModulePresetList(host_, moduleName, subName, kind, nameCapacity) : nullptr;
    if (!list) return nullptr;
    // The interface owns the list and the caller gets a plain pointer, which stays valid until
    // releaseAttachments. Growth of the vector moves only the owning pointers, so lists handed out
    // earlier keep their addresses.
    modulePresetLists_.push_back(std::move(list));
    return modulePresetLists_.back().get();
}

// Creates the tuning list on first use and finds it by name afterwards; once it exists, the record
// is no longer looked at and may be null.
std::string QV_View_Interface::getTuningListName(const QV_ParameterInfo* record) {
    if (ModulePresetList* list = findModulePresetList("Tuning")) return list->getModuleName();
    // The record's maximum serves as the name capacity. A negative one is raised to 0 first, since
    // it cannot be converted to size_t.
    ModulePresetList* list =
        record ? createModulePresetList("Tuning", "Tuning", 4, size_t(std::max(record->maxValue, 0.0f))) : nullptr;
    if (!list) return "not applicable";
    // The tuning table is expected in the parameter whose ID directly follows this one.
    list->setTuningTableParameter(record->ParamID + 1);
    return list->getModuleName();
}

ModulePresetList* QV_View_Interface::findModulePresetList(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const auto& list : modulePresetLists_)
        if (list && list->getModuleName() == name) return list.get();
    return nullptr;
}

// Refreshes every list with this module name, where findModulePresetList would stop at the first.
void QV_View_Interface::refreshPresetListsByModule(const std::string& moduleName) {
    for (const auto& list : modulePresetLists_)
        if (list && list->getModuleName() == moduleName) list->refreshFromDatabase();
}

void QV_View_Interface::releaseAttachments() {
    while (!modulePresetLists_.empty()) modulePresetLists_.pop_back();
}

// Every path returns false; the result of the call is the pending name it may leave in the
// "Presets" list.
bool QV_View_Interface::presentPresetChanged() {
    ModulePresetList* presets = findModulePresetList("Presets");
    const std::string current = presets ? presets->getCurrentPresetName() : std::string();
    if (current.empty()) {
        QV_STD::printMessage("QV_View_Interface::presentPresetChanged - NULL");
        return false;
    }
    QV_STD::printMessage("QV_View_Interface::presentPresetChanged - '%s'", current.c_str());
    if (current != "..." && current != "initialize") return false;
    // Zeroed so that a state without a preset name reads as an empty string below.
    char stored[256] = {};
    getPresetnameFromState(stored, sizeof stored, false);
    if (!stored[0]) return false;
    QV_STD::printMessage("QV_View_Interface::presentPresetChanged stored preset: '%s'", stored);
    if (current == "initialize") {
        QV_STD::printMessage("would normally return here... wrong?");
        return false;
    }
    // Keeps what follows the last separator of either style: "Pads/Warm" becomes "Warm".
    const char* base = stored;
    for (const char* at = stored; *at; ++at)
        if (*at == '/' || *at == '\\') base = at + 1;
    QV_STD::printMessage("QV_View_Interface::presentPresetChanged settingpreset to '%s'", base);
    // presets cannot be null here, because without the list the current name would have been empty
    // and the function would have returned.
    presets->setPendingPresetName(base, ".kfp");
    return false;
}

// For a list of kind 2 the module is selected in the engine first, the state is read while that
// selection stands, and the selector then goes back to 0. Other names, and null, read the state
// without touching the selector.
std::vector<uint8_t> QV_View_Interface::getStateInfo(const char* moduleName) {
    const QV_ParameterInfo* selector = nullptr;
    bool selected = false;
    const ModulePresetList* list = moduleName ? findModulePresetList(moduleName) : nullptr;
    if (list && list->getListKind() == 2) {
        selected = true;
        selector = findParameter("PCore", "SelMod");
        if (const QV_ModuleInfo* module = findModuleByName(moduleName)) {
            const float index = float(module->moduleId);
            std::printf("setting ModuleSelect %f - %s\n", double(index), moduleName);
            if (selector)
                view_setParameter(selector->ParamID, &index);
            else
                QV_STD::printMessage("findParameter ( PCore, SelMod ) FAILED");
        } else {
            QV_STD::printMessage("getStateInfo Module not found: %s/n", moduleName);
        }
    }
    std::vector<uint8_t> state;
    if (QV_AudioMan* audioMan = getAudioMan()) {
        // A standard exception is caught here so that the selector is still reset below; the
        // caller then gets an empty state.
        try {
            int32_t length = 1000;
            if (const char* bytes = audioMan->getStateInfo(&length, false); bytes && length > 0)
                state.assign(bytes, bytes + length);
        } catch (const std::exception& error) {
            QV_STD::printMessage("QV_View_Interface::getStateInfo %s", error.what());
        }
    }
    // Runs even when the module was not found, so the selector ends at 0 either way.
    if (selected && selector) {
        const float none = 0.0f;
        view_setParameter(selector->ParamID, &none);
    }
    return state;
}

// An empty selectedModuleName_ means that nothing is selected. selectedModuleIndex_ is not reset
// in that case and has a meaning only together with a name.
void QV_View_Interface::setSelectedModule(const char* name, int value) {
    if (!name) {
        selectedModuleName_.clear();
        selectedModuleValue_ = 0;
        return;
    }
    selectedModuleValue_ = value;
    if (const QV_ModuleInfo* module = findModuleByName(name)) {
        // The lookup uses the full name, but only the cut part is stored.
        const std::string part = QV_cutAtFirstSlash(name);
        QV_STD::printMessage("module selected: %s as %s", name, part.c_str());
        selectedModuleName_ = part;
        selectedModuleIndex_ = module->moduleId;
    } else {
        selectedModuleName_.clear();
    }
}

// --- Patch export.

const QV_View_Interface::PatchXMLRow* QV_View_Interface::getPatchXMLRows() const {
    // This engine has no module the exported device format describes: the frame alone.
    static const PatchXMLRow kNoRows[1] = {};
    // The single zeroed row has an empty module name, which is the end mark the export loop looks
    // for. Being static, it outlives the call.
    return kNoRows;
}

std::vector<char> QV_View_Interface::exportPatchXML() {
    const QV_ProcessDescription* description = host_ ? host_->getProcessDescription() : nullptr;
    const std::string device = description ? description->name : "";
    // The product ID is all or nothing: "abc" and "xyz" give "com.abc.xyz", but if either part is
    // empty the attribute stays empty.
    const bool named = description && description->manufacturer[0] && description->sub[0];
    const std::string product = named ? std::string("com.") + description->manufacturer + "." + description->sub : "";
    std::string text = "<?xml version=\"1.0\"?>\n<JukeboxPatch version=\"1.0\" >\n\t<DeviceNameInEnglish>\n\t\t";
    text += device;
    text += "\n\t</DeviceNameInEnglish>\n";
    text += "\t<Properties deviceProductID=\"";
    text += product;
    text += "\"  deviceVersion=\"0.0\" >\n\t\t<Object name=\"custom_properties\" >\n";
    const int32_t limit = getNumParameters();
    const PatchXMLRow* rows = getPatchXMLRows();
    for (int32_t r = 0; rows && r < limit && rows[r].module[0]; ++r) {
        // The length is bounded by the field size, so a name that fills its array without a
        // terminator is still read correctly.
        const std::string module(rows[r].module, strnlen(rows[r].module, sizeof rows[r].module));
        const std::string parameter(rows[r].parameter, strnlen(rows[r].parameter, sizeof rows[r].parameter));
        const std::string property(rows[r].property, strnlen(rows[r].property, sizeof rows[r].property));
        const QV_ParameterInfo* record = findParameter(module.c_str(), parameter.c_str());
        if (!record) {
            QV_STD::printMessage("can't find %s:%s", module.c_str(), parameter.c_str());
            // One unknown parameter gives up the whole export, so the caller gets an empty result
            // rather than a partial document.
            return {};
        }
        const float value = getParameterValueFloat(record->ParamID, false);
        char number[64];
        if (record->style == 0) {
            // Style 0 is written as a whole number counted from the minimum: value 5 with minimum
            // 2 gives 3. The added 0.1 keeps a float just below a whole number, such as 4.99999,
            // from being cut to the one before.
            std::snprintf(number, sizeof number, "%d", int(value + 0.1f - record->minValue));
        } else if (record->style == 1) {
            const float span = record->maxValue - record->minValue;
            // Style 1 is written as a share of its range: 50 between -100 and 100 gives 0.750000.
            // An empty range gives 0 instead of a division by zero.
            const float share = span == 0.0f ? 0.0f : std::clamp((value - record->minValue) / span, 0.0f, 1.0f);
            std::snprintf(number, sizeof number, "%.6f", double(share));
        } else {
            // Other styles add no element, and the export goes on with the next row.
            continue;
        }
        text += "\t\t\t<Value property=\"" + property + "\"  type=\"number\" >\n\t\t\t\t" + number +
                "\n\t\t\t</Value>\n";
    }
    text += "\t\t</Object>\n\t</Properties>\n</JukeboxPatch>";
    QV_STD::printMessage("%s", text.c_str());
    // The result holds exactly the characters of the text, with no terminator, so its size must be
    // used as the length.
    return std::vector<char>(text.begin(), text.end());
}
