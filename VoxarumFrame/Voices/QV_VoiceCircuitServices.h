#pragma once
// What the voice circuit asks of the audio manager beyond the module services: source and parameter look-ups
// by name, queueing its own internal events, whether a preset change is resetting the engine, and the
// hand-over of its note counter. The audio manager implements it next to QV_AudioManServices; the voice
// circuit finds it there and does without it when it is missing.

#include <cstdint>

class QV_MultiChannelMIDI_NoteCount;
struct QV_ParameterInfo;

class QV_VoiceCircuitServices {
public:
    virtual ~QV_VoiceCircuitServices() = default;

    // Overrides return the buffer section of the named modulation source, 0 when there is none.
    virtual int32_t findModSource(const char* name) = 0;
    // Overrides return the instance's record of the parameter with that short name, null when none.
    virtual QV_ParameterInfo* findParameterByName(const char* name) = 0;
    // Overrides queue an event for the render as the event entry does; any thread.
    virtual bool queueEvent(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) = 0;
    // Overrides answer whether the current reset is the one a preset change makes.
    virtual bool isPresetChangeReset() = 0;
    // Overrides take the counter the event delivery counts notes into (null: none).
    virtual void setNoteStateTable(QV_MultiChannelMIDI_NoteCount* counter) = 0;
    virtual QV_MultiChannelMIDI_NoteCount* getNoteStateTable() = 0;
};
