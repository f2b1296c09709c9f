// The header keys of a patch text, the two source vocabularies and the module sections.
#include <algorithm>
#include <cstring>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/PatchState/QV_PatchTextReader.h"
#include "VoxarumFrame/PatchState/QV_PatchTextReaderLoad.h"
#include "VoxarumFrame/PresetFiles/QV_PresetAdapter.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_StandardOutput.h"
#include "VoxarumFrame/PatchState/QV_StatePendingMark.h"

namespace {

// Turns the '#' lines of a patch text into load settings, and the source and module names in them
// into the engine's own numbers. applyHeaderKey picks the branch by key; the count keys create the
// two source maps, and the source lines after them fill these in order. A "#cm" line sets the
// core's current module, looked up among all modules or, for a module preset, inside the selected
// module's tree. An adapter renames section names before that lookup, so the key that chooses it
// must come earlier in the text.
struct NamePair {
    const char* left;
    const char* right;
};

constexpr NamePair kModuleNames[] = {{"M4>11", "4in11"}, {"M4>12", "4in12"}, {"M4>13", "4in13"},
                                     {"M4>41", "4in41"}, {"M4>42", "4in42"}, {"M4>43", "4in43"}};
constexpr NamePair kOscillatorNames[] = {{"COsc1", "OSC1"}, {"COsc2", "OSC2"}};
// Works in both directions, so either vocabulary can be read. The pairs are tried in turn on the
// already changed name, so no result may equal an entry of a later pair, or it would be changed
// twice.
constexpr NamePair kSourceSwaps[] = {
    {"ArpModulator", "ArpMod"}, {"Pressure", "ATouch"}, {"KeyFollow", "KeyFol"}, {"Voice", "StackVoice"},
    {"ADSR1", "Env1"},          {"ADSR2", "Env2"},      {"ADSR3", "Env3"},       {"ADSR4", "Env4"},
    {"BreathCtrl", "Control A"}, {"Expression", "Control B"}, {"Breath", "CtrlA"}, {"Xpress", "CtrlB"},
    {"MMap1", "Mapper 1"},      {"MMap2", "Mapper 2"},  {"MMap3", "Mapper 3"},   {"MMap4", "Mapper 4"}};
constexpr NamePair kSourceRenames[] = {
    {"KeyFollow2", "KeyFollow"}, {"StackVoice", "Constant"}, {"VoiceStack", "Constant"}, {"Voice", "Constant"}};
constexpr NamePair kCompactSwaps[] = {{"ADSR1", "Env1"}, {"ADSR2", "Env2"}, {"ADSR3", "Env3"}, {"ADSR4", "Env4"}};

constexpr int32_t kKeyNameCapacity = 256;
// A source map larger than this cannot come from a real table; refusing it keeps a hostile count from
// allocating gigabytes.
constexpr int32_t kMaxMapEntries = 65536;

// Cuts at 255 characters plus the terminator; memmove lets source and target overlap.
void copyName(char* target, const char* source) {
    size_t length = std::min(strlen(source), size_t(kKeyNameCapacity - 1));
    memmove(target, source, length);
    target[length] = '\0';
}

template <size_t N>
void renameOneWay(char* name, const NamePair (&pairs)[N]) {
    for (const NamePair& pair : pairs)
        if (strcmp(name, pair.left) == 0) copyName(name, pair.right);
}

template <size_t N>
void swapNames(char* name, const NamePair (&pairs)[N]) {
    for (const NamePair& pair : pairs) {
        if (strcmp(name, pair.left) == 0) copyName(name, pair.right);
        else if (strcmp(name, pair.right) == 0) copyName(name, pair.left);
    }
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

void removeSpaces(char* name) {
    char* out = name;
    for (const char* in = name; *in; ++in)
        if (*in != ' ') *out++ = *in;
    *out = '\0';
}

// The first entry that names the same thing as `name` when neither's short names nor aliases are enough.
bool aliasListHas(const char* list, size_t capacity, const char* name) {
    // Names lie one after another, each with its terminator, and an empty name ends the list: in
    // "Osc", "VCO", "" the offsets are 0, 4 and 8. The length test keeps strcmp from an entry with
    // no terminator inside the field.
    size_t offset = 0;
    while (offset < capacity && list[offset] != '\0') {
        size_t length = strnlen(list + offset, capacity - offset);
        if (length < capacity - offset && strcmp(list + offset, name) == 0) return true;
        offset += length + 1;
    }
    return false;
}

// A count line: a new map of that many entries, all 0 (the first source); returns the count read.
int32_t createSourceMap(std::vector<int32_t>& map, int32_t& fill, const char* value) {
    int32_t count = 0;
    QV_STD::SScanf(value, "%d", &count);
    // A count that is unreadable, zero, negative or too large leaves the map and its fill position
    // as they were, yet is still returned.
    if (count > 0 && count <= kMaxMapEntries) {
        map.assign(size_t(count), 0);
        fill = 0;
    }
    return count;
}

}  // namespace

bool QV_looseNameMatch(const char* a, const char* b) {
    for (;;) {
        while (*a == ' ') ++a;
        while (*b == ' ') ++b;
        // Blanks are skipped before this test, so trailing ones do not matter, and both names must
        // end together: "Mapper 1" matches "mapper1", but "Env1" does not match "Env12".
        if (*a == '\0' || *b == '\0') return *a == *b;
        if (lowerAscii(*a) != lowerAscii(*b)) return false;
        ++a;
        ++b;
    }
}

bool QV_splitModuleParameter(const char* value, char* module, char* parameter, int32_t capacity) {
    int32_t first = -1;
    int32_t last = -1;
    // Only indexes 0 to 7 are searched. "OSC1::Vol" has first 4 and last 5, giving "OSC1" and
    // "Vol"; with eight or more characters before the colon the value is not split.
    for (int32_t i = 0; i < 8 && value[i]; ++i) {
        if (value[i] != ':') continue;
        if (first < 0) first = i;
        last = i;
    }
    if (first < 0) return false;
    int32_t moduleLength = std::min(first, capacity - 1);
    memcpy(module, value, size_t(moduleLength));
    module[moduleLength] = '\0';
    size_t parameterLength = std::min(strlen(value + last + 1), size_t(capacity - 1));
    memcpy(parameter, value + last + 1, parameterLength);
    parameter[parameterLength] = '\0';
    return true;
}

void QV_PatchTextReader::markAllPending(Load& load, bool on) {
    QV_ParameterInfo* table = core->stateTable();
    int32_t count = core->stateParameterCount();
    for (int32_t id = 0; table && id < count; ++id) {
        // A module preset resets only its own module: the rest of the sound is not its to change.
        if (load.selectedModule > 0) {
            bool own = false;
            // Climbs through the parents, so parameters of nested submodules count as the selected
            // module's own. An id without a module leaves own false and is skipped.
            for (QV_AudioObject* module = host->getModuleById(table[id].moduleID); module && !own;
                 module = module->parentModule())
                own = module->getModuleId() == load.selectedModule;
            if (!own) continue;
        }
        QV_setStatePending(table[id], on);
    }
}

// The result says whether the load may go on, handled whether the name was a header key. An
// unknown name gives true with handled false, and applyLine then takes it as a parameter line.
bool QV_PatchTextReader::applyHeaderKey(Load& load, const char* name, char* value, bool* handled) {
    *handled = true;
    if (strcmp(name, "#QV") == 0) {
        QV_STD::printMessage("Preset from '%s'", value);
        // The adapter pointer is overwritten even when the search finds none, so later uses have
        // to test it for null.
        if (load.selectedModule <= 0 && strcmp(value, host->getPluginInfo()->sub) != 0) {
            QV_STD::printMessage("seeking for a PresetAdapter for '%s'", value);
            load.adapter = host->findPresetAdapter(value);
            if (load.adapter) {
                QV_STD::printMessage("FOUND IT");
                load.adapter->prepare();
            }
        }
    } else if (strcmp(name, "#nm") == 0) {
        int32_t count = createSourceMap(load.sourceMap, load.sourceFill, value);
        // The count just read is part of the test, so the map is created first. An adapter chosen
        // by an earlier key is not replaced.
        if (!load.adapter && count == 13 && strcmp(host->getPluginInfo()->sub, "Wendrisko") == 0) {
            QV_PresetAdapter* adapter = host->findPresetAdapter("Ferrant");
            QV_STD::printMessage("importing Ferrant preset into Wendrisko\n");
            if (adapter) {
                QV_STD::printMessage("FOUND IT");
                load.adapter = adapter;
                adapter->prepare();
                if (!adapter->hasDefaults()) {
                    QV_STD::printMessage("no defaults");
                    // Mode 2 keeps the first module section from marking parameters as pending,
                    // which it does only in mode 0.
                    load.defaultsMode = 2;
                }
            }
        }
    } else if (strcmp(name, "#nv") == 0) {
        createSourceMap(load.compactMap, load.compactFill, value);
    } else if (strcmp(name, "#ms") == 0) {
        // The n-th source line fills the n-th entry: after a count of 2, two lines fill entries 0
        // and 1 and a third is ignored. Entries without a line stay 0.
        if (load.sourceFill < int32_t(load.sourceMap.size()))
            load.sourceMap[size_t(load.sourceFill++)] = findModulationSource(value);
    } else if (strcmp(name, "#mv") == 0) {
        if (load.compactFill < int32_t(load.compactMap.size()))
            load.compactMap[size_t(load.compactFill++)] = findCompactSource(value);
    } else if (strcmp(name, "#defaults") == 0) {
        if (strcmp(value, "no") == 0) {
            if (load.defaultsMode == 1) markAllPending(load, false);
            load.defaultsMode = 2;
        } else if (strcmp(value, "yes") == 0) {
            // A repeated "yes" must not mark again, or parameters whose marks were cleared in
            // between would be pending once more.
            if (load.defaultsMode != 1) markAllPending(load, true);
            load.defaultsMode = 1;
        }
    } else if (strcmp(name, "#Vers") == 0) {
        uint32_t version = 0;
        // The version is hexadecimal: "20000" gives 131072. Zero or unreadable text leaves
        // load.patchVersion alone, but an adapter already set is told 0.
        QV_STD::SScanf(value, "%X", &version);
        if (version != 0) load.patchVersion = int32_t(version);
        if (load.adapter) load.adapter->setPatchVersion(int32_t(version));
    } else if (strcmp(name, "#patchname") == 0) {
        if (strcmp(value, "no") == 0) patchName = 0;
        else if (strcmp(value, "yes") == 0) patchName = 1;
    } else if (strcmp(name, "#lock") == 0) {
        // Locks are taken only in a project restore; other modes skip the line and go on. A value
        // without a colon is skipped too, while an unknown parameter ends the load.
        if (load.mode != kProjectRestore) return true;
        char module[kKeyNameCapacity];
        char parameter[kKeyNameCapacity];
        if (!QV_splitModuleParameter(value, module, parameter, kKeyNameCapacity)) return true;
        int32_t id = host->findParameterId(module, parameter);
        if (id < 0 || id >= core->stateParameterCount()) {
            QV_STD::printToStandardOutput("#lock, no Param found : '%s:%s'\n", module, parameter);
            load.stop = true;
            return false;
        }
        core->stateTable()[id].flags |= QV_ParamFlag::k_locked;
    } else if (strcmp(name, "#cm") == 0) {
        return enterModuleSection(load, value);
    } else {
        *handled = false;
    }
    return true;
}

int32_t QV_PatchTextReader::findModulationSource(const char* text) {
    int32_t count = core->sourceCount();
    char name[kKeyNameCapacity];
    copyName(name, text);
    char lowered[kKeyNameCapacity];
    for (int32_t i = 0; i < kKeyNameCapacity; ++i)
        if ((lowered[i] = lowerAscii(name[i])) == '\0') break;
    // First the name as written, ignoring case but not blanks. This must come before the swaps,
    // which would turn "ADSR1" into "Env1" even for an engine that has "ADSR1".
    for (int32_t i = 0; i < count; ++i) {
        const char* entry = core->sourceName(i);
        size_t k = 0;
        while (entry[k] && lowered[k] && lowerAscii(entry[k]) == lowered[k]) ++k;
        if (entry[k] == '\0' && lowered[k] == '\0') return i;
    }
    // The swap table is compared exactly, so "Key Follow" has to become "KeyFollow" before it can
    // turn into "KeyFol".
    removeSpaces(name);
    swapNames(name, kSourceSwaps);
    for (int32_t i = 0; i < count; ++i)
        if (QV_looseNameMatch(name, core->sourceName(i))) return i;
    // Works on the swapped name: "Voice" became "StackVoice" above and now becomes "Constant".
    // Done earlier, it would miss a "StackVoice" the engine does have.
    renameOneWay(name, kSourceRenames);
    for (int32_t i = 0; i < count; ++i)
        if (QV_looseNameMatch(name, core->sourceName(i))) return i;
    QV_STD::printMessage("ALERT! Can't find Modulation Source '%s'", text);
    return 0;
}

int32_t QV_PatchTextReader::findCompactSource(const char* text) {
    int32_t count = core->compactSourceCount();
    for (int32_t i = 0; i < count; ++i)
        if (QV_looseNameMatch(text, core->compactSourceName(i))) return i;
    char name[kKeyNameCapacity];
    copyName(name, text);
    // Blanks are kept here and the comparison that follows is exact, case included, unlike the
    // loose one above.
    swapNames(name, kCompactSwaps);
    for (int32_t i = 0; i < count; ++i)
        if (strcmp(name, core->compactSourceName(i)) == 0) return i;
    QV_STD::printMessage("ALERT! '%s' is not a known VCA Source", text);
    return 0;
}

bool QV_PatchTextReader::enterModuleSection(Load& load, char* name) {
    renameOneWay(name, kModuleNames);
    // Cleared first, so a section that matches nothing leaves -1 and not the previous section's
    // module.
    core->currentModuleId() = -1;
    load.renameParameters = false;
    if (load.selectedModule > 0) return enterModulePresetSection(load, name);

    if (load.defaultsMode == 0) {
        markAllPending(load, true);
        load.defaultsMode = 1;
    }
    renameOneWay(name, kOscillatorNames);
    if (load.adapter) load.renameParameters = load.adapter->renameModuleSection(name, kKeyNameCapacity);
    int32_t count = host->getModuleCount();
    for (int32_t id = 0; id < count; ++id) {
        QV_ModuleInfo* info = host->getModuleInfo(id);
        if (!info) continue;
        // Aliases lie behind the first terminator in shortName. strncmp stops there and tests only
        // the first name, so the aliases need their own walk.
        bool match = strncmp(info->shortName, name, sizeof info->shortName) == 0 ||
                     (info->hasAliases && aliasListHas(info->shortName, sizeof info->shortName, name));
        if (match) {
            core->currentModuleId() = info->moduleId;
            break;
        }
    }
    // For a whole sound an unknown section is no error; the load goes on.
    return true;
}

bool QV_PatchTextReader::enterModulePresetSection(Load& load, char* name) {
    QV_STD::printMessage("Now it's %s", name);
    if (load.adapter) load.renameParameters = load.adapter->renameModuleSection(name, kKeyNameCapacity);
    QV_STD::printMessage("But now it's %s", name);

    QV_AudioObject* selected = host->getModuleById(load.selectedModule);
    if (!selected) {
        load.stop = true;
        return false;
    }
    QV_ModuleInfo* selectedInfo = host->getModuleInfo(load.selectedModule);
    // The search widens step by step: the selected module itself, its listed submodules, then any
    // module below it. The first hit wins.
    if (selected->acceptsModuleName(name)) {
        core->currentModuleId() = load.selectedModule;
        return true;
    }
    if (selectedInfo && selectedInfo->subModules[0] != -1) {
        for (int16_t candidate : selectedInfo->subModules) {
            if (candidate == -1) continue;
            QV_AudioObject* module = host->getModuleById(candidate);
            if (module && module->getShortNameWithoutFirstDigit() == name) {
                core->currentModuleId() = candidate;
                return true;
            }
        }
    }
    // When the selected module's short name differs from its base name, the search also accepts
    // info names, aliases and the module's own name test; otherwise only an exact short name
    // counts.
    bool numbered = strcmp(selected->getShortName(), selected->getBaseName().c_str()) != 0;
    int32_t count = host->getModuleCount();
    for (int32_t id = 0; id < count; ++id) {
        QV_ModuleInfo* info = host->getModuleInfo(id);
        QV_AudioObject* module = host->getModuleById(id);
        if (!info || !module) continue;
        bool match = strcmp(module->getShortName(), name) == 0;
        if (numbered && !match)
            match = strncmp(info->shortName, name, sizeof info->shortName) == 0 ||
                    (info->hasAliases && aliasListHas(info->shortName, sizeof info->shortName, name)) ||
                    module->acceptsModuleName(name);
        if (!match) continue;
        // A matching name is not enough: the module must be the selected one or have it among its
        // parents. If not, the search goes on, since another module may match as well.
        for (QV_AudioObject* up = module; up; up = up->parentModule()) {
            if (up->getModuleId() == load.selectedModule) {
                core->currentModuleId() = id;
                return true;
            }
        }
    }
    // A section that is not for this module: the preset was made for another one.
    load.stop = true;
    return false;
}
