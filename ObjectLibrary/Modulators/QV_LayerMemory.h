#pragma once
// A fixed number of small remembered values held as engine parameters, so that they travel with the
// instance's parameters; the editor's panes keep their layer choices here. The module has no audio, no state
// and never runs. Each memory must be given its name and range before its value is used.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

template <size_t N>
class QV_LayerMemory : public QV_AudioObject {
public:
    static constexpr uint32_t kParameterFlags =
        QV_ParamFlag::k_instanceSetting | QV_ParamFlag::k_noMidiLearn | QV_ParamFlag::k_noUndoOrHint;
    static constexpr uint32_t kParameterFlags2 = QV_ParamFlag2::k_noValueHint;
    static constexpr size_t kLongNameCopy = 58;

    QV_LayerMemory(QV_AudioManServices* audioMan, const char* name) : QV_AudioObject(audioMan, name) {
        for (size_t k = 0; k < N; ++k) {
            char shortText[32];
            char longText[60];
            std::snprintf(shortText, sizeof shortText, "LayMem%d", static_cast<int>(k + 1));
            std::snprintf(longText, sizeof longText, "Layer Memory %d", static_cast<int>(k + 1));
            records[k] = QV_ParameterInfo::fromRow({shortText, longText, QV_ParamStyle::k_integer, -1.0f, 100.0f,
                                                    -1.0f, kParameterFlags, kParameterFlags2});
        }
    }

    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return static_cast<int32_t>(4 * N); }

    QV_ParameterInfo* getParameterInfo(int32_t index) override {
        return static_cast<uint32_t>(index) < N ? &records[index] : nullptr;
    }

    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override {
        if (static_cast<uint32_t>(index) >= N || valueTexts[index].empty()) return 0;
        *list = &valueTexts[index][0].text;
        return static_cast<int32_t>(valueTexts[index].size());
    }

    void* getParameterPointer(int32_t index) override {
        if (!characteristicsSet)
            QV_STD::printMessage(
                "QV_LayerMemory::getParameterPointer: please call setCharacteristics! See note in this method");
        if (static_cast<uint32_t>(index) >= N) {
            QV_STD::printMessage("QV_LayerMemory::getParameterPointer index out of bounds %d!!", index);
            return nullptr;
        }
        // Not engaged yet: there is no parameter block to point into.
        if (!parameterRegion) return nullptr;
        return reinterpret_cast<float*>(parameterRegion) + index;
    }

    // Names memory `memory` (1 ... N) and gives it its range; the default is kept inside the range.
    void setCharacteristics(int32_t memory, const char* longName, float minimum, float maximum) {
        if (memory < 1 || static_cast<size_t>(memory) > N) {
            QV_STD::printMessage("QV_LayerMemory::setCharacteristics index out of bounds %d!!", memory);
            return;
        }
        QV_ParameterInfo& record = records[memory - 1];
        std::memset(record.longName, 0, sizeof record.longName);
        std::strncpy(record.longName, longName ? longName : "", kLongNameCopy);
        record.minValue = minimum;
        record.maxValue = maximum;
        if (record.defaultValue < minimum) record.defaultValue = minimum;
        if (record.defaultValue > maximum) record.defaultValue = maximum;
    }

    // After every memory is configured: declares the parameters and ends the use-before-configuration warning.
    void declareParameters() {
        setLayout(0, static_cast<int32_t>(N), 0, 0, 0);
        characteristicsSet = true;
    }

    bool isConfigured() const { return characteristicsSet; }

private:
    struct ValueText {
        QV_ValueName text;
    };

    QV_ParameterInfo records[N];
    std::vector<ValueText> valueTexts[N];
    bool characteristicsSet = false;
};
