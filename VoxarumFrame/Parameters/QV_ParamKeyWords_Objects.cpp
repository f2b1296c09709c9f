// Object paths of patch scripts resolved to accessors once, at compile time.
#include <cstring>
#include <string>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Objects/QV_ObjectProperties.h"
#include "VoxarumFrame/Parameters/QV_ParamKeyWords.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/PatchState/QV_PatchStateCore.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr int32_t kMaxArray = 256;
// Also the size of the id arrays below, which findObject copies whole into the accessors'
// moduleIds, so those need room for eight ids.
constexpr int32_t kMaxModules = 8;
constexpr int32_t kNameCapacity = 80;

bool endsWithAt(const char* text) {
    size_t length = strlen(text);
    return length > 0 && text[length - 1] == '@';
}

std::string withoutAt(const char* text) {
    std::string name(text);
    if (!name.empty() && name.back() == '@') name.pop_back();
    return name;
}

// Type, id, module id and modulation-source attributes are whole numbers for any parameter; other
// attributes follow the style of the record passed in, which speaks for the whole array when a
// path names several.
bool integerKind(int32_t attribute, const QV_ParameterInfo& first) {
    using namespace QV_PathAttribute;
    if (attribute == kType || attribute == kId || attribute == kModuleId || attribute == kModSource) return true;
    return QV_ParamStyle::isWholeNumber(first.style);
}

}  // namespace

// Unlike splitPath, this refuses an over-long name, and text after surplus dots replaces the last
// component: "a.b.c.d.e.f.g.h.i" returns 8 with "i" in the last slot. A return of 0 leaves partial
// text in the buffer, so callers check the count first.
int32_t ParamKeyWords::splitObjectPath(const char* path) {
    memset(pathBuffer, 0, sizeof pathBuffer);
    int32_t component = 0;
    int32_t length = 0;
    bool warned = false;
    for (const char* c = path; *c; ++c) {
        if (*c == '.') {
            if (component == kPathComponents - 1) {
                if (!warned) QV_STD::printMessage("Eeeek, more than 7 dots in an Object. That doesn't work here/n");
                warned = true;
            } else {
                ++component;
            }
            // The last slot may still hold longer text from before a surplus dot, whose tail would
            // otherwise remain behind the new name.
            memset(pathBuffer[component], 0, kComponentLength);
            length = 0;
            continue;
        }
        // A name longer than its slot cannot be any engine name; cutting it could make it match another.
        if (length >= kComponentLength - 1) return 0;
        pathBuffer[component][length++] = *c;
    }
    return component + 1;
}

int32_t ParamKeyWords::moduleList(int32_t* ids) {
    const char* first = pathBuffer[0];
    if (endsWithAt(first)) {
        QV_STD::printMessage("found Object Array: %s\n", first);
        if (strcmp(first, "Module@") == 0) {
            // -1 marks a module chosen at run time. No other branch stores a negative id, so
            // callers recognise the case by ids[0] alone.
            ids[0] = -1;
            return 1;
        }
        std::string base = withoutAt(first);
        int32_t count = 0;
        for (int32_t n = 1; n <= kMaxModules; ++n) {
            int32_t id = core->findModuleId((base + std::to_string(n)).c_str());
            // The numbers must run without a gap: with LFO1, LFO2 and LFO4 present, "LFO@" gives
            // two ids.
            if (id <= 0) break;
            ids[count++] = id;
        }
        return count;
    }
    int32_t id = core->findModuleId(first);
    if (id < 0) return 0;
    ids[0] = id;
    return 1;
}

// The format is only compared as text to choose one of three patterns; it is never passed to
// snprintf. With "Osc", "Level" and n = 3 they give "Osc3 Level", "Osc Level3" and "Osc3", the
// last for every other format and without the second name.
int32_t ParamKeyWords::scanArray(int32_t moduleId, const char* format, const char* first, const char* second,
                                 int32_t* stride) {
    int32_t count = 0;
    int32_t firstId = 0;
    *stride = 0;
    for (int32_t n = 1; n <= kMaxArray; ++n) {
        char name[kNameCapacity];
        // The number goes where the format's %d stands; the two names fill its %s fields in order.
        if (strstr(format, "%s%d %s"))
            QV_STD::snprintf(name, sizeof name, "%s%d %s", first, n, second);
        else if (strstr(format, "%s %s%d"))
            QV_STD::snprintf(name, sizeof name, "%s %s%d", first, second, n);
        else
            QV_STD::snprintf(name, sizeof name, "%s%d", first, n);
        int32_t id = core->findParameterInModule(moduleId, name);
        if (id <= 0) break;
        if (count == 0) firstId = id;
        // Ids 40, 43 and 46 give a stride of 3. The first two matches fix it, later ones only
        // raise the count, and a single match leaves 0.
        if (count == 1) *stride = id - firstId;
        ++count;
    }
    return count;
}

// The number of components chooses the reading: two give a module word or a parameter's value,
// three add an attribute or the second half of a parameter name, four give both halves and an
// attribute. Every accessor passes through keepObject before it is returned; after a null result
// nothing has been registered.
QVM_ObjectProperty* ParamKeyWords::findObject(const char* path) {
    int32_t count = splitObjectPath(path);
    if (count < 2) return nullptr;
    const char* c1 = pathBuffer[1];

    if (strcmp(pathBuffer[0], "Global") == 0) {
        QVM_ObjectProperty* property = nullptr;
        if (strcmp(c1, "numModules") == 0) {
            property = new QV_GlobalProperty(QV_GlobalProperty::kNumModules, core, host);
        } else if (strcmp(c1, "numParameters") == 0) {
            property = new QV_GlobalProperty(QV_GlobalProperty::kNumParameters, core, host);
        } else if (strcmp(c1, "Parameter@") == 0) {
            if (core->stateParameterCount() <= 0) return nullptr;
            int32_t attribute = QV_PathAttribute::kValue;
            if (count == 3) {
                attribute = QV_PathAttribute::fromWord(pathBuffer[2]);
                if (attribute < 0) return nullptr;
            }
            auto* table = new QV_ParamProperty(core);
            table->wholeTable = 1;
            table->count = core->stateParameterCount();
            table->stride = 1;
            table->attribute = attribute;
            table->valueKind = count == 3 ? integerKind(attribute, core->stateTable()[0]) : 0;
            property = table;
        }
        if (property) {
            keepObject(property);
            return property;
        }
    }

    int32_t ids[kMaxModules] = {};
    int32_t moduleCount = moduleList(ids);
    if (moduleCount == 0) return nullptr;
    bool anyModule = ids[0] == -1;
    bool anyParameter = strcmp(c1, "Parameter@") == 0;

    int32_t attribute = QV_PathAttribute::kValue;
    bool subParameter = false;
    if (count == 2) {
        // Checked before parameter names, so a two-component path cannot reach a parameter called
        // "active", "id" or "numParameters". These words also work on module arrays and "Module@".
        int32_t kind = strcmp(c1, "active") == 0 ? QV_AnyModuleProperty::kActive
                     : strcmp(c1, "id") == 0     ? QV_AnyModuleProperty::kId
                     : strcmp(c1, "numParameters") == 0 ? QV_AnyModuleProperty::kNumParameters
                                                        : -1;
        if (kind >= 0) {
            auto* property = new QV_AnyModuleProperty(core, host);
            property->kind = kind;
            property->moduleCount = moduleCount;
            memcpy(property->moduleIds, ids, sizeof ids);
            keepObject(property);
            return property;
        }
    } else if (count == 4) {
        QV_STD::printMessage("woah, numStrings == 4\n");
        if (anyModule || anyParameter) {
            QV_STD::printMessage("Cannot directly access parameters of Module[] or Parameter[]/n");
            return nullptr;
        }
        // The second and third components form one parameter name, and the fourth must be an
        // attribute word.
        subParameter = true;
        attribute = QV_PathAttribute::fromWord(pathBuffer[3]);
        if (attribute < 0) return nullptr;  // no defined reading for an unknown attribute word
    } else {
        QV_STD::printMessage("woah, numStrings = %d\n", count);
        attribute = QV_PathAttribute::fromWord(pathBuffer[2]);
        // A known attribute word wins over a sub-parameter of the same name. An unknown third word
        // is taken as the second half of the name, so "OSC1.Env.Rate" reads the value of "Env
        // Rate"; "Parameter@" has no such halves and is refused.
        if (attribute < 0) {
            if (count == 3 && anyParameter) return nullptr;
            if (count == 3) {
                subParameter = true;
                attribute = QV_PathAttribute::kValue;
            } else if (anyParameter) {
                attribute = QV_PathAttribute::kValue;
            } else {
                return nullptr;  // no defined reading for an unknown attribute word
            }
        }
    }

    if (anyParameter) {
        auto* property = new QV_AnyParamProperty(core, host);
        property->attribute = attribute;
        property->moduleCount = moduleCount;
        memcpy(property->moduleIds, ids, sizeof ids);
        using namespace QV_PathAttribute;
        // The parameter is not known until run time, so no record's style can be consulted as
        // integerKind does; the attribute alone decides.
        property->valueKind = attribute == kValue || attribute == kMin || attribute == kMax ? 0 : 1;
        keepObject(property);
        return property;
    }
    // Tested after "Parameter@", so "Module@.Parameter@" stays possible and only a named parameter
    // of an undetermined module is refused, as its id cannot be looked up yet.
    if (anyModule) {
        QV_STD::printMessage("Cannot directly access parameters of Module[]/n");
        return nullptr;
    }
    return parameterProperty(path, count, attribute, subParameter, ids, moduleCount);
}

// Counts and strides are measured in the first module and stored once for all modules, so the
// modules of an array need the same parameter layout; only the first element's id is looked up in
// each.
QVM_ObjectProperty* ParamKeyWords::parameterProperty(const char* path, int32_t, int32_t attribute, bool subParameter,
                                                     const int32_t* ids, int32_t moduleCount) {
    int32_t count = 0;
    int32_t stride = 0;
    int32_t count2 = 0;
    int32_t stride2 = 0;
    char firstName[kNameCapacity] = {};
    if (subParameter) {
        QV_STD::printMessage("%s must be subparametized\n", path);
        bool parameterArray = endsWithAt(pathBuffer[1]);
        bool subArray = endsWithAt(pathBuffer[2]);
        std::string p = withoutAt(pathBuffer[1]);
        std::string s = withoutAt(pathBuffer[2]);
        if (parameterArray && subArray) {
            // Each scan varies one number and holds the other at 1. For "Env@.Level@" with Env1 to
            // Env3, each having Level1 to Level4, count is 3 and count2 is 4, starting from "Env1
            // Level1".
            count = scanArray(ids[0], "%s%d %s", p.c_str(), (s + "1").c_str(), &stride);
            count2 = scanArray(ids[0], "%s %s%d", (p + "1").c_str(), s.c_str(), &stride2);
            QV_STD::snprintf(firstName, sizeof firstName, "%s1 %s1", p.c_str(), s.c_str());
        } else if (parameterArray) {
            count = scanArray(ids[0], "%s%d %s", p.c_str(), s.c_str(), &stride);
            QV_STD::snprintf(firstName, sizeof firstName, "%s1 %s", p.c_str(), s.c_str());
        } else if (subArray) {
            count2 = scanArray(ids[0], "%s %s%d", p.c_str(), s.c_str(), &stride2);
            // There is just one outer element, but it has to count as 1 or the empty check below
            // would refuse the path.
            count = count2 > 0 ? 1 : 0;
            QV_STD::snprintf(firstName, sizeof firstName, "%s %s1", p.c_str(), s.c_str());
        } else {
            QV_STD::snprintf(firstName, sizeof firstName, "%s %s", p.c_str(), s.c_str());
            count = core->findParameterInModule(ids[0], firstName) >= 0 ? 1 : 0;
        }
    } else if (endsWithAt(pathBuffer[1])) {
        QV_STD::printMessage("found Object Param Array: %s\n", pathBuffer[1]);
        std::string p = withoutAt(pathBuffer[1]);
        count = scanArray(ids[0], "%s%d", p.c_str(), "", &stride);
        QV_STD::snprintf(firstName, sizeof firstName, "%s1", p.c_str());
    } else {
        QV_STD::snprintf(firstName, sizeof firstName, "%s", pathBuffer[1]);
        count = core->findParameterInModule(ids[0], firstName) >= 0 ? 1 : 0;
    }
    if (count == 0) return nullptr;
    QV_STD::printMessage("found %d x %s, striding %d [%d x %d], in %d * %s\n", count, firstName, stride, count2,
                         stride2, moduleCount, pathBuffer[0]);

    auto* property = new QV_ParamProperty(core);
    property->attribute = attribute;
    property->moduleCount = moduleCount;
    property->count = count;
    property->stride = stride;
    property->count2 = count2;
    property->stride2 = stride2;
    for (int32_t m = 0; m < moduleCount; ++m) {
        int32_t id = core->findParameterInModule(ids[m], firstName);
        // A module of the array without the parameter would leave its address undefined: refuse the path.
        if (id < 0 || id >= core->stateParameterCount()) {
            // Not yet given to keepObject, so it has to be freed here.
            delete property;
            return nullptr;
        }
        property->firstIds[m] = id;
    }
    // moduleCount is at least 1 here, so the first id has been filled in and range-checked by the
    // loop.
    property->valueKind = integerKind(attribute, core->stateTable()[property->firstIds[0]]);
    keepObject(property);
    return property;
}

QV_AudioObjectMethod* ParamKeyWords::findObjectMethod(const char* path) {
    int32_t count = splitObjectPath(path);
    if (count < 1) return nullptr;
    int32_t ids[kMaxModules] = {};
    int32_t moduleCount = moduleList(ids);
    // Methods belong to named modules, never to a module chosen at run time.
    if (moduleCount == 0 || ids[0] < 0) return nullptr;
    QV_AudioObject* first = host->getModuleById(ids[0]);
    if (!first) return nullptr;
    // The module name is skipped: "OSC1.Env.reset" passes "Env" and "reset" with a count of 2. The
    // first module alone chooses the method, which then serves all targets.
    QV_AudioObjectMethod* method = first->getMethod(pathBuffer + 1, count - 1, ids[0]);
    if (!method) return nullptr;
    for (int32_t m = 0; m < moduleCount && m < QV_AudioObjectMethod::kMaxTargets; ++m) {
        QV_AudioObject* module = host->getModuleById(ids[m]);
        QV_STD::printMessage("Adding to QV_AudioObjectMethod: '%s'\n", module ? module->getName() : "");
        method->targets[m] = module;
    }
    method->targetCount = moduleCount;
    keepObject(method);
    return method;
}
