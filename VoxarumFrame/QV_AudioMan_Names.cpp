// Modules by name, and the parameter names the plug-in interfaces show.
#include <cstring>

#include "VoxarumFrame/QV_AudioMan.h"
#include "VoxarumFrame/QV_AudioObject.h"
#include "VoxarumFrame/QV_MainLoopCircuit.h"
#include "VoxarumFrame/QV_ModuleInfo.h"
#include "VoxarumFrame/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/QV_ParameterInfo.h"
#include "VoxarumFrame/QV_STD.h"

namespace {

// Compares within a fixed field, never reading past it.
bool fieldEquals(const char* field, size_t size, const char* name) {
    // A field that is filled to its last byte has no NUL, so strnlen stops at the size. The
    // lengths must agree before the bytes are compared, so a mere prefix does not match; the name
    // itself must end with NUL.
    size_t length = strnlen(field, size);
    return length == std::strlen(name) && std::memcmp(field, name, length) == 0;
}

// The short name, then each alias behind it when the record has aliases.
bool matchesShortNames(const QV_ModuleInfo& record, const char* name) {
    const size_t size = sizeof record.shortName;
    size_t at = 0;
    do {
        // An empty entry ends the list. With Osc, NUL, O1, NUL, NUL the entries start at 0 and 4,
        // and the zero at 7 stops the search.
        if (record.shortName[at] == 0) return false;
        if (fieldEquals(record.shortName + at, size - at, name)) return true;
        // Steps over the entry and its NUL. An entry that fills the rest of the field puts the
        // position past the size, which ends the loop.
        at += strnlen(record.shortName + at, size - at) + 1;
    } while (record.hasAliases && at < size);
    return false;
}

}  // namespace

QV_AudioObject* QV_AudioMan::findModuleByName(const char* name) {
    if (!name) return nullptr;
    // Before the module records exist, the circuit tree is searched by name instead; the cast
    // gives null for a circuit that is no audio object.
    if (!moduleInfos) {
        if (!mainCircuit) return nullptr;
        return dynamic_cast<QV_AudioObject*>(mainCircuit->findByName(name));
    }
    // Records and moduleTable share the index. The first record that matches by long name, short
    // name or alias decides.
    for (int32_t i = 0; i < moduleCount; ++i) {
        const QV_ModuleInfo& record = moduleInfos[i];
        if (fieldEquals(record.longName, sizeof record.longName, name) || matchesShortNames(record, name))
            return moduleTable[i];
    }
    return nullptr;
}

std::map<std::string, std::vector<std::string>> QV_AudioMan::getParameterGroups() {
    std::map<std::string, std::vector<std::string>> groups;
    for (int32_t i = 0; i < moduleCount; ++i) {
        QV_AudioObject* module = moduleTable[i];
        if (!module) continue;
        // The lookup creates the entry, so a module without groups still appears with an empty
        // list, and modules with the same long name add to one list.
        std::vector<std::string>& list = groups[module->getLongName()];
        if (const char* const* names = module->getParameterGroupList())
            for (; *names; ++names) list.emplace_back(*names);
    }
    return groups;
}

std::map<std::pair<std::string, std::string>, std::string> QV_AudioMan::getParamStr8Overrides() {
    std::map<std::pair<std::string, std::string>, std::string> overrides;
    for (int32_t i = 0; i < moduleCount; ++i) {
        QV_AudioObject* module = moduleTable[i];
        const char* const* pairs = module ? module->getParamStr8Overrides() : nullptr;
        // The list alternates parameter name and replacement text, and a null in either place ends
        // it. When the same module and parameter name come again, the later text replaces the
        // earlier.
        for (; pairs && pairs[0] && pairs[1]; pairs += 2) overrides[{module->getLongName(), pairs[0]}] = pairs[1];
    }
    return overrides;
}

// Tries three sources in order: the module's own override, the record's long name if it has at
// most 8 characters, and last the given name. A null parameter name counts as empty, and an
// unknown module gives the name back with a log line.
std::string QV_AudioMan::getParamStr8(const char* moduleLongName, const char* parameterName) {
    std::string given = parameterName ? parameterName : "";
    QV_AudioObject* module = findModuleByName(moduleLongName);
    if (!module) {
        QV_STD::printMessage("ERROR: QV_AudioMan::getParamStr8 -> module not found for long name %s",
                             moduleLongName ? moduleLongName : "");
        return given;
    }
    const char* const* pairs = module->getParamStr8Overrides();
    for (; pairs && pairs[0] && pairs[1]; pairs += 2)
        if (given == pairs[0]) return pairs[1];

    // Without a parameter core the count is 0, so the given name is returned.
    int32_t count = parameterCore ? parameterCore->getParameterCount(false) : 0;
    for (int32_t i = 0; i < count; ++i) {
        QV_ParameterInfo* record = parameterCore->getParameterInfo(i, false);
        // The module id has to match too, because the search runs over the parameters of all
        // modules.
        if (!record || record->moduleID != module->getModuleId() || !fieldEquals(record->shortName, 32, given.c_str()))
            continue;
        // "Cutoff" with 6 characters is returned, while "Resonance" with 9 is logged and the given
        // name used. The first matching record settles it either way.
        if (strnlen(record->longName, sizeof record->longName) <= 8) return std::string(record->longName);
        QV_STD::printMessage("WARNING: QV_AudioMan::getParamStr8 -> orig param name too long %s", record->longName);
        return given;
    }
    return given;
}
