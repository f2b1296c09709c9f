/*
 * Keeps per-channel tallies of note-ons and releases, and raises flags when either arrives or when
 * the last held note of a channel ends.
 */
#include "VoxarumFrame/Voices/QV_MultiChannelMIDI_NoteCount.h"

#include <cmath>

#include "VoxarumFrame/Midi/QV_MidiEvent.h"

void QV_MultiChannelMIDI_NoteCount::countNote(const QV_MidiEvent& event) {
    if (event.type != QVET_Note && event.type != QVET_NoteOff) return;
    // Wrappers may send channels beyond 15 or -1, and tuned notes that round past 127.
    const int32_t channel = static_cast<int16_t>(event.id);
    const float rounded = std::floor(event.field1 + 0.5f);
    // The range test is negated so that a NaN note, which fails both comparisons, is turned away
    // before the cast.
    if (channel < 0 || channel >= kChannels || !(rounded >= 0.0f && rounded <= 127.0f)) return;
    const int32_t note = static_cast<int32_t>(rounded);

    QV_NoteCountChannel& counts = channels[channel];
    const bool release = event.type == QVET_NoteOff || event.field2 == 0.0f;
    if (release) {
        // A release without an open note-on is ignored, which keeps held from going below zero.
        if (counts.noteOns[note] <= counts.noteOffs[note]) return;
        ++counts.noteOffs[note];
        counts.offArrived = 1;
        --counts.held;
        if (counts.held == 0 && !counts.hold) counts.allReleased = 1;
    } else {
        ++counts.noteOns[note];
        ++counts.held;
        counts.onArrived = 1;
    }
}
