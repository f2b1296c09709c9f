#pragma once
// The parameter core's side of its state code: answers what the compact state, the chunk list, the patch text
// writer, the state text buffer and the script path hooks ask of the core, from the core's own members, and
// owns the state object and the keyword manager of that core.
//
// Threads: main thread only, like the state code it serves.

#include <cstdint>

#include "VoxarumFrame/Parameters/QV_ParamKeyWords.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "VoxarumFrame/PatchState/QV_PatchStateCore.h"

class QV_ParaMan;
class QV_ParameterCoreHost;
class QV_PatchTextReader;

class QV_ParaManState : public QV_PatchStateCore {
public:
    QV_ParaManState(QV_ParaMan* core, QV_ParameterCoreHost* host);

    QV_PatchState& state() { return patchState; }
    ParamKeyWords& keyWords() { return keywords; }
    // A meta text buffer of at least `capacity` bytes (the bank text keeps the buffer it was given first).
    char* metaTextWithCapacity(MetaText which, int32_t capacity, int32_t* outCapacity);
    // Framework message 92: reads a module preset of moduleId with that module selected for the load.
    void loadModulePreset(QV_PatchTextReader& reader, int32_t moduleId, const char* text);

    int32_t stateParameterCount() override;
    QV_ParameterInfo* stateTable() override;
    float stateValue(int32_t id) override;
    void applyStateValue(int32_t id, float value) override;
    void setParamDirect(int32_t id, float value) override;
    void applyStateComplex(int32_t id, const void* data, int32_t length) override;
    int32_t stateValueStrings(int32_t id, const QV_ValueName** list) override;
    int32_t selectedModule() override;
    int32_t patchFormat() override;
    int32_t patchCompression() override;
    int32_t noInstanceSettings() override;
    char* metaText(MetaText which) override;
    char* metaBuffer(MetaText which, int32_t capacity, int32_t* outCapacity) override {
        return metaTextWithCapacity(which, capacity, outCapacity);
    }
    char* firstAuthor() override;
    char* earlierFileName() override;
    const char* patchFileName() override;
    int32_t& currentModuleId() override;
    int32_t sourceCount() override;
    const char* sourceName(int32_t index) override;
    int32_t compactSourceCount() override;
    const char* compactSourceName(int32_t index) override;
    int32_t findModuleId(const char* name) override;
    int32_t findParameterInModule(int32_t moduleId, const char* name) override;
    int32_t coreModuleId() override;
    KeyWordMan* keywordManager() override { return &keywords; }
    int32_t getReadPosition() override { return readPosition; }
    void setReadPosition(int32_t position) override { readPosition = position; }
    bool isApplyingState() override;
    void setApplyingState(bool on) override;
    void setReadingState(bool on) override;
    void stopGlides() override;
    void suspendGlides() override;
    void broadcast(uint32_t type, int32_t argument) override;

private:
    QV_ParaMan* paraMan;
    QV_PatchState patchState;
    ParamKeyWords keywords;
    int32_t readPosition = 0;
};
