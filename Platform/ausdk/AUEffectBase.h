#pragma once
// An effect audio unit: one input and one output bus; Render pulls the main input and hands both buffer lists to
// ProcessBufferLists. In place, the output is rendered into the input's buffers. AUMIDIEffectBase adds MIDI input.

#include "Platform/ausdk/AUBase.h"
#include "Platform/ausdk/AUMIDIBase.h"

namespace ausdk {

class AUEffectBase : public AUBase {
public:
    AUEffectBase(AudioComponentInstance instance, bool inPlace);

    bool ProcessesInPlace() const { return inPlace_; }
    void SetProcessesInPlace(bool on) { inPlace_ = on; }
    bool IsBypassed() const { return bypassed_; }

    OSStatus Initialize() override;
    OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t frames) override;
    virtual OSStatus ProcessBufferLists(AudioUnitRenderActionFlags& flags, const AudioBufferList& input,
                                        AudioBufferList& output, uint32_t frames) {
        return noErr;
    }
    bool CanScheduleParameters() const override { return true; }
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, uint32_t& size,
                             bool& writable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data) override;
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                         uint32_t size) override;

private:
    bool inPlace_;
    bool bypassed_ = false;
};

class AUMIDIEffectBase : public AUEffectBase, public AUMIDIBase {
public:
    AUMIDIEffectBase(AudioComponentInstance instance, bool inPlace) : AUEffectBase(instance, inPlace) {}
};

}  // namespace ausdk
