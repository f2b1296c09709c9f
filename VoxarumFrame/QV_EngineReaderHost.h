#pragma once
// The patch text reader's partner in a real engine: the audio manager for host calls, parameter look-up and the
// "Auto Tag Features" preference, the parameter core for direct sets, meta text buffers and its keyword manager.
//
// Threads: main thread only, like the reader.

#include <cstdint>
#include <string>

#include "VoxarumFrame/QV_PatchReaderHost.h"

class QV_AudioMan;
class QV_ParaMan;
class QV_ParaManState;

class QV_EngineReaderHost : public QV_PatchReaderHost {
public:
    QV_EngineReaderHost(QV_AudioMan* audioMan, QV_ParaMan* paraMan, QV_ParaManState* stateCode);

    QV_PresetAdapter* findPresetAdapter(const char* product) override;
    const char* autoTagFeaturesSetting() override;
    // No feature tagger is built into this product.
    char* getAutoTagFeatures() override { return nullptr; }
    void callHost(uint32_t code, int32_t id) override;
    // The debug switches of directive lines have no receiver in this product.
    void debugCommand(int32_t, int32_t) override {}
    int32_t findParameter(const char* moduleShortName, const char* parameterShortName) override;
    void setParamDirect(int32_t id, float value) override;
    char* metaBuffer(QV_PatchStateCore::MetaText which, int32_t capacity, int32_t* outCapacity) override;
    KeyWordMan* keywordManager() override;
    int32_t getModuleCount() override;
    int32_t coreModuleId() override;

private:
    QV_AudioMan* audioMan;
    QV_ParaMan* paraMan;
    QV_ParaManState* stateCode;
    std::string autoTag;
};
