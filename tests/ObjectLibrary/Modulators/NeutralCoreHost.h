/*
 * Gives each query of the core host interface a fixed answer, so that a test's own host overrides
 * just what it needs. Calls that would change something are dropped, so a parameter value that was
 * set still reads back as 0; the block patch version is the exception and is remembered. Module
 * counting is built on the module lookup, so those two stay in agreement when a derived host
 * overrides the lookup.
 */
#pragma once
// A parameter core host that answers everything neutrally (no block, no records, no modules, nothing found);
// the stand-ins of the core's tests derive from it and answer what their tests look at.
#include <cstdint>

#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

class NeutralCoreHost : public QV_ParameterCoreHost {
public:
    QV_ProcessBlock* getProcessBlock() override { return nullptr; }
    void setParameterValue(int32_t, bool, float) override {}
    float getParameterValue(int32_t, bool) override { return 0.0f; }
    QV_ParameterInfo* getParameterInfo(int32_t, bool) override { return nullptr; }
    int32_t findParameterIndex(int32_t, int32_t) override { return -1; }
    float* getParameterValueAddress(int32_t) override { return nullptr; }
    void callHost(uint32_t, uint32_t) override {}
    // Returns the lower limit each time, which keeps tests repeatable.
    float getRandomInRange(float minimum, float) override { return minimum; }
    void routingChanged(QV_CircuitObject*, int32_t, int32_t) override {}

    const char* getHostName() override { return ""; }
    const char* getPluginAPI() override { return ""; }
    // Points into this object, as the display values do, so the pointer is good only as long as
    // the host lives.
    const QV_ProcessDescription* getPluginInfo() override { return &neutralInfo; }
    bool getHostLayoutFlag() override { return true; }
    bool getPreferenceNumber(const char*, int32_t*) override { return false; }
    int32_t getPreferenceFlag(int32_t) override { return 0; }
    QV_CoreDisplayValues* getCoreDisplayValues() override { return &neutralDisplay; }
    float getLevelMeterA(int32_t) const override { return -1.0f; }
    float getLevelMeterB(int32_t) const override { return -1.0f; }
    void configureParameters() override {}

    // Counts up to the first index without a record: a derived host with records at 0, 1 and 2
    // gets 3. Its getModuleInfo must return null right after the last one, or the loop does not
    // end.
    int32_t getModuleCount() override {
        int32_t count = 0;
        while (getModuleInfo(count)) ++count;
        return count;
    }
    QV_ModuleInfo* getModuleInfo(int32_t) override { return nullptr; }
    QV_AudioObject* getModuleById(int32_t) override { return nullptr; }
    int32_t findParameterId(const char*, const char*) override { return -1; }
    void* getParameterValueComplex(int32_t) override { return nullptr; }
    int32_t getParameterValueStrings(int32_t, const QV_ValueName** list) override {
        *list = nullptr;
        return 0;
    }
    int32_t getBlockPatchVersion() override { return neutralPatchVersion; }
    void setBlockPatchVersion(int32_t version) override { neutralPatchVersion = version; }
    QV_PresetAdapter* findPresetAdapter(const char*) override { return nullptr; }
    const char* autoTagFeaturesSetting() override { return ""; }

private:
    QV_ProcessDescription neutralInfo;
    QV_CoreDisplayValues neutralDisplay;
    int32_t neutralPatchVersion = 0;
};
