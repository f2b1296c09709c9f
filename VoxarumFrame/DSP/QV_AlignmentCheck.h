#pragma once
// What happens when audio code receives a buffer that is not 16-byte aligned.
//
// Debug builds fail the routine's assertion, so the caller's fault shows at once. Release builds must not throw
// into the host from the audio thread: the routine logs the assertion text once and carries on with unaligned
// loads and stores (or an aligned copy), which gives the same result.

#include <atomic>
#include <cstdint>

namespace QV_AlignmentCheck {

inline bool isAligned16(const void* address) { return (reinterpret_cast<uintptr_t>(address) & 15u) == 0; }

// True in debug builds. Tests switch it to exercise the release behaviour.
bool isStrict();
void setStrict(bool strict);

// For a misaligned buffer: fails the assertion `assertLine` when strict; otherwise logs it the first time
// `reported` is seen clear and returns so the caller can go on.
void reportMisaligned(const char* assertLine, std::atomic<bool>& reported);

}  // namespace QV_AlignmentCheck
