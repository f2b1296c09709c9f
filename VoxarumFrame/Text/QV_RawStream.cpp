/*
 * Moves 4-byte values between memory and standard streams by copying their bytes unchanged, with
 * the overloads of each direction sharing one template.
 */
#include "VoxarumFrame/Text/QV_RawStream.h"

namespace QV_RawStream {
namespace {
template <class T>
std::ostream& writeBytes(std::ostream& stream, const T& value) {
    // The byte count below is fixed at 4, so a type of another size must fail to build.
    static_assert(sizeof(T) == 4);
    return stream.write(reinterpret_cast<const char*>(&value), 4);
}

template <class T>
std::istream& readBytes(std::istream& stream, T& value) {
    static_assert(sizeof(T) == 4);
    // A short read sets the stream's fail state, which callers can test on the returned stream.
    return stream.read(reinterpret_cast<char*>(&value), 4);
}
}  // namespace

std::ostream& write(std::ostream& stream, int32_t value) { return writeBytes(stream, value); }
std::ostream& write(std::ostream& stream, uint32_t value) { return writeBytes(stream, value); }
std::ostream& write(std::ostream& stream, float value) { return writeBytes(stream, value); }

std::istream& read(std::istream& stream, int32_t& value) { return readBytes(stream, value); }
std::istream& read(std::istream& stream, uint32_t& value) { return readBytes(stream, value); }
std::istream& read(std::istream& stream, float& value) { return readBytes(stream, value); }

}  // namespace QV_RawStream
