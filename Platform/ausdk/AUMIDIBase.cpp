/*
 * Routes a short MIDI message to one Handle* method by the high four bits of its status byte, with
 * both data bytes masked to seven bits, and returns that handler's status.
 */
#include "Platform/ausdk/AUMIDIBase.h"

namespace ausdk {

OSStatus AUMIDIBase::MIDIEvent(uint32_t status, uint32_t data1, uint32_t data2, uint32_t offset) {
    // A status of 0x93 splits into channel 3 and kind 0x90, a note-on.
    const auto channel = uint8_t(status & 0x0F);
    const auto d1 = uint8_t(data1 & 0x7F);
    const auto d2 = uint8_t(data2 & 0x7F);
    switch (status & 0xF0) {
        case 0x80: return HandleNoteOff(channel, d1, d2, offset);
        case 0x90: return HandleNoteOn(channel, d1, d2, offset);
        case 0xA0: return HandlePolyPressure(channel, d1, d2, offset);
        case 0xB0:
            // These three handlers take no offset, so the event's frame position is dropped; other
            // controllers, 122 included, go to HandleControlChange.
            if (d1 == 120) return HandleAllSoundOff(channel);
            if (d1 == 121) return HandleResetAllControllers(channel);
            if (d1 == 123) return HandleAllNotesOff(channel);
            return HandleControlChange(channel, d1, d2, offset);
        case 0xC0: return HandleProgramChange(channel, d1);
        case 0xD0: return HandleChannelPressure(channel, d1, offset);
        case 0xE0: return HandlePitchWheel(channel, d1, d2, offset);
        // System messages (0xF0 and above) are ignored without an error.
        default: return noErr;
    }
}

}  // namespace ausdk
