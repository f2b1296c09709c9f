/*
 * Stores an event in a stream as 32-bit little-endian words, a marker followed by the fields, and
 * reads it back. Both directions go through the word helpers below, so write and read must name
 * the fields in the same order. The size is measured by a trial write, so it follows any change to
 * the stored form.
 */
#include "VoxarumFrame/QV_MidiEvent.h"

#include <bit>
#include <sstream>
#include <type_traits>

#include "VoxarumFrame/QV_STD.h"

static_assert(sizeof(QV_MidiEvent) == 56, "event pools and copies rely on the 56-byte record");
static_assert(std::is_nothrow_copy_constructible_v<QV_MidiEvent>);

namespace {
// The stored form is little-endian whatever the machine, byte by byte.
void writeWord(std::ostream& stream, uint32_t word) {
    // For example, 0x01020304 is stored as the bytes 04 03 02 01.
    const char bytes[4] = {static_cast<char>(word & 0xFF), static_cast<char>((word >> 8) & 0xFF),
                           static_cast<char>((word >> 16) & 0xFF), static_cast<char>((word >> 24) & 0xFF)};
    stream.write(bytes, 4);
}
void writeInt(std::ostream& stream, int32_t value) { writeWord(stream, static_cast<uint32_t>(value)); }
// Storing the bit pattern keeps the value exact, with no rounding through text: 1.0f travels as
// 0x3F800000.
void writeFloat(std::ostream& stream, float value) { writeWord(stream, std::bit_cast<uint32_t>(value)); }

bool readWord(std::istream& stream, uint32_t& word) {
    // Unsigned bytes matter here: a signed 0x80 would widen to a negative number and set the bits
    // above its own.
    unsigned char bytes[4];
    if (!stream.read(reinterpret_cast<char*>(bytes), 4)) return false;
    word = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}
bool readInt(std::istream& stream, int32_t& value) {
    uint32_t word;
    if (!readWord(stream, word)) return false;
    value = static_cast<int32_t>(word);
    return true;
}
bool readFloat(std::istream& stream, float& value) {
    uint32_t word;
    if (!readWord(stream, word)) return false;
    value = std::bit_cast<float>(word);
    return true;
}
}  // namespace

// Ten words of four bytes make 40, so the stored size is not the 56 bytes of the record in memory.
int QV_MidiEvent::getSerializedSize() const {
    std::ostringstream measure;
    write(measure);
    return static_cast<int>(measure.tellp());
}

void QV_MidiEvent::write(std::ostream& stream) const {
    writeInt(stream, kMarker);
    writeInt(stream, type);
    writeInt(stream, id);
    writeFloat(stream, field1);
    writeFloat(stream, field2);
    writeInt(stream, timestamp);
    writeInt(stream, note);
    writeInt(stream, channel);
    writeInt(stream, noteId);
    writeInt(stream, controller);
}

bool QV_MidiEvent::read(std::istream& stream) {
    int32_t marker = 0;
    // On a mismatch the four marker bytes stay consumed; a caller that wants to try something else
    // must restore the stream position itself.
    if (!readInt(stream, marker) || marker != kMarker) return false;
    // Read into a copy so that a stream that ends early leaves the record as it was.
    QV_MidiEvent in(*this);
    int32_t newType = 0;
    // The && chain fixes the reading order and stops at the first word that is cut short.
    const bool complete = readInt(stream, newType) && readInt(stream, in.id) && readFloat(stream, in.field1) &&
                          readFloat(stream, in.field2) && readInt(stream, in.timestamp) &&
                          readInt(stream, in.note) && readInt(stream, in.channel) &&
                          readInt(stream, in.noteId) && readInt(stream, in.controller);
    if (!complete) return false;
    in.type = newType;
    *this = in;
    return true;
}

void QV_MidiEvent::printToLog() const {
    QV_STD::printMessage("QV_MidiEvent( type %d, id %d, field1 %f, field2 %f, timestamp %d ) ", type, id,
                         static_cast<double>(field1), static_cast<double>(field2), timestamp);
}
