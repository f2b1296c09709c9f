#pragma once
// Raw 4-byte values on standard streams, in the machine's byte order (little-endian on every supported
// platform), for the fields of serialisable records.

#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>

namespace QV_RawStream {

std::ostream& write(std::ostream& stream, int32_t value);
std::ostream& write(std::ostream& stream, uint32_t value);
std::ostream& write(std::ostream& stream, float value);

std::istream& read(std::istream& stream, int32_t& value);
std::istream& read(std::istream& stream, uint32_t& value);
std::istream& read(std::istream& stream, float& value);

// A record writes its fields into one of these; the bytes written are its serialised size.
using MeasuringStream = std::ostringstream;
inline long measuredSize(MeasuringStream& stream) { return static_cast<long>(stream.tellp()); }

}  // namespace QV_RawStream
