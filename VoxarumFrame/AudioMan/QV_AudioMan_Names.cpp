// The parameter groups and names the plug-in interfaces show.
#include <cstring>

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/ValueTexts/QV_NameBlock.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Collects the group lists and eight-character names that modules offer, keyed by each module's
// long name. The two collecting methods walk the module table and skip empty slots. The
// single-name lookup finds one module, tries its own overrides first, then the parameter core's
// records, and falls back to the name it was given.
bool fieldEquals(const char* field, size_t size, const char* name) {
    return QV_NameBlock::matches(field, size, false, name, std::strlen(name));
}

}  // namespace

std::map<std::string, std::vector<std::string>> QV_AudioMan::getParameterGroups() {
    std::map<std::string, std::vector<std::string>> groups;
    for (int32_t i = 0; i < moduleCount; ++i) {
        QV_AudioObject* module = moduleTable[i];
        if (!module) continue;
        // Indexing creates the group even when the module has no list, and modules sharing a long
        // name add to the same one.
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
        // The array is flat: name, replacement, name, replacement. A null in either place ends it,
        // and a repeated name keeps its last replacement.
        for (; pairs && pairs[0] && pairs[1]; pairs += 2) overrides[{module->getLongName(), pairs[0]}] = pairs[1];
    }
    return overrides;
}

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

    int32_t count = parameterCore ? parameterCore->getParameterCount(false) : 0;
    for (int32_t i = 0; i < count; ++i) {
        // Module and short name must both match, so an equal short name in another module is
        // passed over.
        QV_ParameterInfo* record = parameterCore->getParameterInfo(i, false);
        if (!record || record->moduleID != module->getModuleId() || !fieldEquals(record->shortName, 32, given.c_str()))
            continue;
        // A long name of 8 characters is returned; one of 9 is reported and the given name is
        // returned instead.
        if (strnlen(record->longName, sizeof record->longName) <= 8) return std::string(record->longName);
        QV_STD::printMessage("WARNING: QV_AudioMan::getParamStr8 -> orig param name too long %s", record->longName);
        return given;
    }
    return given;
}
