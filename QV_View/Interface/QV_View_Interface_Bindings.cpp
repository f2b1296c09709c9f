// The view interface's records, look-ups, binding table and value flow between engine and controls.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>
#include <string>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Interface/QV_ModMatrixList.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Interface/QV_ViewInterfaceHost.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace {
// These are compared with the whole style, while the text functions test its low byte only: 260 &
// 0xFF is 4, so a meter block takes their text branch.
constexpr int32_t kViewStyleMeta = 2;
constexpr int32_t kViewStyleMeter = 3;
constexpr int32_t kViewStyleMeterBlock = 260;

// A 32-byte name field: the name, then (with aliases) further NUL-terminated names up to an empty one. True when
// one whole entry has exactly these characters.
bool viewNameListHas(const char* field, bool hasAliases, const char* name, size_t length) {
    // Bounds every read, since a name that fills the field has no terminator. An empty entry ends
    // the search before any comparison, so an empty name never matches.
    constexpr size_t kField = 32;
    size_t at = 0;
    do {
        const size_t entry = strnlen(field + at, kField - at);
        if (entry == 0) return false;
        // The lengths must agree before the bytes are compared, so "ModU" does not match an entry
        // "ModU1".
        if (entry == length && std::memcmp(field + at, name, length) == 0) return true;
        // Steps over the name and its NUL. With "LED", "Lamp" and an empty entry, at goes 0, 4, 9
        // and the search ends there. After a 32-character entry it is 33, which the loop condition
        // stops.
        at += entry + 1;
    } while (hasAliases && at < kField);
    return false;
}

// Returns a zero-filled array, or null for a count of 0, which callers take to mean "no table". No
// constructors run, so T has to be a type for which all-zero bytes are a valid value, such as the
// pointers and ints used here. Release it with viewFreeTracked.
template <typename T>
T* viewAllocateCleared(size_t count, const char* file, int line) {
    if (count == 0) return nullptr;
    void* block = QV_MemoryRecord::allocate(count * sizeof(T), alignof(T) < 8 ? 8 : alignof(T), file, line);
    std::memset(block, 0, count * sizeof(T));
    return static_cast<T*>(block);
}

// Counterpart of viewAllocateCleared. Null is accepted, so a table that was not built can be
// passed as it is.
void viewFreeTracked(void* block) {
    if (block) QV_MemoryRecord::free(block, __FILE__, __LINE__);
}
}  // namespace

QV_View_Interface::QV_View_Interface() = default;

QV_View_Interface::~QV_View_Interface() {
    viewFreeTracked(connectedPorts_);
    viewFreeTracked(modSourceString_);
    viewFreeTracked(firstParameterOfModule_);
    viewFreeTracked(parametersOfModule_);
    viewFreeTracked(moduleInfo_);
    // This object comes from plain new in getModMatrixList, so it is released with delete and not
    // through the memory record. The preset lists then go one at a time from the back.
    delete modMatrixList_;
    while (!modulePresetLists_.empty()) modulePresetLists_.pop_back();
}

// --- Records.

QV_ParameterInfo* QV_View_Interface::getParameterInfo(int32_t index, bool automatable) {
    // The record stays the audio manager's and is null without one. With automatable set, index is
    // a position in the automatable numbering, and the record's ParamID gives the plain index,
    // which is how scanUnconnectedParameters uses it.
    QV_AudioMan* audioMan = getAudioMan();
    return audioMan ? audioMan->getParameterInfo(index, automatable) : nullptr;
}

// Without an audio manager the count is 0, so loops over the parameters do nothing and initialize
// builds no binding table.
int32_t QV_View_Interface::getNumParameters() {
    if (QV_AudioMan* audioMan = getAudioMan()) return audioMan->getNumParameters();
    std::printf("QV_View_Interface::getNumParameters() failed...\n");
    return 0;
}

int32_t QV_View_Interface::getParameterCount(bool automatable) {
    if (QV_AudioMan* audioMan = getAudioMan()) return audioMan->getParameterCount(automatable);
    std::printf("QV_View_Interface::getNumParameters() failed...\n");
    return 0;
}

// The audio manager's count wins over that of the copied records. Nothing here ties the two
// together, so a loop up to this count must allow for getModuleInfo returning null.
int32_t QV_View_Interface::getNumModules() {
    QV_AudioMan* audioMan = getAudioMan();
    return audioMan ? audioMan->getModuleCount() : numModules_;
}

// Searches by moduleId and not by array position, so the copied records may stand in any order.
// The result points into this object's own array and must not outlive it.
QV_ModuleInfo* QV_View_Interface::getModuleInfo(int32_t index) {
    for (int i = 0; moduleInfo_ && i < numModules_; ++i)
        if (moduleInfo_[i].moduleId == index) return &moduleInfo_[i];
    return nullptr;
}

// Matches the short name or one of its aliases; the first hit wins. Because the length is passed
// in, name needs no terminator.
QV_ModuleInfo* QV_View_Interface::findModuleInfo(const char* name, size_t length) {
    if (!name) return nullptr;
    for (int i = 0; moduleInfo_ && i < numModules_; ++i)
        if (viewNameListHas(moduleInfo_[i].shortName, moduleInfo_[i].hasAliases != 0, name, length))
            return &moduleInfo_[i];
    return nullptr;
}

// The flag is ignored, so index is always a plain parameter index. A missing value reads as 0,
// which callers cannot tell from a stored 0.
float QV_View_Interface::getParameterValueFloat(int32_t index, bool) {
    const void* value = getParameterValue(index);
    if (!value) return 0.0f;
    float result;
    // Copying the bytes avoids assuming that the untyped pointer is aligned for a float.
    std::memcpy(&result, value, sizeof result);
    return result;
}

void QV_View_Interface::setParameterValue(int32_t, bool, float) {}

// Matches the long name only, without aliases, and ignores everything from the first slash on:
// "Filter 1/Cutoff" is looked up as the 8 characters "Filter 1".
QV_ModuleInfo* QV_View_Interface::findModuleByName(const char* name) {
    if (!moduleInfo_ || !name) return nullptr;
    const char* slash = std::strchr(name, '/');
    const size_t length = slash ? size_t(slash - name) : std::strlen(name);
    for (int i = 0; i < numModules_; ++i) {
        const char* longName = moduleInfo_[i].longName;
        if (strnlen(longName, sizeof moduleInfo_[i].longName) == length && std::memcmp(longName, name, length) == 0)
            return &moduleInfo_[i];
    }
    return nullptr;
}

// Returns the number of non-internal parameters whose whole style is in styles, and fills
// perModule by module index. A parameter whose module lies out of range counts in the total only,
// so the total can exceed the sum of perModule.
int QV_View_Interface::countParametersByStyle(std::vector<int>& perModule, const std::vector<int>& styles) {
    const int modules = getNumModules();
    perModule.assign(size_t(modules > 0 ? modules : 0), 0);
    int total = 0;
    const int32_t count = getNumParameters();
    for (int32_t i = 0; i < count; ++i) {
        const QV_ParameterInfo* record = getParameterInfo(i, false);
        if (!record || (record->flags & QV_ParamFlag::k_internal) != 0) continue;
        bool wanted = false;
        // Folding the matches into one flag keeps a style listed twice from counting a parameter
        // twice.
        for (int style : styles) wanted = wanted || style == record->style;
        if (!wanted) continue;
        ++total;
        if (record->moduleID >= 0 && record->moduleID < modules) ++perModule[size_t(record->moduleID)];
    }
    return total;
}

namespace {
// Sets or clears the active bit of a module and its direct sub-modules, leaving the other bits of
// moduleGroup alone. Deeper levels are not visited.
void viewSetModuleActive(QV_View_Interface& view, QV_ModuleInfo* module, bool active) {
    if (!module) return;
    const bool isActive = (uint32_t(module->moduleGroup) & QV_View_Interface::kModuleActive) != 0;
    // The module's own bit decides. If it already has the wanted state, the sub-modules are left
    // untouched, even one whose bit differs from the parent's.
    if (isActive == active) return;
    auto apply = [active](QV_ModuleInfo& record) {
        record.moduleGroup = active ? int32_t(uint32_t(record.moduleGroup) | QV_View_Interface::kModuleActive)
                                    : int32_t(uint32_t(record.moduleGroup) & ~QV_View_Interface::kModuleActive);
    };
    apply(*module);
    // The list ends at the first -1 or, when full, at kMaxSubModules. Ids without a copied record
    // are passed over.
    for (int i = 0; i < QV_ModuleInfo::kMaxSubModules && module->subModules[i] != -1; ++i)
        if (QV_ModuleInfo* child = view.getModuleInfo(module->subModules[i])) apply(*child);
}
}  // namespace

// Takes a short name or alias, whereas setModuleActiveByName takes a long name that may be
// followed by a slash and more text. An unknown name changes nothing in either.
void QV_View_Interface::setModuleActive(const char* name, bool active) {
    viewSetModuleActive(*this, name ? findModuleInfo(name, std::strlen(name)) : nullptr, active);
}

void QV_View_Interface::setModuleActiveByName(const char* name, bool active) {
    viewSetModuleActive(*this, findModuleByName(name), active);
}

// An unknown or null name reads as inactive.
bool QV_View_Interface::isModuleActive(const char* name) {
    const QV_ModuleInfo* module = name ? findModuleInfo(name, std::strlen(name)) : nullptr;
    return module && (uint32_t(module->moduleGroup) & kModuleActive) != 0;
}

// --- Set-up.

void QV_View_Interface::buildNativeConnections() { std::printf("WTF 1?!?\n"); }

void QV_View_Interface::removeNativeConnections() { std::printf("WTF 2?!?\n"); }

// Builds the binding table and the per-module index, then looks up the special parameters. The
// copied module records and the audio manager must be in place first. Calling it again rebuilds
// the tables and so drops all existing bindings.
void QV_View_Interface::initialize(QV_ViewInterfaceHost* host) {
    host_ = host;
    comQueued_ = nullptr;
    comTransmit_ = nullptr;
    const int32_t count = getNumParameters();
    viewFreeTracked(connectedPorts_);
    connectedPorts_ = viewAllocateCleared<QV_ParameterPort*>(size_t(count > 0 ? count : 0) * kSlotsPerParameter,
                                                             __FILE__, __LINE__);
    // Stays 0 when there is no table, so the range checks on this count also keep callers from
    // touching a null table.
    numConnectedParameters_ = connectedPorts_ ? count : 0;

    // This index has to be complete before the first findParameter below, because
    // findParameterInModule reads it and finds nothing while numIndexedModules_ is 0.
    viewFreeTracked(firstParameterOfModule_);
    viewFreeTracked(parametersOfModule_);
    firstParameterOfModule_ = viewAllocateCleared<int>(size_t(numModules_ > 0 ? numModules_ : 0), __FILE__, __LINE__);
    parametersOfModule_ = viewAllocateCleared<int>(size_t(numModules_ > 0 ? numModules_ : 0), __FILE__, __LINE__);
    numIndexedModules_ = firstParameterOfModule_ ? numModules_ : 0;
    // 0 is a valid parameter index, so -1 marks a module without parameters.
    for (int m = 0; m < numIndexedModules_; ++m) firstParameterOfModule_[m] = -1;
    numMetaParameters_ = 0;
    // Running downwards makes the last write for a module its lowest index. For records at 4, 5
    // and 9 the entry becomes 9, then 5, then 4, with a count of 3.
    for (int32_t i = count - 1; i >= 0; --i) {
        const QV_ParameterInfo* record = getParameterInfo(i, false);
        if (!record) continue;
        // Counted before the module check, so a meta parameter with an unusable module index is
        // still included.
        if (record->style == kViewStyleMeta) ++numMetaParameters_;
        if (record->moduleID < 0 || record->moduleID >= numIndexedModules_) {
            // A record outside the copied modules cannot be found by module; the rest of the table still works.
            if (numIndexedModules_ > 0)
                QV_STD::printMessage("QV_View_Interface::initialize parameter %d (%s) has module index %d of %d",
                                     i, record->shortName, record->moduleID, numIndexedModules_);
            continue;
        }
        firstParameterOfModule_[record->moduleID] = i;
        ++parametersOfModule_[record->moduleID];
    }
    // The meta names put meta and slot numbers side by side ("MT%d%d"): two digits would read ambiguously.
    if (numMetaParameters_ >= 10)
        QV_STD::printMessage("QV_View_Interface::initialize %d meta parameters; their names allow at most 9",
                             numMetaParameters_);

    numMetaSlots_ = 0;
    if (numMetaParameters_ > 0) {
        char name[32];
        // Probes the slot names of the first meta parameter and stops at the first gap: with MT11,
        // MT12 and MT13 present but no MT14, the count is 3.
        for (int n = 1; n <= 16; ++n) {
            std::snprintf(name, sizeof name, "MT1%d", n);
            if (!findParameter("PCore", name)) break;
            ++numMetaSlots_;
        }
        if (numMetaSlots_ > 9)
            QV_STD::printMessage("QV_View_Interface::initialize %d meta slots; their names allow at most 9",
                                 numMetaSlots_);
    }

    // A name that is not found leaves its field as it was. For pagesOnParameter_, handleLedAndPage
    // treats -1 as "no such parameter".
    if (const QV_ParameterInfo* record = findParameter("PCore", "ModU1")) modUsage1Parameter_ = record->ParamID;
    if (const QV_ParameterInfo* record = findParameter("PCore", "ModU2")) modUsage2Parameter_ = record->ParamID;
    if (const QV_ParameterInfo* record = findParameter("PCore", "LED")) {
        ledParameter_ = record->ParamID;
        QV_STD::printMessage("LEDParam %d", ledParameter_);
    }
    if (const QV_ParameterInfo* record = findParameter("PCore", "PAGE")) {
        pageParameter_ = record->ParamID;
        QV_STD::printMessage("PAGEParam %d", pageParameter_);
    }
    if (const QV_ParameterInfo* record = findParameter("PCore", "PagesOn")) {
        pagesOnParameter_ = record->ParamID;
        QV_STD::printMessage("PagesOn %d", pagesOnParameter_);
    }
}

// --- Look-ups.

QV_ParameterInfo* QV_View_Interface::findParameter(const char* module, const char* name) {
    // Tries modules by id from 0 upwards, comparing short names and aliases. The first matching
    // module decides: if it lacks the parameter the result is null, and later modules are not
    // tried.
    if (!module || !name) return nullptr;
    const size_t length = std::strlen(module);
    const int modules = getNumModules();
    for (int m = 0; m < modules; ++m) {
        const QV_ModuleInfo* info = getModuleInfo(m);
        if (info && viewNameListHas(info->shortName, info->hasAliases != 0, module, length))
            return findParameterInModule(info->moduleId, name);
    }
    return nullptr;
}

QV_ParameterInfo* QV_View_Interface::findParameterInModule(int module, const char* name) {
    // Before initialize has built the index numIndexedModules_ bounds the search, so the result is
    // null rather than a read from a missing table.
    if (!name || module < 0 || module >= numIndexedModules_) return nullptr;
    const int first = firstParameterOfModule_[module];
    if (first < 0) return nullptr;
    const size_t length = std::strlen(name);
    const int32_t count = getNumParameters();
    // The module's records all lie at or after its first one: once all were seen the search is over.
    int remaining = parametersOfModule_[module];
    // Say there are 100 parameters and the module owns 40, 41 and 60. A name it does not have is
    // given up after 60, that is after 21 records instead of 100. The modulo keeps the index in
    // range.
    for (int32_t k = 0; k < count && remaining > 0; ++k) {
        const int32_t i = (first + k) % count;
        QV_ParameterInfo* record = getParameterInfo(i, false);
        if (!record || record->moduleID != module) continue;
        --remaining;
        if (viewNameListHas(record->shortName, record->hasAliases != 0, name, length)) return record;
    }
    return nullptr;
}

// --- Binding table.

bool QV_View_Interface::isParameterConnected(int32_t index) const {
    // All slots must be checked, because connect clears them in place and slot 0 can be empty
    // while a later one is in use.
    if (index < 0 || index >= numConnectedParameters_) return false;
    QV_ParameterPort* const* slots = slotsOf(index);
    for (int k = 0; k < kSlotsPerParameter; ++k)
        if (slots[k]) return true;
    return false;
}

// Moves a port to the parameter at index, or only unbinds it when connect is false, in which case
// index is not used. It does not change port->parameter.
bool QV_View_Interface::connect(QV_ParameterPort* port, int32_t index, bool connect) {
    if (!port) return false;
    // Without a table there is nothing to bind or unbind, and this counts as success.
    if (!connectedPorts_) return true;
    auto removeFrom = [port, this](int32_t parameter) {
        if (parameter < 0 || parameter >= numConnectedParameters_) return;
        QV_ParameterPort** slots = slotsOf(parameter);
        for (int k = 0; k < kSlotsPerParameter; ++k)
            if (slots[k] == port) slots[k] = nullptr;
    };
    // The old binding is found through port->parameter, so a caller must call this before it
    // points the port at another record; otherwise the old slot keeps the port.
    if (port->parameter) removeFrom(port->parameter->ParamID);
    if (!connect) return true;
    // The old binding is already gone here, so a refused index leaves the port unbound. The same
    // holds when all slots are taken.
    if (index < 0 || index >= numConnectedParameters_) {
        QV_STD::printMessage("Error: QV_View_Interface::connect, parameter index %d outside 0..%d", index,
                             numConnectedParameters_ - 1);
        return false;
    }
    // Ensures that a port fills at most one slot of this parameter, even if port->parameter did
    // not lead to it.
    removeFrom(index);
    QV_ParameterPort** slots = slotsOf(index);
    for (int k = 0; k < kSlotsPerParameter; ++k)
        if (!slots[k]) {
            slots[k] = port;
            return true;
        }
    const QV_ParameterInfo* record = getParameterInfo(index, false);
    QV_STD::printMessage("Error: QV_View_Interface::connect, no empty slot found to connect parameter. param: %s",
                         record ? record->longName : "");
    return false;
}

void QV_View_Interface::scanUnconnectedParameters() {
    const int32_t count = getParameterCount(true);
    for (int32_t published = 0; published < count; ++published) {
        const QV_ParameterInfo* record = getParameterInfo(published, true);
        if (!record || isParameterConnected(record->ParamID)) continue;
        (void)getModuleInfo(record->moduleID);
    }
}

// Turns a plain or automatable index into a plain parameter index, or -1 on failure. If
// automatableTable_[3] is 17, index 3 with automatable set gives 17, provided there are more than
// 17 parameters. The caller's name is used only in the message.
int QV_View_Interface::resolveParameterId(int index, bool automatable, const char* caller) {
    int id = index;
    bool mapped = false;
    if (id < 0) {
        QV_STD::printMessage("QV_View_Interface::getParameterIdSafe with paramID %d", id);
    } else if (automatable && !automatableTable_) {
        QV_STD::printMessage("QV_View_Interface::getParameterIdSafe no automatable table available!");
        id = -1;
    } else if (automatable && id >= numAutomatable_) {
        QV_STD::printMessage("QV_View_Interface::getParameterIdSafe with numAutomatable paramID %d (>=%d)", id,
                             numAutomatable_);
        id = -1;
    } else {
        if (automatable) {
            id = automatableTable_[id];
            mapped = true;
        }
        // Checked after the mapping, so an entry taken from the table has to pass the same range
        // test as a plain index.
        if (id >= getNumParameters()) {
            QV_STD::printMessage("QV_View_Interface::getParameterIdSafe with excessive paramID %d", id);
            id = -1;
        } else if (id < 0) {
            QV_STD::printMessage("QV_View_Interface::getParameterIdSafe with paramID %d after resolving to "
                                 "automatable ID",
                                 id);
        } else {
            return id;
        }
    }
    QV_STD::printMessage("QV_View_Interface::%s didn't successfully resolve paramID %d", caller, mapped ? id : -1);
    return -1;
}

// Writes the bound controls to out and returns how many there are. The array must have room for
// kSlotsPerParameter pairs, since no size is passed.
int QV_View_Interface::getConnectedControls(int index, bool automatable,
                                            std::pair<QV_ViewControl*, const QV_PortDescriptor*>* out) {
    if (!host_ || host_->isBeingDeleted()) {
        QV_STD::printMessage("QV_View_Interface::getConnectedControls: cannot set parameter because ViewMan is null "
                             "or about do be deleted!");
        return 0;
    }
    const int id = resolveParameterId(index, automatable, "getConnectedControls");
    // A resolved index can still lie beyond the binding table, for instance when none was built.
    if (id < 0 || id >= numConnectedParameters_) return 0;
    QV_ParameterPort* const* slots = slotsOf(id);
    int found = 0;
    for (int k = 0; k < kSlotsPerParameter; ++k) {
        const QV_ParameterPort* port = slots[k];
        // Gaps are skipped and the results packed: ports in slots 0 and 3 come out as entries 0
        // and 1.
        if (!port) continue;
        if (!port->owner || !port->descriptor) break;
        out[found++] = {port->owner, port->descriptor};
    }
    return found;
}

QV_View_Interface::ConnectedControls QV_View_Interface::getConnectedControls(int index, bool automatable) {
    std::pair<QV_ViewControl*, const QV_PortDescriptor*> found[kSlotsPerParameter];
    const int count = getConnectedControls(index, automatable, found);
    return ConnectedControls(found, found + count);
}

// --- Value flow.

void QV_View_Interface::extern_setParameter(int index, const float* value, bool automatable) {
    // Passes a value on to the controls bound to a parameter. The pointer need not lead to a
    // number: sendStringParameter sends a text buffer down the same path, so only code that knows
    // the parameter may read it as a float.
    if (!host_ || host_->isBeingDeleted()) return;
    if (!value) {
        QV_STD::printMessage("QV_View_Interface::extern_setParameter with NULL value");
        return;
    }
    const int id = resolveParameterId(index, automatable, "extern_setParameter");
    if (id < 0) return;
    const QV_ParameterInfo* record = getParameterInfo(id, false);
    if (!record) {
        QV_STD::printMessage("QV_View_Interface::extern_setParameter with inParamInfo NULL %d", id);
        return;
    }
    if (affectsModulationDisplay(record)) host_->scheduleModulationRefresh(false, record->ParamID);
    // Expects the plain index, as ledParameter_ and pageParameter_ hold ParamIDs.
    handleLedAndPage(id, value);
    std::pair<QV_ViewControl*, const QV_PortDescriptor*> bound[kSlotsPerParameter];
    // Takes the original index and flag, because getConnectedControls resolves them itself.
    // Passing id with automatable set would map it a second time.
    const int count = getConnectedControls(index, automatable, bound);
    for (int k = 0; k < count; ++k) host_->deliverParameterValue(bound[k].first, bound[k].second->index, value);
}

void QV_View_Interface::handleLedAndPage(int index, const float* value) {
    if (!host_ || !value) return;
    if (index == ledParameter_) host_->setLedValue(*value);
    if (index != pageParameter_) return;
    // If a PagesOn parameter exists, the page changes only while its value is exactly 1; a missing
    // value counts as off.
    if (pagesOnParameter_ != -1) {
        const void* pagesOn = getParameterValue(pagesOnParameter_);
        float on = 0.0f;
        if (pagesOn) std::memcpy(&on, pagesOn, sizeof on);
        if (!pagesOn || on != 1.0f) return;
    }
    char name[32];
    // The cast drops the fraction, so 2.0 and 2.9 both select "#page2".
    std::snprintf(name, sizeof name, "#page%d", int(*value));
    QV_STD::printMessage("touch selecting page '%s'", name);
    host_->selectPage(name, nullptr);
}

// Entry point for values set from the view. index is a plain parameter index, and value is a float
// or, for text parameters, a character buffer. The controls are served first, then the hint, then
// any refresh.
void QV_View_Interface::view_setParameter(int index, const void* value) {
    extern_setParameter(index, static_cast<const float*>(value), false);
    if (index < 0 || index >= numConnectedParameters_ || !host_) return;
    // The hint goes to the control in slot 0 only. If that slot is empty no hint is shown, even
    // when other slots are in use.
    if (QV_ParameterPort* first = slotsOf(index)[0]; first && first->owner)
        host_->showPortValueHint(first->owner, first->descriptor ? first->descriptor->index : 0, const_cast<void*>(value));
    const QV_ParameterInfo* record = getParameterInfo(index, false);
    // Parameters without the rescan flag are finished here; the others also make the host refresh
    // its controls.
    if (!record || (record->flags & QV_ParamFlag::k_hostRescan) == 0) return;
    const ModulePresetList* presets = findModulePresetList("Presets");
    const char* suffix = presets ? presets->getCurrentPresetExtension().c_str() : "";
    QV_STD::printMessage("QV_View_Interface::view_setParameter 1 currentSuffix %s", suffix);
    host_->requestControlRefresh();
    QV_STD::printMessage("QV_View_Interface::view_setParameter 2 currentSuffix %s", suffix);
}

// Sends the current values to the bound controls of one module, or of all modules when module is
// negative.
void QV_View_Interface::refreshModuleControls(int module, bool withChildren) {
    const int32_t count = getNumParameters();
    for (int32_t i = 0; i < count; ++i) {
        const QV_ParameterInfo* record = getParameterInfo(i, false);
        if (!record || (module >= 0 && record->moduleID != module)) continue;
        // Both meter styles are left out of the refresh, as are internal parameters below.
        if (record->style == kViewStyleMeterBlock || record->style == kViewStyleMeter) continue;
        if ((record->flags & QV_ParamFlag::k_internal) != 0) continue;
        if (isParameterConnected(i)) extern_setParameter(i, static_cast<const float*>(getParameterValue(i)), false);
    }
    // A negative module has already covered everything, so there are no children left to visit.
    if (module < 0 || !withChildren) return;
    const QV_ModuleInfo* info = getModuleInfo(module);
    // Passing false stops the recursion after one level, so a sub-module's own sub-modules are not
    // refreshed.
    for (int i = 0; info && i < QV_ModuleInfo::kMaxSubModules && info->subModules[i] >= 0; ++i)
        refreshModuleControls(info->subModules[i], false);
}

void QV_View_Interface::selectPage(int page) {
    // The page number travels as a parameter value, so bound controls see it and handleLedAndPage
    // opens the page. The pointer to this local is valid only during the call.
    const float value = float(page);
    view_setParameter(pageParameter_, &value);
}

void QV_View_Interface::resetMidiLearn() {
    if (host_) host_->resetMidiLearn();
}

// --- Value texts.

QV_ValueString QV_View_Interface::getParameterText(QV_View_Interface* provider, int32_t index, int flags) {
    const QV_ParameterInfo* record = provider ? provider->getParameterInfo(index, false) : nullptr;
    if (!record) return QV_ValueString("", "", kQV_ValueTemplate);
    // A low style byte of 4 marks a text parameter, whose maxValue is the size of its buffer in
    // characters, not a numeric limit.
    if ((record->style & 0xFF) == 4) {
        const auto* text = static_cast<const char*>(provider->getParameterValue(record->ParamID));
        const size_t capacity = record->maxValue > 0 ? size_t(record->maxValue) : 0;
        // Stops at the capacity, since a text that fills the buffer may have no terminator.
        const size_t length = text ? strnlen(text, capacity) : 0;
        return QV_ValueString(std::string_view(text ? text : "", length), "", kQV_ValueTemplate);
    }
    float value = provider->getParameterValueFloat(record->ParamID, false);
    // Styles 0 and 5 are shown as whole numbers, with halves going up: 2.5 becomes 3 and -2.5
    // becomes -2.
    if ((record->style & 0xFF) == 0 || (record->style & 0xFF) == 5) value = std::floor(value + 0.5f);
    return valueToString(provider, index, QV_ValueVariant::fromFloat(value), flags);
}

// Formats the value it is given, without the rounding that getParameterText applies first. Text
// parameters yield an empty string. Units whose texts come from the module go through the
// provider's formatValueToString, the rest through the general converter.
QV_ValueString QV_View_Interface::valueToString(QV_View_Interface* provider, int32_t index, QV_ValueVariant value,
                                                int flags) {
    const QV_ParameterInfo* record = provider ? provider->getParameterInfo(index, false) : nullptr;
    if (!record || (record->style & 0xFF) == 4) return QV_ValueString("", "", kQV_ValueTemplate);
    if (record->unitKind == QV_ParameterInfo::kUnitTextsFromModule)
        return provider->formatValueToString(provider, index, value, flags);
    return QV_ValueToString::valueToString(provider->getAudioMan(), record, value, flags);
}

// Like getParameterText, but formats with the chosen converter, and a text parameter gives an
// empty string instead of its content.
QV_ValueString QV_View_Interface::currentValueToString(QV_View_Interface* provider, int32_t index, int32_t converter,
                                                       int flags) {
    const QV_ParameterInfo* record = provider ? provider->getParameterInfo(index, false) : nullptr;
    if (!record || (record->style & 0xFF) == 4) return QV_ValueString("", "", kQV_ValueTemplate);
    float value = provider->getParameterValueFloat(record->ParamID, false);
    if ((record->style & 0xFF) == 0 || (record->style & 0xFF) == 5) value = std::floor(value + 0.5f);
    return alternativeValueToString(provider, index, QV_ValueVariant::fromFloat(value), converter, flags);
}

QV_ValueString QV_View_Interface::alternativeValueToString(QV_View_Interface* provider, int32_t index,
                                                           QV_ValueVariant value, int32_t converter, int flags) {
    const QV_ParameterInfo* record = provider ? provider->getParameterInfo(index, false) : nullptr;
    if (!record || (record->style & 0xFF) == 4) return QV_ValueString("", "", kQV_ValueTemplate);
    return provider->formatAlternativeValueToString(provider, index, value, converter, flags);
}

QV_ValueString QV_View_Interface::convertedValueText(const QV_ValueToString::Converter& converter, int32_t index,
                                                     QV_ValueVariant value, int flags) {
    const QV_ParameterInfo* record = getParameterInfo(index, false);
    if (!record || (record->style & 0xFF) == 4) return QV_ValueString("", "", kQV_ValueTemplate);
    return converter.toString(getAudioMan(), record, value, flags);
}

// Uses this object's own audio manager; the provider argument is ignored. Without an audio manager
// the text is empty.
QV_ValueString QV_View_Interface::formatValueToString(QV_View_Interface*, int32_t index, QV_ValueVariant value,
                                                      int flags) {
    QV_AudioMan* audioMan = getAudioMan();
    if (!audioMan) return QV_ValueString("", "", kQV_ValueTemplate);
    return audioMan->getValueStringForValue(index, value, flags);
}

QV_ValueString QV_View_Interface::formatAlternativeValueToString(QV_View_Interface*, int32_t index,
                                                                 QV_ValueVariant value, int32_t converter,
                                                                 int flags) {
    QV_AudioMan* audioMan = getAudioMan();
    if (!audioMan) return QV_ValueString("", "", kQV_ValueTemplate);
    return audioMan->getAlternativeValueStringForValue(index, value, converter, flags);
}

// --- Strings.

void QV_View_Interface::sendStringParameter(const QV_ParameterInfo* record, const std::string& text) {
    if (!record) return;
    // Written as a negation so that NaN is refused too. At least one character is needed, because
    // buffer.back() below is undefined on an empty vector.
    if (!(record->maxValue >= 1.0f)) {
        QV_STD::printMessage("QV_View_Interface::sendStringParameter %s has no room for a text", record->shortName);
        return;
    }
    // The whole capacity is sent, padded with zeros, so nothing of a longer earlier text can
    // remain behind the new one.
    std::vector<char> buffer(size_t(record->maxValue), 0);
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size()));
    // Cuts a text that is too long: with a maxValue of 8, "Sawtooth" is sent as "Sawtoot" and a
    // terminator, while "Saw" is unchanged.
    buffer.back() = 0;
    view_setParameter(record->ParamID, buffer.data());
}

// An unknown index gives a null record, which sendStringParameter ignores.
void QV_View_Interface::setStringParameter(int index, const std::string& text) {
    sendStringParameter(getParameterInfo(index, false), text);
}

void QV_View_Interface::setStringParameterByName(const char* module, const char* name, const std::string& text) {
    if (const QV_ParameterInfo* record = findParameter(module, name)) sendStringParameter(record, text);
}

// An empty optional means there is no such parameter. A parameter without a current value gives an
// empty string instead.
std::optional<std::string> QV_View_Interface::getStringParameter(const char* module, const char* name) {
    const QV_ParameterInfo* record = findParameter(module, name);
    if (!record) return std::nullopt;
    const auto* text = static_cast<const char*>(getParameterValue(record->ParamID));
    const size_t capacity = record->maxValue > 0 ? size_t(record->maxValue) : 0;
    return text ? std::string(text, strnlen(text, capacity)) : std::string();
}

// Empty only when the parameter is unknown; an existing one without a value reads as 0.
std::optional<float> QV_View_Interface::getNumberParameter(const char* module, const char* name) {
    const QV_ParameterInfo* record = findParameter(module, name);
    if (!record) return std::nullopt;
    return getParameterValueFloat(record->ParamID, false);
}

void QV_View_Interface::setInstanceParameter(bool on) {
    const QV_ParameterInfo* record = findParameter("PCore", "0Instnc");
    // Without this parameter the call has no effect.
    if (!record) return;
    const float value = on ? 1.0f : 0.0f;
    view_setParameter(record->ParamID, &value);
}

// Created on first use and kept until the destructor deletes it, so callers must not delete the
// result.
QV_ModMatrixList* QV_View_Interface::getModMatrixList() {
    if (!modMatrixList_) modMatrixList_ = new QV_ModMatrixList(this);
    return modMatrixList_;
}
