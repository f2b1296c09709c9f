/*
 * Unpacks a version that holds one byte per number: 0x010203, or 66051, becomes 1, 2, 3 and
 * "1.2.3".
 */
#include "VoxarumFrame/Base/QV_Version.h"

void QV_Version::set(int32_t packed) {
    const auto bits = static_cast<uint32_t>(packed);
    major = static_cast<int32_t>((bits >> 16) & 0xFF);
    minor = static_cast<int32_t>((bits >> 8) & 0xFF);
    patch = static_cast<int32_t>(bits & 0xFF);
    text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}
