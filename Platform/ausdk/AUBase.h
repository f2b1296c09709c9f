#pragma once
// The audio-unit base class of our audio-unit layer: scopes with their elements, stream formats and buffers,
// the parameter table, the property plumbing with change listeners, the host's musical-time callbacks and the
// class-info state. Plug-in classes override the virtual operations; hosts call the Dispatch*/Do* entry points,
// which catch every exception and answer its status.
//
// Threads: rendering (DoRender and what it calls) on the host's render thread, everything else on the main
// thread. A property change announced while rendering is parked in a fixed ring and delivered on the main
// thread (the next main-thread entry point, or DeliverPendingPropertyChanges).

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "Platform/ausdk/AUTypes.h"

struct AudioComponentInstanceRecord {
    AudioComponentDescription description;
    AudioUnit unit = nullptr;
};

namespace ausdk {

// What SDK code throws; the dispatch answers its status.
struct AUException {
    OSStatus status;
};

class AUElement {
public:
    virtual ~AUElement() = default;
    std::map<AudioUnitParameterID, AudioUnitParameterValue> parameters;
    CFRef<CFString> name;
    bool HasName() const { return bool(name); }
    void SetName(CFStringRef text) { name = CFRef<CFString>::retain(text); }
};

class AUIOElement : public AUElement {
public:
    explicit AUIOElement(const AudioStreamBasicDescription& format) : format_(format) {}
    uint32_t NumberChannels() const { return format_.mChannelsPerFrame; }
    const AudioStreamBasicDescription& GetStreamFormat() const { return format_; }
    void SetStreamFormat(const AudioStreamBasicDescription& format) { format_ = format; }

    // Room for every channel at the largest slice (main thread, at initialization).
    void AllocateBuffer(uint32_t maxFrames);
    void DeallocateBuffer();
    bool IsBufferAllocated() const { return !storage_.empty(); }
    // Whether a buffer pointer lies in the element's own storage (the host gave none).
    bool OwnsBuffer(const void* data) const {
        const auto* p = static_cast<const float*>(data);
        return !storage_.empty() && p >= storage_.data() && p < storage_.data() + storage_.size();
    }
    // The element's own buffers for this slice; an element never allocated throws -10851.
    AudioBufferList& PrepareBuffer(uint32_t frames);
    AudioBufferList& GetBufferList() { return list_; }
    // Takes a host's buffer list: its pointers where set, the element's own buffers where null.
    void UseBufferList(const AudioBufferList& hostList, uint32_t frames);

    // Inputs: where the samples come from.
    AURenderCallbackStruct callback;
    bool HasConnection() const { return callback.inputProc != nullptr; }
    OSStatus PullInput(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, AudioUnitElement element,
                       uint32_t frames);

private:
    AudioStreamBasicDescription format_;
    std::vector<float> storage_;
    uint32_t maxFrames_ = 0;
    AudioBufferList list_;
};

// The standard match of a channel configuration table against input and output channel counts.
bool MatchesChannelConfiguration(const AUChannelInfo* table, uint32_t count, int16_t inputs, int16_t outputs);

class AUBase {
public:
    static constexpr uint32_t kDefaultMaxFramesPerSlice = 1156;

    AUBase(AudioComponentInstance instance, uint32_t inputs, uint32_t outputs, uint32_t groups = 0);
    AUBase(const AUBase&) = delete;
    AUBase& operator=(const AUBase&) = delete;
    virtual ~AUBase();

    // ---- Entry points of the host
    OSStatus DoInitialize();
    void DoCleanup();
    OSStatus DoReset(AudioUnitScope scope, AudioUnitElement element);
    OSStatus DoRender(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t bus, uint32_t frames,
                      AudioBufferList& data);
    OSStatus DispatchGetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     uint32_t* size, bool* writable);
    OSStatus DispatchGetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data);
    OSStatus DispatchSetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 const void* data, uint32_t size);
    OSStatus DispatchGetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue& value);
    OSStatus DispatchSetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue value, uint32_t offset);

    // ---- What plug-ins override
    virtual void CreateElements();
    virtual OSStatus Initialize() { return noErr; }
    virtual void Cleanup() {}
    virtual OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) { return noErr; }
    virtual OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     uint32_t& size, bool& writable);
    virtual OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data);
    virtual OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 const void* data, uint32_t size);
    virtual OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue& value);
    virtual OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue value, uint32_t offset);
    virtual bool CanScheduleParameters() const { return false; }
    virtual OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t frames) {
        return noErr;
    }
    virtual OSStatus GetParameterList(AudioUnitScope scope, AudioUnitParameterID* list, uint32_t& count);
    virtual OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info) {
        return kAudioUnitErr_InvalidParameter;
    }
    // `strings` null asks only whether there are strings.
    virtual OSStatus GetParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id, CFArrayRef* strings) {
        return kAudioUnitErr_InvalidProperty;
    }
    virtual OSStatus SaveState(CFPropertyListRef* out);
    virtual OSStatus RestoreState(CFPropertyListRef state);
    virtual OSStatus GetPresets(CFArrayRef* out) const { return kAudioUnitErr_InvalidProperty; }
    virtual OSStatus NewFactoryPresetSet(const AUPreset& preset) { return kAudioUnitErr_InvalidProperty; }
    virtual double GetLatency() { return 0.0; }
    virtual double GetTailTime() { return 0.0; }
    virtual bool SupportsTail() { return false; }
    virtual bool StreamFormatWritable(AudioUnitScope scope, AudioUnitElement element) { return !IsInitialized(); }
    // The published configurations (null table: none).
    virtual uint32_t SupportedNumChannels(const AUChannelInfo** table) { return 0; }
    virtual OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                        const AudioStreamBasicDescription& previous,
                                        const AudioStreamBasicDescription& next);
    // Count of tags; `tags` null asks for the count only.
    virtual uint32_t GetChannelLayoutTags(AudioUnitScope scope, AudioUnitElement element,
                                          AudioChannelLayoutTag* tags) {
        return 0;
    }

    // ---- Services for plug-ins
    AudioComponentInstance GetComponentInstance() const { return instance_; }
    // The factory record this unit was opened from (kept for disposal).
    void SetPlugInRecord(void* record) { plugInRecord_ = record; }
    void* PlugInRecord() const { return plugInRecord_; }
    const AudioComponentDescription& GetComponentDescription() const { return instance_->description; }
    bool IsInitialized() const { return initialized_; }
    uint32_t GetMaxFramesPerSlice() const { return maxFramesPerSlice_; }
    void SetAFactoryPresetAsCurrent(const AUPreset& preset);
    const AUPreset& PresentPreset() const { return presentPreset_; }
    OSStatus SetBusCount(AudioUnitScope scope, uint32_t count);
    uint32_t BusCount(AudioUnitScope scope) const;
    AUIOElement* GetIOElement(AudioUnitScope scope, AudioUnitElement element) const;  // null when missing
    AUIOElement* Input(AudioUnitElement element) const { return GetIOElement(kAudioUnitScope_Input, element); }
    AUIOElement* Output(AudioUnitElement element) const { return GetIOElement(kAudioUnitScope_Output, element); }
    const AudioStreamBasicDescription& GetStreamFormat(AudioUnitScope scope, AudioUnitElement element) const;
    AUElement& Globals() { return globals_; }
    void PropertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element);
    void DeliverPendingPropertyChanges();
    // Element names of one scope from a dictionary keyed by element number; true when one was restored.
    bool RestoreElementNames(AudioUnitScope scope, CFDictionaryRef names);

    // Host musical time; a missing callback answers -10863 and leaves the outputs alone.
    OSStatus CallHostBeatAndTempo(double* beat, double* tempo) const;
    OSStatus CallHostMusicalTimeLocation(uint32_t* offsetToNextBeat, float* numerator, uint32_t* denominator,
                                         double* measureDownBeat) const;
    OSStatus CallHostTransportState(bool* playing, bool* changed, double* sampleInTimeLine, bool* cycling,
                                    double* cycleStart, double* cycleEnd) const;

    // Listeners of property changes (AudioToolbox registers them).
    void AddPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon);
    void RemovePropertyListenerWithUserData(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* refCon);

    // True on the thread inside DoRender.
    static bool InRenderThread();

protected:
    AudioStreamBasicDescription DefaultFormat() const;

private:
    struct Listener {
        AudioUnitPropertyID id;
        AudioUnitPropertyListenerProc proc;
        void* refCon;
    };
    struct Change {
        AudioUnitPropertyID id;
        AudioUnitScope scope;
        AudioUnitElement element;
    };
    std::vector<std::unique_ptr<AUIOElement>>& scopeElements(AudioUnitScope scope);
    const std::vector<std::unique_ptr<AUIOElement>>* scopeElements(AudioUnitScope scope) const;
    void notifyListeners(const Change& change);
    OSStatus getParameterInfoProperty(AudioUnitElement id, AudioUnitScope scope, void* data);

    AudioComponentInstance instance_;
    void* plugInRecord_ = nullptr;
    bool initialized_ = false;
    bool elementsCreated_ = false;
    uint32_t maxFramesPerSlice_ = kDefaultMaxFramesPerSlice;
    uint32_t renderQuality_ = 127;
    float cpuLoad_ = 0;
    AUElement globals_;
    std::vector<std::unique_ptr<AUIOElement>> inputs_;
    std::vector<std::unique_ptr<AUIOElement>> outputs_;
    std::vector<std::unique_ptr<AUIOElement>> groups_;
    uint32_t initialInputs_, initialOutputs_, initialGroups_;
    AUPreset presentPreset_;
    HostCallbackInfo hostCallbacks_;
    std::vector<Listener> listeners_;
    // Changes announced while rendering, single producer (render) and consumer (main).
    static constexpr uint32_t kPendingRoom = 256;
    std::array<Change, kPendingRoom> pending_{};
    std::atomic<uint32_t> pendingHead_{0};
    std::atomic<uint32_t> pendingTail_{0};
};

}  // namespace ausdk
