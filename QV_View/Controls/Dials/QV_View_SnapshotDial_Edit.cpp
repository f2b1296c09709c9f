// The snapshot dial's parameter list: its edit-mode menu, its changes, and its lines in the GUI script.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>

#include "QV_View/Controls/Dials/QV_View_SnapshotDial.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr uint32_t kSnapHiddenFlag = 0x100;
constexpr size_t kModuleNameCut = 15;
constexpr size_t kParameterNameCut = 23;

// Packs an item number above the command code, so item 3 becomes 0x30000 | kEditCommand.
// performMenuCommand splits the two again, which needs the command to fit into the low 16 bits.
int editCode(int item) { return (item << 16) | QV_View_SnapshotDial::kEditCommand; }
}  // namespace

// Appends with -1 as "no alias yet". Duplicates are not looked for, so one parameter can fill two
// entries; a full list stays as it is and the attempt is logged.
void QV_View_SnapshotDial::addEntry(int parameterIndex) {
    if (snapParamCount >= kMaxEntries) {
        QV_STD::printMessage("ALERT! Trying to assign more than %d snapshot parameters", kMaxEntries);
        return;
    }
    snapParams[snapParamCount] = parameterIndex;
    offsetParams[snapParamCount] = -1;
    ++snapParamCount;
}

// Fills the gap with the last entry instead of shifting, so order is not kept: removing entry 1 of
// 4 moves entry 3 into its place. Both arrays must move together, because an alias belongs to the
// parameter at the same index.
void QV_View_SnapshotDial::removeEntry(int entry) {
    if (entry < 0 || entry >= snapParamCount) return;
    const int last = snapParamCount - 1;
    snapParams[entry] = snapParams[last];
    offsetParams[entry] = offsetParams[last];
    snapParams[last] = -1;
    offsetParams[last] = -1;
    snapParamCount = last;
}

// Stores the alias first and compares it afterwards. The comparison only writes to the log, so the
// alias stays whatever it finds.
void QV_View_SnapshotDial::setAlias(int entry, int parameterIndex) {
    if (entry < 0 || entry >= snapParamCount) return;
    offsetParams[entry] = parameterIndex;
    int largest = -1;
    int second = -1;
    for (int j = 0; j < snapParamCount; ++j) {
        // The entry being set is left out, or its own stride would confirm itself; an entry
        // without an alias has no stride.
        if (j == entry || offsetParams[j] < 0) continue;
        const int stride = offsetParams[j] - snapParams[j];
        if (stride > largest) largest = stride;
        else if (stride < largest && stride > second) second = stride;
    }
    // If the only other aliased entry pairs 10 with 42, the stride is 32: pairing 12 with 44 gives
    // 32 and no warning, pairing 12 with 45 gives 33 and warns.
    const int assigned = offsetParams[entry] - snapParams[entry];
    QV_STD::printMessage("Largest common offsets: %d %d", largest, second);
    QV_STD::printMessage("Offset assigned now: %d", assigned);
    if (largest > 0 && assigned != largest && assigned != second)
        QV_STD::printMessage(
            "WARNING! Snapshot offset seems off... is %d, should be %d or %d (if latter is -1 then that may be okay...)",
            assigned, largest, second);
}

bool QV_View_SnapshotDial::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // Called with open false, because the menu still grows below and is shown once at the end.
    QV_ViewControl::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    QV_View_Interface* engine = controlHost().getViewInterface();
    const int count = engine ? engine->getNumParameters() : 0;
    const int add = menus->beginSubMenu(0, "Add SnapShotParam", 0, false);
    const int modules = engine ? engine->getNumModules() : 0;
    // A module without an info record keeps 0, the top-level menu, so its parameters are listed
    // there.
    std::vector<int> moduleMenus(size_t(modules), 0);
    for (int m = 0; m < modules; ++m)
        if (QV_ModuleInfo* module = engine->getModuleInfo(m)) moduleMenus[size_t(m)] = menus->beginSubMenu(add, module->longName, 0, true);
    for (int id = 0; id < count; ++id) {
        QV_ParameterInfo* p = engine->getParameterInfo(id);
        if (!p || (p->flags & kSnapHiddenFlag) || p->moduleID < 0 || p->moduleID >= modules) continue;
        menus->addMenuItem(moduleMenus[size_t(p->moduleID)], editCode(kAddItem), p->longName, 0, 0, p);
    }
    if (snapParamCount > 0 && engine) {
        const int remove = menus->beginSubMenu(0, "Remove SnapShotParam", 0, false);
        for (int i = 0; i < snapParamCount; ++i) {
            QV_ParameterInfo* p = engine->getParameterInfo(snapParams[i]);
            // The data is the entry index cast to a pointer, not a parameter record, and must not
            // be dereferenced. Entry 0 therefore arrives as null.
            menus->addMenuItem(remove, editCode(kRemoveItem), p ? p->longName : "?", 0, 0,
                               reinterpret_cast<void*>(intptr_t(i)));
        }
        const int alias = menus->beginSubMenu(0, "Set AliasParam", 0, false);
        for (int i = 0; i < snapParamCount; ++i) {
            QV_ParameterInfo* base = engine->getParameterInfo(snapParams[i]);
            const int sub = menus->beginSubMenu(alias, base ? base->longName : "?", 0, true);
            // Only parameters from the entry's own one up to kMaxEntries - 1 places after it are
            // offered, clipped to the parameter count.
            const int end = std::min(snapParams[i] + kMaxEntries, count);
            for (int id = std::max(snapParams[i], 0); id < end; ++id)
                if (QV_ParameterInfo* p = engine->getParameterInfo(id))
                    menus->addMenuItem(sub, editCode(kAliasItem + i), p->longName, 0,
                                       QV_ControlHost::checkableFlags(id == offsetParams[i]), p);
        }
    }
    return open ? menus->showMenu() : true;
}

bool QV_View_SnapshotDial::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (kind != kEditMenuKind || !chosen || !item || (item->id & 0xFFFF) != kEditCommand)
        return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    // The shift is done unsigned so that a set top bit cannot smear into the item number.
    const int itemValue = int(uint32_t(item->id) >> 16);
    auto* p = static_cast<QV_ParameterInfo*>(item->data);
    // Add and alias need a parameter record; remove is decided without that test because its index
    // 0 looks like null.
    if (itemValue == kAddItem && p) addEntry(p->ParamID);
    else if (itemValue == kRemoveItem) removeEntry(int(reinterpret_cast<intptr_t>(item->data)));
    else if (itemValue >= kAliasItem && p) setAlias(itemValue - kAliasItem, p->ParamID);
    return true;
}

void QV_View_SnapshotDial::outputControl(FILE* file) {
    QV_ViewControl::outputControl(file);
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!file || !engine) return;
    auto line = [&](const char* key, int i, int index) {
        QV_ParameterInfo* p = engine->getParameterInfo(index);
        QV_ModuleInfo* module = p ? engine->getModuleInfo(p->moduleID) : nullptr;
        if (!p || !module) return;
        std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='%d' value='%s:%s'", getName(), key, i,
                     module->shortName, p->shortName);
    };
    // Stops at the first -1, even if snapParamCount reaches further. The index is written as the
    // id, which setProperty uses to put the parameter back into the same slot.
    for (int i = 0; i < snapParamCount && snapParams[i] != -1; ++i) {
        line("s_parameter", i, snapParams[i]);
        if (offsetParams[i] > 0) line("s_offset", i, offsetParams[i]);
    }
}

// Reads back the "module:parameter" short names that outputControl writes. The base class is
// called in every case, also for the two names handled here.
void QV_View_SnapshotDial::setProperty(const char* name, int32_t id, const char* value) {
    const bool isParameter = name && std::strcmp(name, "s_parameter") == 0;
    const bool isOffset = name && std::strcmp(name, "s_offset") == 0;
    if ((isParameter || isOffset) && value) {
        if (id < 0 || id >= kMaxEntries) {
            QV_STD::printMessage("SnapshotDial: %s id %d outside 0..%d ignored", name, int(id), kMaxEntries - 1);
        } else {
            const std::string text(value);
            const size_t colon = text.find(':');
            // Without a colon, find gives npos and min picks the cut, so the text counts as a
            // module name and the parameter name stays empty.
            const std::string module = text.substr(0, std::min(colon, kModuleNameCut));
            const std::string parameter =
                colon == std::string::npos ? std::string() : text.substr(colon + 1).substr(0, kParameterNameCut);
            QV_View_Interface* engine = controlHost().getViewInterface();
            QV_ParameterInfo* found = engine ? engine->findParameter(module.c_str(), parameter.c_str()) : nullptr;
            (isParameter ? snapParams : offsetParams)[id] = found ? found->ParamID : -1;
            // Lines may come in any order: id 3 read first makes the count 4. An s_offset line
            // never raises the count.
            if (isParameter && snapParamCount < id + 1) snapParamCount = id + 1;
        }
    }
    QV_ViewControl::setProperty(name, id, value);
}
