#pragma once
// The editor's door to the engine in the VST 2 plug-in. The editor always runs in the plug-in's process, so the
// interface calls the plug-in's audio manager directly and reaches the host through the plug-in (automation,
// gestures, window size, display updates). GUI thread only: what the host or the engine changes on other
// threads arrives through the editor's QV_VST_HostChanges and is delivered at the start of each timer tick.
#include <cstdint>
#include <string>
#include <vector>

#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

class QV_VST_base;
class QV_VST_Editor;

class QV_VST_View_Interface : public QV_View_Interface {
public:
    explicit QV_VST_View_Interface(QV_VST_Editor* editor);
    ~QV_VST_View_Interface() override;

    QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable = false) override;
    int32_t getNumParameters() override { return numParameters_; }
    int32_t getNumModules() override { return numModules_; }
    // The copied record of that module (flag 0x100 set); null outside the table.
    QV_ModuleInfo* getModuleRecord(int32_t index);
    void resize(float width, float height) override;
    // Copies the engine's module and parameter tables, then sets up the base, the published map and the
    // modulation-source list.
    void initialize(QV_ViewInterfaceHost* host) override;
    QV_AudioMan* getAudioMan() override;
    // Binary data goes to the engine as bytes; plain values go to the engine and, for published parameters, to
    // the host's automation.
    void view_setParameter(int index, const void* value) override;
    // Binary data: the engine's bytes. Plain values: a copy the interface keeps, valid until the next call.
    void* getParameterValue(int32_t index) override;
    // beginEdit/endEdit for published parameters; nothing for the others.
    void gesture(int index, bool begin) override;
    // Copies the plug-in's process description.
    void getPluginInfo(void* out) override;
    void* getNativeView() override { return nullptr; }
    void nativePresetChanged(const char* name) override;
    // Hands the preset file named in "PCore" "PFile" to the "Presets" list as its pending name.
    bool presentPresetChanged() override;
    void setStateInfo(const void* data, int length, const char* moduleName, int flag) override;
    // The current state as a ".fxp" program file; empty without state.
    std::vector<uint8_t> getHostPresetData() override;
    void externSetPresetName(const char* name) override;
    // Delivers what the host and the engine changed since the last tick, then the engine's messages.
    void pollComs() override;

    bool isInitialized() const { return initialized_; }
    // The automatable (published) index -> full-list index table.
    const std::vector<int32_t>& getPublishedMap() const { return publishedMap_; }

private:
    QV_VST_base* plugin() const;
    const QV_ParameterInfo* copiedRecord(int32_t index) const;
    void deliverHostChanges();

    QV_VST_Editor* editor_;
    int32_t numParameters_ = 0;
    std::vector<QV_ParameterInfo> parameters_;
    int32_t numPublished_ = 0;
    std::vector<int32_t> publishedMap_;
    float valueCache_ = 0.0f;
    bool initialized_ = false;
};
