#pragma once
// The least view interface over a real engine: parameters found and set through the engine's own parameter
// table, the engine offered to the editor. The plug-in interfaces bring the full bridge (bindings, host
// automation, preset lists); until then this lets an editor run against an engine.
#include "QV_View/Interface/QV_View_Interface.h"

class QV_View_AudioManInterface : public QV_View_Interface {
public:
    explicit QV_View_AudioManInterface(QV_AudioMan* audioMan) : audioMan_(audioMan) {}

    // Copies the engine's module records (all active) and its published-index table, then sets up the base.
    void initialize(QV_ViewInterfaceHost* host) override;
    std::optional<std::string> getStringParameter(const char* module, const char* name) override;
    void setStringParameterByName(const char* module, const char* name, const std::string& text) override;
    std::optional<float> getNumberParameter(const char* module, const char* name) override;
    void setStateInfo(const void* data, int length, const char* moduleName, int flag) override;

    QV_ParameterInfo* findParameter(const char* module, const char* name) override;
    // A meter is read where its module keeps it (the engine's copy follows only while blocks run), as the
    // plug-in interfaces read it; the answer holds until the next read.
    void* getParameterValue(int32_t index) override;
    // Binary parameters take the bytes the parameter holds; every other style takes a float.
    void view_setParameter(int index, const void* value) override;
    QV_AudioMan* getAudioMan() override { return audioMan_; }

    // The engine's module records as a tracked copy (the base frees it), each marked active and numbered by its
    // position; null, with count 0, when the engine has none. Formats that talk to their engine directly share it.
    static QV_ModuleInfo* copyModuleRecords(QV_AudioMan* audioMan, int* count);

private:
    QV_AudioMan* audioMan_;
    std::vector<int32_t> publishedIds_;
    float meterValue_ = 0.0f;  // the last meter read
};
