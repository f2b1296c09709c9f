#pragma once
// The parameter core as an audio manager creates it: QV_ParaMan with its state code and patch text reader, and
// the adapter through which all three reach that audio manager.
//
// Threads: as QV_ParaMan; the state operations run on the main thread.

#include <cstdint>

#include "VoxarumFrame/AudioMan/QV_AudioManCoreAdapter.h"
#include "VoxarumFrame/Parameters/QV_ParaMan.h"
#include "VoxarumFrame/PatchState/QV_ParaManState.h"
#include "VoxarumFrame/PatchState/QV_PatchTextReader.h"

class QV_AudioMan;

namespace QV_ParameterCoreBuild {
// Holds the adapter so that it exists before, and outlives, the core built on it.
struct HostHolder {
    explicit HostHolder(QV_AudioMan& audioMan) : adapter(audioMan) {}
    QV_AudioManCoreAdapter adapter;
};
}  // namespace QV_ParameterCoreBuild

class QV_EngineParameterCore : private QV_ParameterCoreBuild::HostHolder, public QV_ParaMan {
public:
    QV_EngineParameterCore(QV_AudioMan& audioMan, int32_t xyCount, int32_t metaSlotsPerXY, int32_t matrixSlots)
        : HostHolder(audioMan), QV_ParaMan(&adapter, xyCount, metaSlotsPerXY, matrixSlots),
          stateCode(this, &adapter), reader(&stateCode, &adapter, &stateCode.state()) {}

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
    QV_ParameterCoreAccess* parameterInterface() override { return this; }

    // The parameter interface: values, binary data, the state text and the compact snapshots.
    void setValue(int32_t index, float value, float sampleRate) override;
    void setComplex(int32_t index, const void* data, int32_t length) override;
    // The extra argument is the state text's first line (a NUL-terminated text, or null).
    const char* writeState(int32_t* outLength, bool flag, void* extra) override;
    void readState(const char* text, int32_t length, uint8_t flag) override;
    void releaseStateText() override;
    const uint8_t* getValueSnapshot(int32_t* outLength) override;
    void applySnapshot(const uint8_t* snapshot) override;

private:
    QV_ParaManState stateCode;
    QV_PatchTextReader reader;
};
