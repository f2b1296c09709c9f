#pragma once
// Per-channel counts of note-ons and releases that reach the engine, from which the voice circuit tells the
// host when a channel's notes have all ended. The audio manager counts each delivered note record here.

#include <cstdint>

struct QV_NoteCountChannel {
    int16_t noteOns[128];
    int16_t noteOffs[128];
    int32_t held;
    uint8_t offArrived;
    uint8_t onArrived;
    uint8_t allReleased;
    uint8_t hold;  // suppresses the all-released flag
};

class QV_MidiEvent;

class QV_MultiChannelMIDI_NoteCount {
public:
    static constexpr int kChannels = 16;

    // Counts a note-on, or a release of a note that is still counted as held. Records of other types, channels
    // outside 0-15 and notes outside 0-127 are not counted.
    void countNote(const QV_MidiEvent& event);

    QV_NoteCountChannel channels[kChannels] = {};
};
