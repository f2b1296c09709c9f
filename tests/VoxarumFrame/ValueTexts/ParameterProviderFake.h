/*
 * Answers the questions that value-text code asks about parameters and modules. A test first adds
 * its records, whose ids are their positions in the vectors, and then passes the object to the
 * formatter, which can look up other records through it. Members that these texts do not need
 * return empty or neutral results.
 */
#pragma once
// A parameter provider over plain vectors, for the value-text tests.
#include <cstring>
#include <string>
#include <vector>

#include "VoxarumFrame/Product/QV_IParameterProvider.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

class ParameterProviderFake : public QV_IParameterProvider {
public:
    std::vector<QV_ParameterInfo> parameters;
    std::vector<QV_ModuleInfo> modules;
    // Counts the texts requested through getValueStringForValue; a direct call of valueToString
    // does not raise it by itself.
    int valueTextRequests = 0;

    int addModule(const char* shortName) {
        QV_ModuleInfo info{};
        // The name fills the rest of the field with zeros, but one as long as the field gets no
        // terminator, which is why the search below uses bounded functions.
        strncpy(info.shortName, shortName, sizeof info.shortName);
        info.moduleId = static_cast<int32_t>(modules.size());
        modules.push_back(info);
        return info.moduleId;
    }
    // Works on its own copy, so the caller's record keeps its old ids and can be added again.
    int addParameter(QV_ParameterInfo info, int moduleId) {
        info.ParamID = static_cast<int32_t>(parameters.size());
        info.moduleID = moduleId;
        parameters.push_back(info);
        return info.ParamID;
    }

    QV_ParameterInfo* getParameterInfo(int32_t index, bool) override {
        // The pointer leads into the vector and becomes invalid when a later addParameter makes it
        // grow.
        return index >= 0 && index < static_cast<int32_t>(parameters.size()) ? &parameters[index] : nullptr;
    }
    int32_t getNumParameters() override { return static_cast<int32_t>(parameters.size()); }
    int32_t getParameterCount(bool) override { return getNumParameters(); }
    int32_t getModuleCount() override { return static_cast<int32_t>(modules.size()); }
    QV_ModuleInfo* getModuleInfo(int32_t index) override {
        return index >= 0 && index < static_cast<int32_t>(modules.size()) ? &modules[index] : nullptr;
    }
    QV_ModuleInfo* findModuleInfo(const char* name, size_t length) override {
        // The lengths must be equal too, so "Del" does not find "Delay". The name passed in needs
        // no terminator.
        for (QV_ModuleInfo& m : modules)
            if (strnlen(m.shortName, 32) == length && strncmp(m.shortName, name, length) == 0) return &m;
        return nullptr;
    }
    bool hasBypassParameter() override { return false; }
    void setParameterValue(int32_t, bool, float) override {}
    QV_ValueString getValueString(int32_t, int) override { return {}; }
    QV_ValueString getValueStringForValue(int32_t index, QV_ValueVariant value, int flags) override {
        ++valueTextRequests;
        return QV_ValueToString::valueToString(this, getParameterInfo(index, false), value, flags);
    }
    QV_ValueString getAlternativeValueString(int32_t, int32_t, int) override { return {}; }
    QV_ValueString getAlternativeValueStringForValue(int32_t, QV_ValueVariant, int32_t, int) override { return {}; }
};
