/*
 * Resolves dotted script paths at run time into reads, writes and method calls on module
 * parameters. Each call splits its path into the shared pathBuffer, takes the module from
 * component 0 and the parameter from component 1, and then lets the record's style decide: plain
 * values go through the core, while binary parameters hand the path to their module. Reads that
 * name no module or parameter end in readModulator. The next split overwrites the buffer, so its
 * components hold only within one call.
 */
#include "VoxarumFrame/Parameters/QV_ParamKeyWords.h"

#include <cstring>

#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/PatchState/QV_PatchStateCore.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/PatchState/QV_StatePendingMark.h"
#include "VoxarumFrame/Base/QV_StandardOutput.h"

namespace {

constexpr uint32_t kDefaultFirstFlagged = 0x100000;
constexpr int32_t kParameterZero = 0;
constexpr int32_t kNotFound = -1;

bool hasNumericStyle(int32_t style) {
    using namespace QV_ParamStyle;
    return QV_ParamStyle::isPlainValue(style);
}

}  // namespace

ParamKeyWords::ParamKeyWords(QV_PatchStateCore* coreArg, QV_ParameterCoreHost* hostArg)
    : core(coreArg), host(hostArg) {}

int32_t ParamKeyWords::getReadPosition() { return core->getReadPosition(); }

void ParamKeyWords::setReadPosition(int32_t position) { core->setReadPosition(position); }

int32_t ParamKeyWords::splitPath(const char* path) {
    // The copy below writes no terminators, so this clearing ends every component; components the
    // path lacks read as empty strings.
    memset(pathBuffer, 0, sizeof pathBuffer);
    int32_t component = 0;
    int32_t length = 0;
    int32_t dots = 0;
    for (const char* c = path; *c; ++c)
        if (*c == '.') ++dots;
    if (dots > kPathComponents - 1)
        QV_STD::printMessage("Eeeek, more than 7 dots in an Object. That doesn't work here/n");
    for (const char* c = path; *c; ++c) {
        // Past the last component the dots stay in its text.
        if (*c == '.' && component < kPathComponents - 1) {
            ++component;
            length = 0;
            continue;
        }
        // Characters beyond the slot are dropped, which keeps its last byte zero.
        if (length < kComponentLength - 1) pathBuffer[component][length++] = *c;
    }
    // "LFO1.Rate" gives 2; an empty path still gives 1, with an empty first component.
    return component + 1;
}

int32_t ParamKeyWords::findParameter(int32_t moduleId, const char* text) {
    int32_t number = 0;
    // "Parameter12" is taken as table id 12 whatever the module, provided the table has more than
    // 12 entries. Negative numbers and text without a number fall through to the lookup by name.
    if (strncmp(text, "Parameter", 9) == 0 && QV_STD::SScanf(text + 9, "%d", &number) == 1) {
        if (number == 0) return kParameterZero;
        if (number > 0) return number < core->stateParameterCount() ? number : kNotFound;
    }
    // Id 0 from the name lookup counts as not found, so kParameterZero can only come from a
    // written "Parameter0".
    int32_t id = core->findParameterInModule(moduleId, text);
    return id > 0 ? id : kNotFound;
}

QV_AudioObject* ParamKeyWords::binaryOwner(const QV_ParameterInfo& record, int32_t moduleId) {
    return QV_ParamStyle::isBinary(record.style) ? host->getModuleById(moduleId) : nullptr;
}

// For a module whose parameters start at 40, id 43 becomes 3.
int32_t ParamKeyWords::localIndex(int32_t id, QV_AudioObject* module) {
    return module ? id - module->getParameterOffset() : id;
}

// Fails only for an unknown source name in a two-component "Modulator" path; other paths that
// match nothing read as 1 and succeed.
bool ParamKeyWords::readModulator(int32_t count, float* value) {
    if (strcmp(pathBuffer[0], "Modulator") != 0 || count < 2) {
        *value = 1;
        return true;
    }
    if (strcmp(pathBuffer[1], "count") == 0) {
        *value = static_cast<float>(core->sourceCount());
        return true;
    }
    if (count != 2) {
        *value = 1;
        return true;
    }
    for (int32_t i = 0; i < core->sourceCount(); ++i) {
        // The component ends inside the compared length, so this is an exact match and not a
        // prefix match.
        if (strncmp(core->sourceName(i), pathBuffer[1], kComponentLength) == 0) {
            *value = static_cast<float>(i);
            return true;
        }
    }
    QV_STD::printToStandardOutput("ERROR: No Modulator with that name: %s\n", pathBuffer[1]);
    return false;
}

bool ParamKeyWords::readObjectValue(const char* path, float* value) {
    int32_t count = splitPath(path);
    int32_t moduleId = core->findModuleId(pathBuffer[0]);
    if (moduleId < 0 || count < 2) return readModulator(count, value);
    QV_AudioObject* module = host->getModuleById(moduleId);
    if (strcmp(pathBuffer[1], "id") == 0) {
        *value = static_cast<float>(moduleId);
        return true;
    }
    if (strcmp(pathBuffer[1], "NumParameters") == 0) {
        *value = module ? static_cast<float>(module->numParameters) : 0;
        return true;
    }
    int32_t id = findParameter(moduleId, pathBuffer[1]);
    if (id == kParameterZero) return false;
    // After the message the read still goes on: unless component 0 is "Modulator", the script gets
    // 1 and success.
    if (id == kNotFound) {
        QV_STD::printToStandardOutput("Couldn't find ParameterID");
        return readModulator(count, value);
    }
    const QV_ParameterInfo& record = core->stateTable()[id];
    bool binary = QV_ParamStyle::isBinary(record.style);
    if (count >= 3) {
        const char* property = pathBuffer[2];
        if (strcmp(property, "id") == 0) {
            *value = static_cast<float>(id);
            return true;
        }
        if (strcmp(property, "type") == 0) {
            *value = static_cast<float>(record.style & 0xFF);
            return true;
        }
        // "id" and "type" are answered above for every style, so a module's own path handling
        // never sees them from here; "min", "max" and "isModSource" below serve non-binary
        // parameters only.
        if (binary) {
            if (module && module->readPath(localIndex(id, module), components(), count, value)) return true;
            return readModulator(count, value);
        }
        if (strcmp(property, "min") == 0) {
            *value = record.minValue;
            return true;
        }
        if (strcmp(property, "max") == 0) {
            *value = record.maxValue;
            return true;
        }
        if (strcmp(property, "isModSource") == 0) {
            bool source = (record.flags & QV_ParamFlag::k_modSource) && !(record.flags & kDefaultFirstFlagged);
            *value = source ? 1.0f : 0.0f;
            return true;
        }
        return readModulator(count, value);
    }
    if (hasNumericStyle(record.style)) *value = core->stateValue(id);
    else if (binary && module) module->readPath(localIndex(id, module), components(), count, value);
    else *value = 0;
    return true;
}

// The result does not tell whether a value was stored: an unknown module, an unknown parameter and
// a refused property write all return true. False is returned for "Parameter0" and for a
// two-component write to a style that holds no plain value.
bool ParamKeyWords::writeObjectValue(const char* path, float value) {
    int32_t count = splitPath(path);
    int32_t moduleId = core->findModuleId(pathBuffer[0]);
    if (moduleId < 0) return true;
    int32_t id = count >= 2 ? findParameter(moduleId, pathBuffer[1]) : kNotFound;
    if (id == kParameterZero) return false;
    if (id == kNotFound) {
        QV_STD::printToStandardOutput("ERROR: Can't find writable Parameter %s in Module %s\n", pathBuffer[1],
                                      pathBuffer[0]);
        return true;
    }
    QV_ParameterInfo& record = core->stateTable()[id];
    if (count >= 3) {
        // Only binary parameters get a module here, so a path such as "OSC1.Rate.min" on a plain
        // parameter ends in the error message.
        QV_AudioObject* module = binaryOwner(record, moduleId);
        if (module && module->writePath(localIndex(id, module), components(), count, value)) {
            QV_setStatePending(record, false);
        } else {
            QV_STD::printToStandardOutput("ERROR: Can't write to %s.%s.%s\n", pathBuffer[0], pathBuffer[1],
                                          pathBuffer[2]);
        }
        return true;
    }
    using namespace QV_ParamStyle;
    // For the integer style 2.9 is stored as 2 and -2.9 as -2.
    if (QV_ParamStyle::isPlainValue(record.style)) {
        // Scripts cut integers towards zero, unlike the rounding of an ordinary set.
        float written = record.style == k_integer ? static_cast<float>(static_cast<int32_t>(value)) : value;
        QV_setStatePending(record, false);
        core->applyStateValue(id, written);
        return true;
    }
    QV_STD::printToStandardOutput("ERROR: Can't write numerical value to  %s.%s\n", pathBuffer[0], pathBuffer[1]);
    return false;
}

bool ParamKeyWords::callObjectMethod(const char* path, void* arguments) {
    // Names without a dot go to the base class; dotted ones need at least three components, so two
    // end in the messages below.
    if (!strchr(path, '.')) return KeyWordMan::callObjectMethod(path, arguments);
    int32_t count = splitPath(path);
    int32_t moduleId = core->findModuleId(pathBuffer[0]);
    if (count >= 3 && moduleId >= 0) {
        int32_t id = findParameter(moduleId, pathBuffer[1]);
        if (id == kNotFound || id == kParameterZero) {
            QV_STD::printToStandardOutput("ERROR: Can't find method for %s in Module %s\n", pathBuffer[1],
                                          pathBuffer[0]);
            return false;
        }
        QV_ParameterInfo& record = core->stateTable()[id];
        QV_AudioObject* module = binaryOwner(record, moduleId);
        // The pending mark is cleared only once the module has accepted the call.
        if (module && module->callPathMethod(localIndex(id, module), components(), count, arguments)) {
            QV_setStatePending(record, false);
            return true;
        }
    }
    QV_STD::printToStandardOutput("ERROR: No method for %s.%s.%s\n", pathBuffer[0], pathBuffer[1], pathBuffer[2]);
    QV_STD::printToStandardOutput("ERROR: No method for %s.%s\n", pathBuffer[0], pathBuffer[1]);
    return false;
}
