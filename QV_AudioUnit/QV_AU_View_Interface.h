#pragma once
// The editor's door to an audio unit. Everything goes through the unit's public calls and its private
// properties: the records, values of unpublished parameters, value texts, the plug-in description and the state
// are properties; published parameters are AudioUnit parameters set with AUParameterSet, so the host sees every
// edit. The host's and the engine's changes come back through listeners on the main run loop, coalesced at
// 0.1 s. The interface never calls the engine directly, even when it could fetch its address.
//
// Threads: the main thread only (the listeners are made on the main run loop).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ausdk/AudioToolbox.h"
#include "QV_View/Interface/QV_View_Interface.h"

class QV_AU_View_Interface : public QV_View_Interface {
public:
    static constexpr uint32_t kMagic = 0x61755649;
    static constexpr float kNotificationInterval = 0.1f;
    enum Property : AudioUnitPropertyID {
        k_AudioMan = 100000,
        k_ParamInfoList = 100001,
        k_ModuleList = 100002,
        k_ValueString = 100003,
        k_ProcessDescription = 100004,
        k_MidiLearnController = 100005,
        k_State = 100006,
        k_ProcessID = 100007,
        k_AlternativeValueString = 100008,
        k_ParameterData = 200000,  // + full-list index
    };
    // AudioUnit parameter ids from here address the full list.
    static constexpr AudioUnitParameterID kFullListOffset = 10000;
    // A size answer above this is refused: no record table or state comes near it.
    static constexpr uint32_t kMaxPropertyBytes = 64u << 20;
    static constexpr uint32_t kStateSizeFallback = 1000;

    explicit QV_AU_View_Interface(AudioUnit unit);
    ~QV_AU_View_Interface() override;

    QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable = false) override;
    int32_t getNumParameters() override { return mNumParameters; }
    int32_t getParameterCount(bool automatable) override { return automatable ? numAutomatable_ : mNumParameters; }
    int32_t getNumModules() override { return numModules_; }
    void buildNativeConnections() override;
    void removeNativeConnections() override;
    bool isConnected() override { return mConnected; }
    void initialize(QV_ViewInterfaceHost* host) override;
    QV_AudioMan* getAudioMan() override { return nullptr; }
    void view_setParameter(int index, const void* value) override;
    void* getParameterValue(int32_t index) override;
    QV_ValueString formatValueToString(QV_View_Interface* provider, int32_t index, QV_ValueVariant value,
                                       int flags) override;
    QV_ValueString formatAlternativeValueToString(QV_View_Interface* provider, int32_t index, QV_ValueVariant value,
                                                  int32_t converter, int flags) override;
    void gesture(int index, bool begin) override;
    void getPluginInfo(void* out) override;
    void nativePresetChanged(const char* name) override;
    bool presentPresetChanged() override;
    std::vector<uint8_t> getStateInfo(const char* moduleName) override;
    void setStateInfo(const void* data, int length, const char* moduleName, int flag) override;
    // The host's own preset: the unit's class info with "name" set to the path's stem, as an XML property list.
    std::vector<uint8_t> getNativePresetData(const std::string& path);
    // The current preset in the host's format, named after the "Presets" list's current preset.
    std::vector<uint8_t> getHostPresetData() override;
    // Frees the parameter objects, the records, the automatable table and the complex buffer.
    void releaseParameterTables();

    // The listener procedures (main run loop).
    static void propertyListenProc(void* refCon, AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                   AudioUnitElement element);
    static void parameterListenerProc(void* refCon, void* object, const AudioUnitParameter* parameter,
                                      AudioUnitParameterValue value);
    static void eventListenerProc(void* refCon, void* object, const AudioUnitEvent* event, uint64_t hostTime,
                                  AudioUnitParameterValue value);

    AudioUnit audioUnit() const { return mAU; }
    bool isInitialized() const { return mInitialized; }
    // Kept for what a same-process editor may need later; nothing calls through it.
    QV_AudioMan* fetchedAudioMan() const { return mAudioMan; }

protected:
    // The editor's own process, compared with the unit's.
    virtual int64_t ownProcessId() const;

private:
    // The size a property reports; none when it cannot be asked or the answer is out of range.
    std::optional<uint32_t> propertySize(AudioUnitPropertyID id, OSStatus* failure = nullptr) const;
    OSStatus readProperty(AudioUnitPropertyID id, void* data, uint32_t size) const;
    AudioUnitParameter addressOf(const QV_ParameterInfo& record) const;
    bool readModuleRecords();
    bool readParameterRecords();
    void fetchAudioMan();
    QV_ValueString requestValueText(AudioUnitPropertyID id, int32_t index, QV_ValueVariant value, int32_t converter,
                                    int flags);

    // Cleared while the listeners are gone: a late notification is dropped.
    uint32_t mMagic = kMagic;
    AudioUnit mAU = nullptr;
    AUParameterListenerRef mEventListener = nullptr;
    AUParameterListenerRef mParameterListener = nullptr;
    bool mConnected = false;
    bool ignorePresetNotification = false;
    uint32_t mSubType = 0;
    int32_t mNumParameters = 0;
    std::vector<QV_ParameterInfo> mParamInfo;
    float mValue = 0.0f;
    std::vector<std::unique_ptr<AudioUnitParameter>> mParameters;
    std::vector<uint8_t> mComplexBuffer;
    bool mInitialized = false;
    QV_AudioMan* mAudioMan = nullptr;
    std::vector<int32_t> automatable_;
};
