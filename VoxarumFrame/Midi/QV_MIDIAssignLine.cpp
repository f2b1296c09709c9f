// One assignment line: "channel:controller=module:parameter, mode, page, type, Yes|No //comment", or "none" in
// place of module and parameter.
#include <cstring>
#include <string>

#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Product/QV_IParameterProvider.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"

namespace {

// Every "%s" of a line of at most 127 characters fits.
constexpr size_t kFieldSize = 128;
// Only the learnable modes can be read back; the page modes are never written by a person.
constexpr int kReadableModes = 8;
// A module short name has at most 7 characters, so its colon sits within the first 8.
constexpr int kColonSearch = 8;

// The first name of a 32-byte name field that may not end inside the field.
std::string firstName(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Exact, case-sensitive match; -1 when no entry fits. limit must not exceed N, and a smaller one
// hides the later entries.
template <size_t N>
int nameIndex(const QV_NameList<N>& names, const char* text, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (std::strcmp(names[size_t(i)], text) == 0) return i;
    }
    return -1;
}

// Entries outside a list read as its first entry rather than past its end.
template <size_t N>
const char* nameAt(const QV_NameList<N>& names, unsigned index) {
    return names[index < N ? index : 0];
}

}  // namespace

// Walks the parameters in id order, so the match with the lowest id wins. Null when there is no
// provider, when the module is unknown or has a negative id, or when no name fits.
QV_ParameterInfo* findParameter(QV_IParameterProvider* provider, const char* moduleName, const char* parameterName) {
    if (!provider) return nullptr;
    QV_ModuleInfo* module = provider->findModuleInfo(moduleName, std::strlen(moduleName));
    if (!module || module->moduleId < 0) return nullptr;
    const int32_t count = provider->getNumParameters();
    for (int32_t id = 0; id < count; ++id) {
        QV_ParameterInfo* info = provider->getParameterInfo(id, false);
        if (!info || info->moduleID != module->moduleId) continue;
        // The short name, then its aliases, each ended by a zero; an empty name ends the list.
        const size_t size = sizeof info->shortName;
        // A field "Cut", zero, "Cutoff", zero, zero is read at 0 (length 3), then at 4 (length 6),
        // and the zero at 11 ends it. A name that fills the whole field moves at past size, which
        // ends the loop as well.
        for (size_t at = 0; at < size && info->shortName[at];) {
            const size_t length = strnlen(info->shortName + at, size - at);
            // The lengths are compared first, so "Cut" does not match "Cutoff", and memcmp then
            // needs no terminator in the field.
            if (length == std::strlen(parameterName) && std::memcmp(info->shortName + at, parameterName, length) == 0)
                return info;
            if (!info->hasAliases) break;
            at += length + 1;
        }
    }
    return nullptr;
}

// A failing line leaves record untouched, because its fields are written after the last return of
// false. A line with "none" succeeds with parameterId -1, so its controller settings are kept
// without a target.
bool parseAssign(char* line, MidiAssignRecord& record, QV_IParameterProvider* provider) {
    int channel = 0, controller = 0, page = 0;
    char parameterText[kFieldSize] = {}, modeText[kFieldSize] = {};
    char typeText[kFieldSize] = {}, flagText[kFieldSize] = {};
    const int conversions = QV_STD::SScanfBounded(line, kFieldSize, "%d:%d=%s, %s, %d, %s, %s ", &channel, &controller,
                                                  parameterText, modeText, &page, typeText, flagText);
    if (conversions != 7) {
        // Blank lines and lines that start with "//" are dropped silently; anything else that does
        // not convert is logged.
        const std::string rest = QV_STD::trim(line, true);
        if (!rest.empty() && rest.rfind("//", 0) != 0)
            QV_STD::printMessage("Error: was not able to parse line: '%s'", line);
        return false;
    }

    int32_t parameterId = -1;
    // As signed char, bytes from 0x80 up are negative, so this catches them together with control
    // characters, a blank and an empty text. The record is still accepted, with parameterId -1.
    if (static_cast<signed char>(parameterText[0]) < '!') {
        QV_STD::printMessage("Param starts non-ascii '%s'", parameterText);
    } else if (static_cast<unsigned>(controller) <= 127) {
        // "none" has no colon and so skips the lookup. In "Osc:Vol" the colon at index 3 becomes a
        // zero, which leaves "Osc" and "Vol" as two strings in the same buffer.
        char* colon = static_cast<char*>(std::memchr(parameterText, ':', strnlen(parameterText, kColonSearch)));
        if (colon) {
            *colon = 0;
            char* name = colon + 1;
            char* blank = static_cast<char*>(std::memchr(name, ' ', strnlen(name, kColonSearch)));
            if (blank) *blank = 0;
            QV_ParameterInfo* info = findParameter(provider, parameterText, name);
            if (!info) return false;
            parameterId = info->ParamID;
        }
    }

    record.parameterId = parameterId;
    record.channel = static_cast<uint8_t>(channel);
    record.controller = static_cast<uint8_t>(controller);
    record.page = static_cast<uint8_t>(page);
    // An unknown name keeps what the caller put into the record, here and for the mode below; the
    // mode search ends after entry 7.
    const int type = nameIndex(kQV_ControllerTypeNames, typeText, int(kQV_ControllerTypeNames.size()));
    if (type >= 0) record.type = static_cast<uint8_t>(type);
    const int mode = nameIndex(kQV_AssignModeNames, modeText, kReadableModes);
    if (mode >= 0) record.mode = static_cast<uint8_t>(mode);
    record.pageBound = std::strcmp(flagText, "Yes") == 0 ? 1 : 0;
    record.fromText = 1;
    return true;
}

// The parameter goes out under its first short name, so one that was read by its alias "Cutoff"
// returns to the file as "Cut".
int writeAssign(char* line, size_t capacity, const MidiAssignRecord& record, QV_IParameterProvider* provider) {
    const char* mode = nameAt(kQV_AssignModeNames, record.mode);
    const char* type = nameAt(kQV_ControllerTypeNames, record.type);
    const char* flag = record.pageBound ? "Yes" : "No";
    QV_ParameterInfo* parameter =
        record.parameterId >= 0 && provider ? provider->getParameterInfo(record.parameterId, false) : nullptr;
    QV_ModuleInfo* module = parameter ? provider->getModuleInfo(parameter->moduleID) : nullptr;
    // Reached for a negative id, a missing provider, or a parameter or module the provider does
    // not return. The id itself is not written, so the line reads back with parameterId -1.
    if (!parameter || !module) {
        return QV_STD::snprintf(line, capacity, "%d:%d=none, %s, %d, %s, %s //no parameter\n", record.channel,
                                record.controller, mode, record.page, type, flag);
    }
    const std::string moduleShort = firstName(module->shortName, sizeof module->shortName);
    const std::string moduleLong = firstName(module->longName, sizeof module->longName);
    const std::string parameterShort = firstName(parameter->shortName, sizeof parameter->shortName);
    const std::string parameterLong = firstName(parameter->longName, sizeof parameter->longName);
    return QV_STD::snprintf(line, capacity, "%d:%d=%s:%s, %s, %d, %s, %s //%s:%s\n", record.channel, record.controller,
                            moduleShort.c_str(), parameterShort.c_str(), mode, record.page, type, flag,
                            moduleLong.c_str(), parameterLong.c_str());
}
