#pragma once
// The audio manager as its parameter core sees it: the one adapter through which the core, its state code and
// its patch text reader reach the engine. It keeps the patch version of the "#Vers" line, which the process
// block does not carry, and the "Auto Tag Features" text it hands out.
//
// Threads: the value operations run where the core calls them; the state operations on the main thread.

#include <cstdint>
#include <string>

#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"

class QV_AudioMan;

class QV_AudioManCoreAdapter : public QV_ParameterCoreHost {
public:
    explicit QV_AudioManCoreAdapter(QV_AudioMan& audioMan) : audioMan(audioMan) {}

    QV_ProcessBlock* getProcessBlock() override;
    void setParameterValue(int32_t index, bool automatable, float value) override;
    float getParameterValue(int32_t index, bool automatable) override;
    QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable) override;
    int32_t findParameterIndex(int32_t moduleIndex, int32_t indexInModule) override;
    float* getParameterValueAddress(int32_t index) override;
    void callHost(uint32_t code, uint32_t value) override;
    float getRandomInRange(float minimum, float maximum) override;
    void routingChanged(QV_CircuitObject* circuit, int32_t routingIndex, int32_t value) override;
    bool changesWaitForAudioThread() override;

    const char* getHostName() override;
    const char* getPluginAPI() override;
    const QV_ProcessDescription* getPluginInfo() override;
    bool getHostLayoutFlag() override;
    bool getPreferenceNumber(const char* key, int32_t* number) override;
    int32_t getPreferenceFlag(int32_t kind) override;
    QV_CoreDisplayValues* getCoreDisplayValues() override { return &display; }
    float getLevelMeterA(int32_t channel) const override;
    float getLevelMeterB(int32_t channel) const override;
    void configureParameters() override;

    int32_t getModuleCount() override;
    QV_ModuleInfo* getModuleInfo(int32_t moduleId) override;
    QV_AudioObject* getModuleById(int32_t moduleId) override;
    int32_t findParameterId(const char* moduleShortName, const char* parameterShortName) override;
    void* getParameterValueComplex(int32_t id) override;
    int32_t getParameterValueStrings(int32_t id, const QV_ValueName** list) override;
    int32_t getBlockPatchVersion() override { return patchVersion; }
    void setBlockPatchVersion(int32_t version) override { patchVersion = version; }
    QV_PresetAdapter* findPresetAdapter(const char* product) override;
    const char* autoTagFeaturesSetting() override;

private:
    // The module that owns parameter id, and the record; null when either is unknown.
    QV_AudioObject* ownerOf(int32_t id, const QV_ParameterInfo** record);

    QV_AudioMan& audioMan;
    QV_CoreDisplayValues display;
    int32_t patchVersion = 0;
    std::string autoTag;
};
