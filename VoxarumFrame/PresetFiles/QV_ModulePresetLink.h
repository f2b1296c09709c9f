#pragma once
// "MPreset: Module Presets": carries, inside the patch, the name of the module preset loaded into each of a list
// of modules. Each name is a text parameter of this module, named like its module, so the state text saves and
// restores it like any other value.

#include <array>
#include <vector>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

class QV_ModulePresetLink : public QV_AudioObject {
public:
    static constexpr int32_t kNameCapacity = 32;

    QV_ModulePresetLink(QV_AudioManServices* audioMan, const char* name, const std::vector<QV_AudioObject*>& modules);

    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return 0; }
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    int32_t getValueStringList(int32_t, const QV_ValueName** list) override {
        *list = nullptr;
        return 0;
    }
    void* getParameterPointer(int32_t index) override;
    void parameterChanged(int32_t) override {}

    int32_t getNameCount() const { return nameCount; }

private:
    std::vector<QV_AudioObject*> linkedModules;
    std::vector<QV_ParameterInfo> records;
    int32_t nameCount = 0;
    std::vector<std::array<char, kNameCapacity>> names;
};
