#pragma once
// MIDI input of an audio unit: MIDIEvent splits a channel message into the Handle* operations, which plug-ins
// override. Controller numbers 120, 121 and 123 are the channel-mode messages. Render thread (or whatever
// thread the host delivers MIDI on).

#include "Platform/ausdk/AUTypes.h"

namespace ausdk {

class AUMIDIBase {
public:
    virtual ~AUMIDIBase() = default;

    OSStatus MIDIEvent(uint32_t status, uint32_t data1, uint32_t data2, uint32_t offset);

    virtual OSStatus HandleNoteOn(uint8_t channel, uint8_t note, uint8_t velocity, uint32_t offset) { return noErr; }
    virtual OSStatus HandleNoteOff(uint8_t channel, uint8_t note, uint8_t velocity, uint32_t offset) { return noErr; }
    virtual OSStatus HandleControlChange(uint8_t channel, uint8_t controller, uint8_t value, uint32_t offset) {
        return noErr;
    }
    virtual OSStatus HandlePitchWheel(uint8_t channel, uint8_t low, uint8_t high, uint32_t offset) { return noErr; }
    virtual OSStatus HandleChannelPressure(uint8_t channel, uint8_t value, uint32_t offset) { return noErr; }
    virtual OSStatus HandleProgramChange(uint8_t channel, uint8_t program) { return noErr; }
    virtual OSStatus HandlePolyPressure(uint8_t channel, uint8_t key, uint8_t value, uint32_t offset) {
        return noErr;
    }
    virtual OSStatus HandleResetAllControllers(uint8_t channel) { return noErr; }
    virtual OSStatus HandleAllNotesOff(uint8_t channel) { return noErr; }
    virtual OSStatus HandleAllSoundOff(uint8_t channel) { return noErr; }
};

}  // namespace ausdk
