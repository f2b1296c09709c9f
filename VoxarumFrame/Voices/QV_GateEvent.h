#pragma once
// A voice's gate change as the voice circuit decides it: start, release, or a held voice taking a note.

#include <cstdint>

enum QV_GateState : int32_t {
    QV_Gate_Off = 0,
    QV_Gate_OnNewStart = 1,     // opens the gate and restarts the oscillator
    QV_Gate_Release = 2,
    QV_Gate_OnNoNewStart = 3,   // opens the gate without restarting
    QV_Gate_HeldNewNote = 4,    // a held voice takes a new note
};

struct QV_GateEvent {
    int32_t voice = 0;
    int32_t state = QV_Gate_Off;
    float velocity = 0.0f;
    int32_t note = 0;      // rounded note number
    int32_t channel = 0;
    int32_t noteId = -1;   // host note id, -1 when none
    float pitch = 0.0f;    // note number with its fraction
};
