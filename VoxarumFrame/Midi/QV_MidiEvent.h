#pragma once
// The fixed-size record in which every outside event (note, controller, wheel, pressure, expression,
// sustain, all notes off) travels through the engine. Copying it is a plain 56-byte copy that never
// allocates; the payload from `note` to `value` is always carried over as it is.

#include <cstdint>

#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/PatchState/QV_Serializable.h"

class QV_MidiEvent : public QV_Serializable {
public:
    static constexpr int32_t kMarker = 999;
    static constexpr int kSerializedSize = 40;

    QV_MidiEvent() = default;
    QV_MidiEvent(int32_t type, int32_t id, float field1, float field2, int32_t timestamp)
        : type(type), id(id), field1(field1), field2(field2), timestamp(timestamp) {}

    int getSerializedSize() const override;
    // Ten little-endian 4-byte values: marker, type, id, field1, field2, timestamp, note, channel, noteId,
    // controller. `value` is not stored.
    void write(std::ostream& stream) const override;
    bool read(std::istream& stream) override;

    // Logs the record's header fields on one line.
    void printToLog() const;

    int32_t type = QVET_Note;
    int32_t id = 0;  // MIDI channel 0-15, or the parameter id of a parameter event
    float field1 = 0.0f;
    float field2 = 0.0f;
    int32_t timestamp = 0;  // sample offset from the start of the block that delivers the event

    // Payload, filled by whoever builds the record.
    int32_t note = -1;
    int32_t channel = 0;
    int32_t noteId = -1;
    int32_t controller = 0;
    double value = 0.0;
};
