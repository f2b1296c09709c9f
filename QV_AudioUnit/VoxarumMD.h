#pragma once
// The audio-unit instrument: one engine, no input buses by default and one output bus; every audio-unit call
// becomes a call on the engine. It counts the notes it started per channel so that Reset can stop them all.
//
// Threads: Render, MIDI and notes on the host's render thread; the rest on its main thread. No lock: the note
// counts are plain counters (the host does not Reset while notes arrive).

#include <atomic>

#include "Platform/ausdk/MusicDeviceBase.h"
#include "QV_AudioUnit/QV_AUUnit.h"

class VoxarumMD : public QV_AUUnit<ausdk::MusicDeviceBase> {
public:
    static constexpr int kChannels = 16;
    static constexpr int kNotes = 128;

    explicit VoxarumMD(AudioComponentInstance instance);
    ~VoxarumMD() override;

    OSStatus Initialize() override;
    OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data) override;
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                         uint32_t size) override;
    bool CanScheduleParameters() const override { return true; }
    OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& time, uint32_t frames) override;
    double GetLatency() override { return au.latencySeconds(); }
    uint32_t SupportedNumChannels(const AUChannelInfo** table) override;
    OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                const AudioStreamBasicDescription& previous,
                                const AudioStreamBasicDescription& next) override;

    OSStatus StartNote(MusicDeviceInstrumentID instrument, MusicDeviceGroupID group, NoteInstanceID* noteId,
                       uint32_t offset, const MusicDeviceNoteParams& params) override;
    OSStatus StopNote(MusicDeviceGroupID group, NoteInstanceID noteId, uint32_t offset) override;
    OSStatus HandleNoteOn(uint8_t channel, uint8_t note, uint8_t velocity, uint32_t offset) override;
    OSStatus HandleNoteOff(uint8_t channel, uint8_t note, uint8_t velocity, uint32_t offset) override;
    OSStatus HandleControlChange(uint8_t channel, uint8_t controller, uint8_t value, uint32_t offset) override;
    OSStatus HandleAllNotesOff(uint8_t channel) override;
    OSStatus HandleAllSoundOff(uint8_t channel) override;

    // The engine's host callback.
    virtual void audioManHostCallback(uint32_t type, uint32_t value);
    bool canInitializeIO();

    uint16_t noteCount(int channel, int note) const { return noteCounts[channel][note]; }
    uint32_t channelNoteCount(int channel) const { return channelNoteCounts[channel]; }

private:
    uint16_t noteCounts[kChannels][kNotes];
    uint32_t channelNoteCounts[kChannels];
    AUChannelInfo channelTable[2];
    std::atomic<bool> outputAlertLogged{false};
    std::atomic<bool> inputAlertPrinted{false};
};
