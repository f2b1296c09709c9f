#pragma once
// The editor's door to the AAX effect. Records, states, values of unpublished parameters and value texts go
// through the effect's custom data; published parameters go through the host's parameter entries (set a
// normalized value, read it, touch, release), so every edit of a published parameter passes the host's
// automation. In the effect's own process the interface registers itself with the effect (which then forwards
// engine changes of unpublished parameters and preset changes) and may hand the engine to the editor.
//
// Threads: the host's main thread; the effect's forwards arrive from the engine's host callback.
#include <cstdint>
#include <optional>
#include <vector>

#include "QV_AAX/QV_AAX_ViewHooks.h"
#include "QV_View/Interface/QV_View_Interface.h"

class AAX_CEffectParameters;
class AAX_IViewContainer;
class QV_AAX_EffectGUI_Cocoa;

class QV_AAX_ViewInterface : public QV_View_Interface, public QV_AAX_ViewHooks {
public:
    // A size answer above this is refused: no record table or state comes near it.
    static constexpr uint32_t kMaxCustomDataBytes = 64u << 20;
    // Records whose editor controls are not refreshed after a state load.
    static constexpr uint32_t kNoRefreshFlags = 0x10000400;

    QV_AAX_ViewInterface(AAX_CEffectParameters* effect, QV_AAX_EffectGUI_Cocoa* gui, void* nativeView);
    ~QV_AAX_ViewInterface() override;

    QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable = false) override;
    int32_t getNumParameters() override { return mNumParameters; }
    int32_t getParameterCount(bool automatable) override { return automatable ? numAutomatable_ : mNumParameters; }
    int32_t getNumModules() override { return numModules_; }
    void resize(float width, float height) override;
    void removeNativeConnections() override;
    void initialize(QV_ViewInterfaceHost* host) override;
    QV_AudioMan* getAudioMan() override { return mAudioMan; }
    void view_setParameter(int index, const void* value) override;
    bool handleHostMouseDown(int32_t parameterId, uint32_t modifiers) override;
    void* getParameterValue(int32_t index) override;
    QV_ValueString formatValueToString(QV_View_Interface* provider, int32_t index, QV_ValueVariant value,
                                       int flags) override;
    QV_ValueString formatAlternativeValueToString(QV_View_Interface* provider, int32_t index, QV_ValueVariant value,
                                                  int32_t converter, int flags) override;
    void gesture(int index, bool begin) override;
    void getPluginInfo(void* out) override;
    void* getNativeView() override { return nullptr; }
    void nativePresetChanged(const char* name) override;
    bool presentPresetChanged() override;
    std::vector<uint8_t> getStateInfo(const char* moduleName) override;
    void setStateInfo(const void* data, int length, const char* moduleName, int flag) override;
    // AAX has no host preset format here.
    std::vector<uint8_t> getNativePresetData(const char* path) { return (void)path, std::vector<uint8_t>(); }

    // The effect's forwards.
    void viewParameterChanged(int32_t index, const float* value, int32_t flags) override;
    void viewPresetChanged() override { presentPresetChanged(); }

    bool isRegistered() const { return registered_; }

protected:
    // The editor's own process, compared with the effect's.
    virtual int64_t ownProcessId() const;

private:
    AAX_IViewContainer* container() const;
    // The size the effect reports for a custom-data id; none when it cannot answer or the answer is out of range.
    std::optional<uint32_t> customDataSize(uint32_t id) const;
    // True when exactly `size` bytes arrived.
    bool readCustomData(uint32_t id, void* data, uint32_t size) const;
    void releaseTables();
    void connectToEffect();

    AAX_CEffectParameters* mEffectParameters;
    QV_AAX_EffectGUI_Cocoa* mGUI;
    int32_t mNumParameters = 0;
    std::vector<QV_ParameterInfo> mParamInfo;
    float mValue = 0.0f;
    std::vector<uint8_t> mComplexBuffer;
    void* mView;
    QV_AudioMan* mAudioMan = nullptr;
    std::vector<int32_t> automatable_;
    bool registered_ = false;
};
