// Parameters, modules and modulation sources found by name (short names with their aliases).
#include <cstring>

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/ValueTexts/QV_NameBlock.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Passes the full size of the name field as well as the alias mark, so one parameter can answer to
// several short names.
bool parameterMatches(const QV_ParameterInfo& record, const char* name) {
    return QV_NameBlock::matches(record.shortName, sizeof record.shortName, record.hasAliases != 0, name,
                                 std::strlen(name));
}

// The length is given by the caller, so the name may be a part of a longer text and needs no
// terminator of its own.
bool moduleMatches(const QV_ModuleInfo& record, const char* name, size_t length) {
    return QV_NameBlock::matches(record.shortName, sizeof record.shortName, record.hasAliases != 0, name, length);
}

// The length is bounded by the field, so a name that fills it without a terminator is read
// correctly. Comparing lengths first keeps "Osc" from matching "Osc2".
bool longNameEquals(const QV_ModuleInfo& record, const char* name) {
    size_t length = strnlen(record.longName, sizeof record.longName);
    return length == std::strlen(name) && std::memcmp(record.longName, name, length) == 0;
}

// Names the patches of older versions used for today's sources; each pair translates either way.
constexpr const char* kSourceAliases[][2] = {
    {"ArpModulator", "ArpMod"}, {"Pressure", "ATouch"}, {"KeyFollow", "KeyFol"}, {"Voice", "StackVoice"},
    {"ADSR1", "Env1"},          {"ADSR2", "Env2"},      {"ADSR3", "Env3"},       {"ADSR4", "Env4"},
};

// Compares at most kNameSize characters, so a longer name matches if its beginning agrees with a
// full field. Returns the index of the first match or -1.
int32_t findSourceName(const QV_ModSourceName* names, int32_t count, const char* name) {
    for (int32_t i = 0; i < count; ++i)
        if (strncmp(names[i].name, name, QV_ModSourceName::kNameSize) == 0) return i;
    return -1;
}

}  // namespace

// Searches the whole parameter table for the first record that belongs to the module and carries
// the name. A miss is logged, but a negative index or a null name returns null silently.
QV_ParameterInfo* QV_AudioMan::findParameter(int32_t moduleIndex, const char* parameterName) {
    if (moduleIndex < 0 || !parameterName) return nullptr;
    int32_t count = getParameterCount(false);
    for (int32_t i = 0; i < count; ++i) {
        QV_ParameterInfo* record = parameterCore->getParameterInfo(i, false);
        if (record && record->moduleID == moduleIndex && parameterMatches(*record, parameterName)) return record;
    }
    QV_STD::printMessage("ALERT! QV_AudioMan::findParameter can't find Module ID %d:%s", moduleIndex, parameterName);
    return nullptr;
}

// Resolves the module name to its number first. An unknown module returns null without a log line,
// while a missing parameter in a known module is logged.
QV_ParameterInfo* QV_AudioMan::findParameter(const char* moduleShortName, const char* parameterShortName) {
    if (!moduleShortName || !parameterShortName) return nullptr;
    int32_t moduleIndex = findModuleIndex(moduleShortName);
    if (moduleIndex < 0) return nullptr;
    int32_t count = getParameterCount(false);
    for (int32_t i = 0; i < count; ++i) {
        QV_ParameterInfo* record = parameterCore->getParameterInfo(i, false);
        if (record && record->moduleID == moduleIndex && parameterMatches(*record, parameterShortName))
            return record;
    }
    QV_STD::printMessage("ALERT! QV_AudioMan::findParameter can't find %s:%s", moduleShortName, parameterShortName);
    return nullptr;
}

// Ignores the module, so if several modules have a parameter of this name, the first in table
// order is returned. A miss is not logged.
QV_ParameterInfo* QV_AudioMan::findParameterByName(const char* parameterName) {
    if (!parameterName) return nullptr;
    int32_t count = getParameterCount(false);
    for (int32_t i = 0; i < count; ++i) {
        QV_ParameterInfo* record = parameterCore->getParameterInfo(i, false);
        if (record && parameterMatches(*record, parameterName)) return record;
    }
    return nullptr;
}

// Turns a position within a module into the index in the whole parameter table, or -1 if there is
// no such pair.
int32_t QV_AudioMan::findParameterIndex(int32_t moduleIndex, int32_t indexInModule) {
    int32_t count = getParameterCount(false);
    for (int32_t i = 0; i < count; ++i) {
        QV_ParameterInfo* record = parameterCore->getParameterInfo(i, false);
        if (record && record->moduleID == moduleIndex && record->moduleParamIndex == indexInModule) return i;
    }
    return -1;
}

// Returns the ParamID of the record and not its table index. A parameter missing from a known
// module leaves two log lines, one from findParameter and one from here.
int32_t QV_AudioMan::getParameterId(const char* moduleShortName, const char* parameterName) {
    if (QV_ParameterInfo* record = findParameter(moduleShortName, parameterName)) return record->ParamID;
    // Null names are replaced by empty texts, because printing null as a string is undefined.
    QV_STD::printMessage("ALERT: can't find param %s %s", moduleShortName ? moduleShortName : "",
                         parameterName ? parameterName : "");
    return -1;
}

// The index returned is valid for moduleInfos and moduleTable alike. Returns -1 on a miss, and
// also as long as engage has not built the records.
int32_t QV_AudioMan::findModuleIndex(const char* name) {
    if (!name || !moduleInfos) return -1;
    for (int32_t i = 0; i < moduleCount; ++i)
        if (moduleMatches(moduleInfos[i], name, std::strlen(name))) return i;
    return -1;
}

// Like findModuleIndex, but takes a name of given length and returns the record itself. The
// pointer leads into moduleInfos and must not be freed.
QV_ModuleInfo* QV_AudioMan::findModuleInfo(const char* name, size_t length) {
    if (!name || !moduleInfos) return nullptr;
    for (int32_t i = 0; i < moduleCount; ++i)
        if (moduleMatches(moduleInfos[i], name, length)) return &moduleInfos[i];
    return nullptr;
}

QV_ModuleInfo* QV_AudioMan::findModuleInfoByLongName(const char* name) {
    if (!name || !moduleInfos) return nullptr;
    for (int32_t i = 0; i < moduleCount; ++i)
        if (longNameEquals(moduleInfos[i], name)) return &moduleInfos[i];
    return nullptr;
}

// Returns null for any number outside 0 to moduleCount - 1 and as long as there are no records.
QV_ModuleInfo* QV_AudioMan::getModuleInfo(int32_t moduleIndex) {
    return moduleInfos && moduleIndex >= 0 && moduleIndex < moduleCount ? &moduleInfos[moduleIndex] : nullptr;
}

QV_AudioObject* QV_AudioMan::getModule(int32_t moduleIndex) {
    // The module of that number itself: a look-up by its long name would answer with the first module sharing the
    // name, and modules named without a long name (the oscillator's effect slots) share the empty one with "iCom".
    if (!getModuleInfo(moduleIndex) || !moduleTable) return nullptr;
    return moduleTable[moduleIndex];
}

// Works in two phases. While the records are missing, the module tree itself is searched, so
// modules can be found during engage; afterwards the records are used, by long name or short name.
QV_AudioObject* QV_AudioMan::findModuleByName(const char* name) {
    if (!name) return nullptr;
    if (!moduleInfos) {
        if (!mainCircuit) return nullptr;
        // The cast returns null if the object found in the tree is not an audio object.
        return dynamic_cast<QV_AudioObject*>(mainCircuit->findByName(name));
    }
    for (int32_t i = 0; i < moduleCount; ++i) {
        const QV_ModuleInfo& record = moduleInfos[i];
        // The first record that matches in either way wins, so a short name in an earlier record
        // goes before a long name in a later one.
        if (longNameEquals(record, name) || moduleMatches(record, name, std::strlen(name))) return moduleTable[i];
    }
    return nullptr;
}

// Takes the name from the module object and not from its record. An unknown number is logged and
// gives an empty string.
std::string QV_AudioMan::getModuleName(int32_t moduleIndex) {
    if (moduleIndex < 0 || moduleIndex >= moduleCount || !moduleTable || !moduleTable[moduleIndex]) {
        QV_STD::printMessage("ALERT! QV_AudioMan::getModuleName - unknown module %d", moduleIndex);
        return {};
    }
    return moduleTable[moduleIndex]->getName();
}

// Tries the name as given and then its alias. The result is 0 when nothing matches, so a caller
// cannot tell an unknown name from source 0.
int32_t QV_AudioMan::findModSource(const char* name) {
    int32_t count = 0;
    const QV_ModSourceName* names = parameterCore ? parameterCore->getModSourceNames(&count) : nullptr;
    if (!names) {
        QV_STD::printMessage("can't not find modSource %s yet", name ? name : "");
        return 0;
    }
    if (!name) return 0;
    int32_t found = findSourceName(names, count, name);
    if (found >= 0) return found;

    char translated[40] = {};
    // Copies at most 39 characters into the zeroed buffer, so the text stays terminated. The
    // longest alias has 12 characters and fits.
    std::strncpy(translated, name, sizeof translated - 1);
    // Swaps in both directions: "ADSR1" becomes "Env1", and "Env1" becomes "ADSR1". The loop runs
    // on after a swap, which is harmless as long as no name appears in two pairs; one that did
    // could be translated twice.
    for (const auto& pair : kSourceAliases) {
        if (std::strcmp(translated, pair[0]) == 0)
            std::strcpy(translated, pair[1]);
        else if (std::strcmp(translated, pair[1]) == 0)
            std::strcpy(translated, pair[0]);
    }
    found = findSourceName(names, count, translated);
    return found >= 0 ? found : 0;
}
