/*
 * Stores an event record as a flat run of 4-byte values behind a marker, restores it and logs it.
 * Writing and reading must name the same fields in the same order, because nothing in the stream
 * identifies a field. The size is measured by running the writer, so it follows any change to the
 * format.
 */
#include "VoxarumFrame/Midi/QV_MidiEvent.h"

#include <type_traits>

#include "VoxarumFrame/Text/QV_RawStream.h"
#include "VoxarumFrame/Base/QV_STD.h"

static_assert(sizeof(QV_MidiEvent) == 56, "event pools and copies rely on the 56-byte record");
static_assert(std::is_nothrow_copy_constructible_v<QV_MidiEvent>);

int QV_MidiEvent::getSerializedSize() const {
    QV_RawStream::MeasuringStream measure;
    write(measure);
    return static_cast<int>(QV_RawStream::measuredSize(measure));
}

void QV_MidiEvent::write(std::ostream& stream) const {
    using QV_RawStream::write;
    write(stream, kMarker);
    write(stream, type);
    write(stream, id);
    write(stream, field1);
    write(stream, field2);
    write(stream, timestamp);
    write(stream, note);
    write(stream, channel);
    write(stream, noteId);
    write(stream, controller);
}

bool QV_MidiEvent::read(std::istream& stream) {
    using QV_RawStream::read;
    int32_t marker = 0;
    // A wrong marker fails with the record unchanged, but its four bytes have already been taken
    // from the stream.
    if (!read(stream, marker) || marker != kMarker) return false;
    // Read into a copy so that a stream that ends early leaves the record as it was.
    QV_MidiEvent in(*this);
    int32_t newType = 0;
    const bool complete = read(stream, newType) && read(stream, in.id) && read(stream, in.field1) &&
                          read(stream, in.field2) && read(stream, in.timestamp) && read(stream, in.note) &&
                          read(stream, in.channel) && read(stream, in.noteId) && read(stream, in.controller);
    if (!complete) return false;
    // The stream holds no `value`, so the record keeps the one it had, carried through the copy.
    in.type = newType;
    *this = in;
    return true;
}

void QV_MidiEvent::printToLog() const {
    QV_STD::printMessage("QV_MidiEvent( type %d, id %d, field1 %f, field2 %f, timestamp %d ) ", type, id,
                         static_cast<double>(field1), static_cast<double>(field2), timestamp);
}
