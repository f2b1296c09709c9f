#pragma once
// The parameter core as an audio manager creates it: QV_ParaMan together with the adapter through which it
// reaches that audio manager. What the audio manager does not offer yet (MIDI-learn selection and
// assignments, routing renewal, the display values it will keep current) is answered here without effect.

#include <cstdint>

#include "VoxarumFrame/QV_AudioManStateHost.h"
#include "VoxarumFrame/QV_EngineReaderHost.h"
#include "VoxarumFrame/QV_PatchTextReader.h"
#include "VoxarumFrame/QV_ParaMan.h"
#include "VoxarumFrame/QV_ParaManState.h"
#include "VoxarumFrame/QV_ParameterInterfaceAccess.h"
#include "VoxarumFrame/QV_ParameterCoreHost.h"

class QV_AudioMan;

class QV_AudioManCoreHost : public QV_ParameterCoreHost {
public:
    explicit QV_AudioManCoreHost(QV_AudioMan& audioMan) : audioMan(audioMan) {}

    QV_ProcessBlock* getProcessBlock() override;
    void setParameterValue(int32_t index, bool automatable, float value) override;
    float getParameterValue(int32_t index, bool automatable) override;
    QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable) override;
    int32_t findParameterIndex(int32_t moduleIndex, int32_t indexInModule) override;
    float* getParameterValueAddress(int32_t index) override;
    void callHost(uint32_t code, uint32_t value) override;
    float getRandomInRange(float minimum, float maximum) override;
    void routingChanged(QV_CircuitObject* circuit, int32_t routingIndex, int32_t value) override;

    const char* getHostName() override;
    const char* getPluginAPI() override;
    const QV_ProcessDescription* getPluginInfo() override;
    bool getHostLayoutFlag() override;
    bool getPreferenceNumber(const char* key, int32_t* number) override;
    QV_CoreDisplayValues* getCoreDisplayValues() override { return &display; }
    float getLevelMeterA(int32_t channel) const override;
    float getLevelMeterB(int32_t channel) const override;
    void setSelection(int32_t) override {}
    void addToSelection(int32_t) override {}
    void removeMidiAssignments(int32_t) override {}
    void clearMidiAssignments() override {}
    void renewModulationRouting() override {}
    void configureParameters() override;

private:
    QV_AudioMan& audioMan;
    QV_CoreDisplayValues display;
};

namespace QV_ParameterCoreBuild {
// Holds the adapter so that it exists before, and outlives, the core built on it.
struct HostHolder {
    explicit HostHolder(QV_AudioMan& audioMan) : adapter(audioMan) {}
    QV_AudioManCoreHost adapter;
};
}  // namespace QV_ParameterCoreBuild

class QV_EngineParameterCore : private QV_ParameterCoreBuild::HostHolder,
                               public QV_ParaMan,
                               public QV_ParameterInterfaceAccess {
public:
    QV_EngineParameterCore(QV_AudioMan& audioMan, int32_t xyCount, int32_t metaSlotsPerXY, int32_t matrixSlots)
        : HostHolder(audioMan), QV_ParaMan(&adapter, xyCount, metaSlotsPerXY, matrixSlots), stateHost(&audioMan),
          stateCode(this, &stateHost), readerHost(&audioMan, this, &stateCode),
          reader(&stateCode, &stateHost, &readerHost, &stateCode.state()) {}

    // The core's state code: compact state, binary chunks, patch text, state text and script paths.
    QV_ParaManState& getStateCode() { return stateCode; }
    QV_PatchTextReader& getStateReader() { return reader; }

    // Reads a patch text (mode 0 presets, 1 host project restore, 2 module preset).
    void setStateInfo(const char* text, int32_t length, int32_t mode) {
        reader.setReaderOption(getReaderOption());
        reader.setStateInfo(text, length, mode);
    }
    // Framework message 92 (argument: module id, data: the text) loads a module preset.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == kMessageModulePreset && data) {
            stateCode.loadModulePreset(reader, argument, static_cast<const char*>(data));
            return;
        }
        QV_ParaMan::receiveMessage(sender, type, argument, data);
    }
    static constexpr uint32_t kMessageModulePreset = 92;

    // What the audio manager reads of the core beyond values and records.
    int32_t getValueTextList(int32_t index, const QV_ValueName** list) override;
    const QV_ModSourceName* getModSourceNames(int32_t* count) override;
    QV_ParameterInterfaceAccess* parameterInterface() override { return this; }

    // The parameter interface: values, binary data, the state text and the compact snapshots.
    void setValue(int32_t index, float value, float sampleRate) override;
    void setComplex(int32_t index, const void* data, int32_t length) override;
    // The extra argument is the state text's first line (a NUL-terminated text, or null).
    const char* writeState(int32_t* outLength, bool flag, void* extra) override;
    void readState(const char* text, int32_t length, uint8_t flag) override;
    const uint8_t* getValueSnapshot(int32_t* outLength) override;
    void applySnapshot(const uint8_t* snapshot) override;

private:
    QV_AudioManStateHost stateHost;
    QV_ParaManState stateCode;
    QV_EngineReaderHost readerHost;
    QV_PatchTextReader reader;
};
