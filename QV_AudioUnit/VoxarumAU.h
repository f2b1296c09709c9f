#pragma once
// The audio-unit effect and MIDI-controlled effect: the instrument's engine, parameters, properties and state
// (shared through QV_AUWrapper), with a main input, an optional side chain and in-place processing.
//
// Threads: Render, ProcessBufferLists and MIDI on the host's render thread; the rest on its main thread.

#include "Platform/ausdk/AUEffectBase.h"
#include "QV_AudioUnit/QV_AUUnit.h"

class VoxarumAU : public QV_AUUnit<ausdk::AUMIDIEffectBase> {
public:
    explicit VoxarumAU(AudioComponentInstance instance);
    ~VoxarumAU() override;

    OSStatus Initialize() override;
    OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) override;
    OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t frames) override;
    OSStatus ProcessBufferLists(AudioUnitRenderActionFlags& flags, const AudioBufferList& input,
                                AudioBufferList& output, uint32_t frames) override;
    double GetLatency() override;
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
    OSStatus HandleAllNotesOff(uint8_t channel) override;

    void audioManHostCallback(uint32_t type, uint32_t value) { au.hostCallback(type, value); }
};
