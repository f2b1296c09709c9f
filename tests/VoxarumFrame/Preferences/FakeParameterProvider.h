/*
 * Turns short tables of names into the module and parameter records that code asks for through the
 * provider interface, each record's id being its position in the table. The constructor copies the
 * texts into the records, and the look-ups then hand out pointers into the provider's own vectors.
 * Look-ups by index and by name raise one shared counter, while the plain size queries do not.
 * Requests for values and value strings get fixed, empty answers.
 */
#pragma once
// A parameter provider over a few modules and parameters, for the assignment tests and benchmarks.
#include <cstring>
#include <vector>

#include "VoxarumFrame/Product/QV_IParameterProvider.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace ParameterFixtures {

// The names are copied by the provider's constructor, so the pointers need to be valid only until
// it returns.
struct FakeModule {
    const char* shortName;
    const char* longName;
};

struct FakeParameter {
    // Index into the module list given to the same constructor. It is stored as it is, without a
    // check.
    int moduleId;
    std::vector<const char*> names;  // short name, then aliases
    const char* longName;
};

// Modules and parameters by index; counts the questions it is asked.
class FakeParameterProvider : public QV_IParameterProvider {
public:
    FakeParameterProvider(std::vector<FakeModule> modules, std::vector<FakeParameter> parameters) {
        for (size_t i = 0; i < modules.size(); ++i) {
            // Zeroing the record first matters: strncpy copies at most one byte less than the
            // array holds, so the last byte stays zero and ends even a name that was cut.
            QV_ModuleInfo info{};
            std::strncpy(info.shortName, modules[i].shortName, sizeof info.shortName - 1);
            std::strncpy(info.longName, modules[i].longName, sizeof info.longName - 1);
            info.moduleId = int32_t(i);
            modules_.push_back(info);
        }
        for (size_t i = 0; i < parameters.size(); ++i) {
            QV_ParameterInfo info{};
            info.ParamID = int32_t(i);
            info.moduleID = parameters[i].moduleId;
            // Offset of the next name. The names lie one behind the other, each with its own null:
            // "Pitch" takes bytes 0 to 5, so "Ptch" starts at 6.
            size_t at = 0;
            for (const char* name : parameters[i].names) {
                std::strcpy(info.shortName + at, name);
                at += std::strlen(name) + 1;
            }
            // A single name such as "Fine" leaves this false. "Pitch" with "Ptch" behind it sets
            // it.
            info.hasAliases = parameters[i].names.size() > 1;
            std::strncpy(info.longName, parameters[i].longName, sizeof info.longName - 1);
            parameters_.push_back(info);
        }
    }

    // An index outside the list gives null and still counts as a question. The negative test comes
    // before the cast, which would otherwise turn -1 into a huge size. The vectors are filled only
    // in the constructor, so a returned pointer stays good while the provider stays in place.
    QV_ParameterInfo* getParameterInfo(int32_t index, bool) override {
        ++questions;
        return index >= 0 && size_t(index) < parameters_.size() ? &parameters_[size_t(index)] : nullptr;
    }
    int32_t getNumParameters() override { return int32_t(parameters_.size()); }
    int32_t getParameterCount(bool) override { return int32_t(parameters_.size()); }
    int32_t getModuleCount() override { return int32_t(modules_.size()); }
    QV_ModuleInfo* getModuleInfo(int32_t index) override {
        ++questions;
        return index >= 0 && size_t(index) < modules_.size() ? &modules_[size_t(index)] : nullptr;
    }
    // The name needs no terminating null, as `length` bounds it. Lengths are compared first, so
    // "OSC" does not match "OSC1" and memcmp stays within the stored name. Case matters.
    QV_ModuleInfo* findModuleInfo(const char* name, size_t length) override {
        ++questions;
        for (QV_ModuleInfo& info : modules_) {
            if (std::strlen(info.shortName) == length && std::memcmp(info.shortName, name, length) == 0) return &info;
        }
        return nullptr;
    }
    bool hasBypassParameter() override { return false; }
    void setParameterValue(int32_t, bool, float) override {}
    QV_ValueString getValueString(int32_t, int) override { return {}; }
    QV_ValueString getValueStringForValue(int32_t, QV_ValueVariant, int) override { return {}; }
    QV_ValueString getAlternativeValueString(int32_t, int32_t, int) override { return {}; }
    QV_ValueString getAlternativeValueStringForValue(int32_t, QV_ValueVariant, int32_t, int) override { return {}; }

    int questions = 0;

private:
    std::vector<QV_ModuleInfo> modules_;
    std::vector<QV_ParameterInfo> parameters_;
};

// OSC1 (Pitch with alias Ptch, Fine) and ENV (Atk).
inline FakeParameterProvider makeSynthProvider() {
    // Ids follow from the order: modules OSC1 = 0 and ENV = 1, parameters Pitch = 0, Fine = 1 and
    // Atk = 2. Tests compare against these numbers, so reordering the lists changes what they must
    // expect.
    return FakeParameterProvider({{"OSC1", "Oscillator 1"}, {"ENV", "Envelope"}},
                                 {{0, {"Pitch", "Ptch"}, "Pitch"}, {0, {"Fine"}, "Fine Tune"}, {1, {"Atk"}, "Attack"}});
}

}  // namespace ParameterFixtures
