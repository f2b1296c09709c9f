// Parameter lines of a patch text and the directive lines of trusted texts.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "VoxarumFrame/Product/QV_HostCodes.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/PatchState/QV_PatchTextReader.h"
#include "VoxarumFrame/PatchState/QV_PatchTextReaderLoad.h"
#include "VoxarumFrame/PresetFiles/QV_PresetAdapter.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/PatchState/QV_StatePendingMark.h"

namespace {

// The shortName field holds the main name and, when hasAliases is set, further names packed behind
// its terminator, with an empty name or the field's end closing the list. With "Vol\0Gain\0\0" the
// alias scan starts at offset 4, finds "Gain" of length 4, and would stop at offset 9 on the empty
// name.
bool hasName(const QV_ParameterInfo& record, const char* name) {
    if (strncmp(record.shortName, name, sizeof record.shortName) == 0) return true;
    if (!record.hasAliases) return false;
    size_t offset = strnlen(record.shortName, sizeof record.shortName) + 1;
    while (offset < sizeof record.shortName && record.shortName[offset] != '\0') {
        size_t length = strnlen(record.shortName + offset, sizeof record.shortName - offset);
        // An alias that reaches the field's end without a terminator is not compared, because
        // strcmp would read past the field.
        if (offset + length < sizeof record.shortName && strcmp(record.shortName + offset, name) == 0) return true;
        offset += length + 1;
    }
    return false;
}

// Ties a directive name to the debugCommand kind it sends and to the words it accepts.
struct Directive {
    const char* name;
    int32_t kind;
    const char* values[5];  // value i gives i (or the numbers below); null ends the list
    // The number at the matched word's index is what gets sent: "AVX2" is word 3 and sends 7.
    int32_t numbers[5];
};

// Rows with fewer than five words are filled up with null pointers, which end their lists. The
// instruction set row uses all five places, so the search also needs its bound of 5.
constexpr Directive kDirectives[] = {
    {"!INSTRUCTION_SET", 9, {"SKALAR", "SSE4.2", "AVX", "AVX2", "AVX512F"}, {0, 5, 6, 7, 8}},
    {"!EDITOR", 0, {"YES"}, {1}},
    {"!DEBUG_SOME_MIDI_NOTE_CASES", 5, {"YES"}, {1}},
    {"!PRINT_PUBLIC_PARAMS", 2, {"YES"}, {1}},
    {"!PRINT_BINARY_STATE", 3, {"YES"}, {1}},
    {"!SMOOTH_MIDI_CTRLS", 4, {"OFF", "LIGHT", "SMOOTH"}, {0, 1, 2}},
};

}  // namespace

// Searches the module's own slice of the state table by name or alias and returns the table index,
// or -1 when the slice is empty, out of range or lacks the name.
int32_t QV_PatchTextReader::findInModule(Load& load, QV_AudioObject* module, const char* name) {
    int32_t first = module->getParameterOffset();
    int32_t count = module->getNumParameters(0);
    int32_t total = core->stateParameterCount();
    QV_ParameterInfo* table = core->stateTable();
    if (!table || count <= 0 || first < 0 || first >= total) return -1;
    // The slice is cut at the table's end so that no index formed below can pass it.
    count = std::min(count, total - first);
    // Texts are written in table order, so the parameter after the last one found is nearly always the next.
    int32_t start = load.lastFound + 1;
    // When the last hit was in another module, or was this module's last parameter, the search
    // begins at the module's first one.
    if (start < first || start >= first + count) start = first;
    for (int32_t n = 0; n < count; ++n) {
        // The scan wraps round, so lines out of table order are still found. With first 10, count
        // 4 and start 12 it visits 12, 13, 10, 11.
        int32_t id = first + (start - first + n) % count;
        if (hasName(table[id], name)) return id;
    }
    return -1;
}

// Decides whether a known parameter may be changed by the text in the current load mode;
// applyParameterLine asks this before it reads the value.
bool QV_PatchTextReader::lineApplies(Load& load, const QV_ParameterInfo& record) {
    constexpr uint32_t kProtected = QV_ParamFlag::k_locked | QV_ParamFlag::k_instanceSetting;
    // Locked parameters and instance settings take a value in a project restore and keep their
    // present one in the other modes.
    if ((record.flags & kProtected) && load.mode != kProjectRestore) return false;
    if ((record.flags2 & QV_ParamFlag2::k_skipInModulePreset) && load.selectedModule > 0) return false;
    if (record.flags & load.skipMask) return false;
    // The meter test compares the whole style word, while the range test looks at the low byte,
    // the part that applyParameterLine switches on.
    return record.style != QV_ParamStyle::k_meter && (record.style & 0xFF) <= 5;
}

// Resolves the name inside the current module and passes the value to the handler for the
// parameter's style. Lines that come before a module is current, and names the module does not
// have, are offered to applyDirective instead. The value must be writable, since applyBinary cuts
// it in place.
void QV_PatchTextReader::applyParameterLine(Load& load, const char* name, char* value) {
    int32_t moduleId = core->currentModuleId();
    if (moduleId < 0) return applyDirective(name, value);
    if (load.renameParameters && load.adapter) {
        // The adapter sees the value as well as the name; a null answer keeps the name from the
        // text.
        const char* renamed = load.adapter->renameParameter(name, value);
        if (renamed) name = renamed;
    }
    QV_AudioObject* module = host->getModuleById(moduleId);
    int32_t id = module ? findInModule(load, module, name) : -1;
    if (id < 0) return applyDirective(name, value);
    // Stored before lineApplies, so a line that is skipped still moves the search start forward.
    load.lastFound = id;
    QV_ParameterInfo& record = core->stateTable()[id];
    // The mark is cleared even when lineApplies then rejects the line.
    QV_setStatePending(record, false);
    if (!lineApplies(load, record)) return;

    switch (record.style & 0xFF) {
        case QV_ParamStyle::k_integer: applyInteger(load, id, value); break;
        case QV_ParamStyle::k_float:
        case QV_ParamStyle::k_xy: {
            // Stays 0 if the scan stores nothing, and that 0 is then set like a number that was
            // read.
            float number = 0;
            QV_STD::SScanf(value, "%f", &number);
            setValue(load, id, number);
            break;
        }
        case QV_ParamStyle::k_binary: applyBinary(load, id, name, value); break;
        case QV_ParamStyle::k_target: applyTarget(load, id, value); break;
        default: break;
    }
}

// Accepts a quoted value name or a plain number. Plain numbers of source parameters are positions
// in the text's own source table and are translated to the current table first; quoted names skip
// that translation.
void QV_PatchTextReader::applyInteger(Load& load, int32_t id, const char* value) {
    const QV_ParameterInfo& record = core->stateTable()[id];
    int32_t number = 0;
    if (value[0] == '\'') {
        const char* begin = value + 1;
        const char* close = strchr(begin, '\'');
        // Without a closing quote the rest of the value is taken as the name.
        std::string text(begin, close ? size_t(close - begin) : strlen(begin));
        const QV_ValueName* list = nullptr;
        int32_t count = host->getParameterValueStrings(id, &list);
        for (int32_t i = 0; list && i < count; ++i) {
            // The size test rejects a text that matches an entry merely over the compared length.
            if (strncmp(list[i], text.c_str(), sizeof(QV_ValueName)) == 0 && text.size() < sizeof(QV_ValueName)) {
                // Entry 0 stands for minValue: with a minimum of 1, the third name (i = 2) gives
                // 3. A name that is not in the list leaves number at 0.
                number = int32_t(record.minValue) + i;
                break;
            }
        }
    } else {
        QV_STD::SScanf(value, "%d", &number);
        if (record.flags & QV_ParamFlag::k_modSource) {
            int32_t mapped = int32_t(load.sourceMap.size());
            if (number >= 0 && number < mapped) {
                number = load.sourceMap[size_t(number)];
            } else if (number > mapped) {
                // A source the text's table did not list lies past its end: move it past the current table's.
                // Counted in 64 bits: a number near the top of the range must not overflow on the way.
                const int64_t shifted = int64_t(number) - mapped + core->sourceCount();
                // With 10 mapped sources, 15 current ones and a number of 12, shifted is 17. If
                // that exceeds the parameter's maximum, the value falls back to 0.
                if (double(shifted) > double(record.maxValue)) {
                    number = 0;
                } else {
                    number = int32_t(shifted);
                    QV_STD::printMessage("Param %s can exceed number of ModSources", record.longName);
                }
            }
        }
        if (record.flags & QV_ParamFlag::k_compactSourceList) {
            if (number >= 0 && number < int32_t(load.compactMap.size())) {
                number = load.compactMap[size_t(number)];
            } else {
                // A position outside the compact map has no counterpart here, so the parameter is
                // set to 0.
                setValue(load, id, 0);
                return;
            }
        }
    }
    // The core module's Revision value is also kept for the load itself, if it is above 100, and
    // is then set like the others.
    if (number > 100 && strcmp(record.longName, "Revision") == 0 &&
        core->currentModuleId() == core->coreModuleId()) {
        load.revision = number;
        load.revisionRead = true;
        loadedRevision = number;
        outDtd = number >= kOutputRevision ? 1.0f : 0.0f;
    }
    setValue(load, id, float(number));
}

// Takes either quoted text, for parameters flagged k_namedValue, or the number of a chunk in the
// load's binary block. On failure the parameter keeps its data.
void QV_PatchTextReader::applyBinary(Load& load, int32_t id, const char* name, char* value) {
    const QV_ParameterInfo& record = core->stateTable()[id];
    int32_t capacity = int32_t(record.maxValue);
    size_t valueLength = strlen(value);
    // Three characters are the least that hold two quotes and some text.
    if ((record.flags & QV_ParamFlag::k_namedValue) && (value[0] == '\'' || value[0] == '"') && valueLength >= 3) {
        value[valueLength - 1] = '\0';
        const char* text = value + 1;
        int32_t characters = int32_t(strlen(text));
        QV_STD::printMessage("k_VariableList '%s' - %d", text, characters + 2);
        // The terminator is part of the stored data: 'abc' has 3 characters, is applied as 4 bytes
        // and needs a capacity of 4.
        if (characters + 1 <= capacity) core->applyStateComplex(id, text, characters + 1);
        return;
    }
    char* end = nullptr;
    long scanned = strtol(value, &end, 10);
    // A long may be wider than 32 bits, so a number that does not fit becomes -1 and is not looked
    // up, instead of being cut to some other chunk's number.
    int32_t chunk = scanned >= INT32_MIN && scanned <= INT32_MAX ? int32_t(scanned) : -1;
    if (end == value) {
        chunk = -1;
        QV_STD::printMessage("CHUNK INDEX UNDEFINED - '%s'", name);
    }
    int32_t chunkLength = 0;
    uint8_t* data = nullptr;
    if (load.binaryBlock && chunk >= 0)
        data = QV_PatchState::findBinaryChunk(load.binaryBlock, chunk, &chunkLength,
                                              (record.flags & QV_ParamFlag::k_rawBytes) != 0, load.binarySize);
    // A chunk longer than the parameter holds, or empty, cannot be its data.
    if (!data || chunkLength <= 0 || chunkLength > capacity) {
        QV_AudioObject* module = host->getModuleById(record.moduleID);
        QV_STD::printMessage("CHUNK IS NULL - %s %s\n", module ? module->getName() : "", record.longName);
        return;
    }
    core->applyStateComplex(id, data, chunkLength);
}

// The text names the target as module and parameter, and the target's ParamID is what gets stored.
// A target that cannot be resolved leaves the parameter unchanged.
void QV_PatchTextReader::applyTarget(Load& load, int32_t id, const char* value) {
    constexpr int32_t kCapacity = 256;
    char module[kCapacity];
    char parameter[kCapacity];
    bool split = QV_splitModuleParameter(value, module, parameter, kCapacity);
    const char* before = split ? module : value;
    // Both "none" alone and "none:assigned", the form the writer produces, clear the target to -1.
    if (value[0] == 'n' && strcmp(before, "none") == 0) {
        if (load.mode == kModulePreset) core->setParamDirect(id, -1);
        else core->applyStateValue(id, -1);
        // This path does not go through setValue, so the host is told even if the target was
        // already -1.
        host->callHost(QV_HostCode::k_parameterChanged, id);
        return;
    }
    if (!split) return;
    int32_t target = host->findParameterId(module, parameter);
    if (target < 0 || target >= core->stateParameterCount()) return;
    setValue(load, id, float(core->stateTable()[target].ParamID));
}

// Changes the parameter and tells the host, but does neither when the value is equal already. NaN
// on either side counts as a change.
void QV_PatchTextReader::setValue(Load& load, int32_t id, float value) {
    float current = core->stateValue(id);
    if (value == current && !std::isnan(value) && !std::isnan(current)) return;
    if (load.mode == kModulePreset) core->setParamDirect(id, value);
    else core->applyStateValue(id, value);
    host->callHost(QV_HostCode::k_parameterChanged, id);
}

// Runs when readerOption is set and the name starts with '!'; other unresolved lines end here
// without effect.
void QV_PatchTextReader::applyDirective(const char* name, const char* value) {
    if (!readerOption || name[0] != '!') return;
    if (strcmp(name, "!EDITOR_WIDTH") == 0 || strcmp(name, "!EDITOR_HEIGHT") == 0) {
        // A value that is not a number is ignored; it must not end the load.
        char* end = nullptr;
        long number = strtol(value, &end, 10);
        // Trailing characters make the value invalid, so "800px" is dropped. name[8] is the letter
        // after "!EDITOR_", which tells width from height.
        if (end != value && *end == '\0' && number >= INT32_MIN && number <= INT32_MAX)
            host->debugCommand(name[8] == 'W' ? 7 : 8, int32_t(number));
        return;
    }
    if (strcmp(name, "!MIDI_LATENCY_OFFSET") == 0) {
        // "NO" sends 1 and any other value sends 0.
        host->debugCommand(6, strcmp(value, "NO") == 0 ? 1 : 0);
        return;
    }
    for (const Directive& directive : kDirectives) {
        if (strcmp(name, directive.name) != 0) continue;
        for (int32_t i = 0; i < 5 && directive.values[i]; ++i) {
            if (strcmp(value, directive.values[i]) == 0) {
                host->debugCommand(directive.kind, directive.numbers[i]);
                return;
            }
        }
        // An unknown word sends no command for any row; the instruction set row also prints the
        // accepted words.
        if (directive.kind == 9)
            QV_STD::printMessage("'%s' is not a known Intel instruction set. (SKALAR|SSE4.2|AVX|AVX2|AVX512F)", value);
        return;
    }
}
