#pragma once
// The audio-unit effect and MIDI-controlled effect: the instrument's engine, parameters, properties and state
// (shared through QV_AUWrapper), with a main input, an optional side chain and in-place processing.
//
// Threads: Render, ProcessBufferLists and MIDI on the host's render thread; the rest on its main thread.

#include "Platform/ausdk/AUEffectBase.h"
#include "QV_AudioUnit/QV_AUWrapper.h"

class VoxarumAU : public ausdk::AUMIDIEffectBase {
public:
    explicit VoxarumAU(AudioComponentInstance instance);
    ~VoxarumAU() override;

    OSStatus Initialize() override;
    OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) override;
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, uint32_t& size,
                             bool& writable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data) override;
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                         uint32_t size) override;
    OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue& value) override;
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue value, uint32_t offset) override;
    OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t frames) override;
    OSStatus ProcessBufferLists(AudioUnitRenderActionFlags& flags, const AudioBufferList& input,
                                AudioBufferList& output, uint32_t frames) override;
    OSStatus GetParameterList(AudioUnitScope scope, AudioUnitParameterID* list, uint32_t& count) override;
    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info) override;
    OSStatus GetParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id, CFArrayRef* strings) override;
    OSStatus SaveState(CFPropertyListRef* out) override;
    OSStatus RestoreState(CFPropertyListRef state) override;
    OSStatus GetPresets(CFArrayRef* out) const override { return kAudioUnitErr_InvalidProperty; }
    double GetLatency() override;
    double GetTailTime() override { return 4.0; }
    bool SupportsTail() override { return true; }
    bool StreamFormatWritable(AudioUnitScope, AudioUnitElement) override { return true; }
    uint32_t SupportedNumChannels(const AUChannelInfo** table) override;
    OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                const AudioStreamBasicDescription& previous,
                                const AudioStreamBasicDescription& next) override;
    uint32_t GetChannelLayoutTags(AudioUnitScope scope, AudioUnitElement element, AudioChannelLayoutTag* tags) override;

    OSStatus StartNote(MusicDeviceInstrumentID instrument, MusicDeviceGroupID group, NoteInstanceID* noteId,
                       uint32_t offset, const MusicDeviceNoteParams& params);
    OSStatus StopNote(MusicDeviceGroupID group, NoteInstanceID noteId, uint32_t offset);
    OSStatus HandleNoteOn(uint8_t channel, uint8_t note, uint8_t velocity, uint32_t offset) override;
    OSStatus HandleNoteOff(uint8_t channel, uint8_t note, uint8_t velocity, uint32_t offset) override;
    OSStatus HandleControlChange(uint8_t channel, uint8_t controller, uint8_t value, uint32_t offset) override;
    OSStatus HandlePitchWheel(uint8_t channel, uint8_t low, uint8_t high, uint32_t offset) override;
    OSStatus HandleChannelPressure(uint8_t channel, uint8_t value, uint32_t offset) override;
    OSStatus HandleProgramChange(uint8_t channel, uint8_t program) override;
    OSStatus HandlePolyPressure(uint8_t channel, uint8_t key, uint8_t value, uint32_t offset) override;
    OSStatus HandleAllNotesOff(uint8_t channel) override;

    void audioManHostCallback(uint32_t type, uint32_t value) { au.hostCallback(type, value); }
    Pindra3_AudioMan* engine() const { return au.engine(); }
    QV_AUWrapper& wrapper() { return au; }

private:
    QV_AUWrapper au;
};
