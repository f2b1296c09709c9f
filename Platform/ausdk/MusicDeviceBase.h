/*
 * Turns note-on and note-off handler calls into the virtual StartNote and StopNote, with the MIDI
 * channel passed as the group. Both defaults only answer noErr, so a subclass overrides them to
 * make sound.
 */
#pragma once
// An instrument audio unit: the base with MIDI input, whose note messages become StartNote and StopNote.

#include "Platform/ausdk/AUBase.h"
#include "Platform/ausdk/AUMIDIBase.h"

namespace ausdk {

class MusicDeviceBase : public AUBase, public AUMIDIBase {
public:
    MusicDeviceBase(AudioComponentInstance instance, uint32_t inputs, uint32_t outputs, uint32_t groups = 0)
        : AUBase(instance, inputs, outputs, groups) {}

    virtual OSStatus StartNote(MusicDeviceInstrumentID instrument, MusicDeviceGroupID group, NoteInstanceID* noteId,
                               uint32_t offset, const MusicDeviceNoteParams& params) {
        return noErr;
    }
    virtual OSStatus StopNote(MusicDeviceGroupID group, NoteInstanceID noteId, uint32_t offset) { return noErr; }

    OSStatus HandleNoteOn(uint8_t channel, uint8_t note, uint8_t velocity, uint32_t offset) override {
        MusicDeviceNoteParams params;
        params.mPitch = note;
        params.mVelocity = velocity;
        // The id pointer is null, so an override must not write through it; HandleNoteOff names
        // the note by its note number instead.
        return StartNote(0, channel, nullptr, offset, params);
    }
    OSStatus HandleNoteOff(uint8_t channel, uint8_t note, uint8_t velocity, uint32_t offset) override {
        return StopNote(channel, note, offset);
    }
};

}  // namespace ausdk
