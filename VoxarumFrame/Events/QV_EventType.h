#pragma once
// The event types that the whole engine shares. Only the numbers are stored in records.

#include <cstdint>

enum QV_EventType : int32_t {
    QVET_Note = 0,                         // field1 note (fraction = tuning), field2 velocity; 0 = note off
    QVET_NoteOff = 1,                      // field2 release velocity
    QVET_NoteChoke = 2,
    QVET_Controller = 3,                   // field1 controller number, field2 value / 127
    QVET_PitchWheel = 4,                   // field2 -1 .. +1
    QVET_ModWheel = 5,
    QVET_Pressure = 6,                     // field1 note, or -1 for channel pressure
    QVET_AllNotesOff = 8,
    QVET_Parameter = 9,                    // id: parameter id, field1 new value
    QVET_Sustain = 10,                     // field2 64 or more: pedal down
    QVET_CtrlA = 18,
    QVET_CtrlB = 19,
    QVET_CtrlC = 20,
    QVET_CtrlD = 21,
    QVET_NoteExpression_Volume = 22,
    QVET_NoteExpression_Pan = 23,
    QVET_NoteExpression_Tuning = 24,
    QVET_NoteExpression_Expression = 25,
    QVET_NoteExpression_Brightness = 26,
    QVET_NoteExpression_Vibrato = 27,
    QVET_MPE_PitchWheel = 28,
    QVET_MPE_Pressure = 29,
    QVET_MPE_CtrlA = 30,
    QVET_PitchBendRange = 31,              // field1 semitones
    QVET_VoiceRetrigger = 32,              // id: voice index
    QVET_RemovedDuplicate = 33,            // taken out of a block by the duplicate-note removal
};

// What the event queue does with a record of a given type.
enum class QV_EventQueueing {
    Queued,         // kept for the render
    AppliedAtOnce,  // applied while queueing, never stored
    Refused,        // not accepted from outside
};

constexpr QV_EventQueueing QV_queueingOf(int32_t type) {
    switch (type) {
        case QVET_Note: case QVET_NoteOff: case QVET_Controller: case QVET_PitchWheel: case QVET_ModWheel:
        case QVET_Pressure: case QVET_AllNotesOff: case QVET_Sustain:
        case QVET_CtrlA: case QVET_CtrlB: case QVET_CtrlC: case QVET_CtrlD:
        case QVET_NoteExpression_Volume: case QVET_NoteExpression_Pan: case QVET_NoteExpression_Tuning:
        case QVET_NoteExpression_Expression: case QVET_NoteExpression_Brightness:
            return QV_EventQueueing::Queued;
        case QVET_Parameter:
            return QV_EventQueueing::AppliedAtOnce;
        default:
            return QV_EventQueueing::Refused;
    }
}
