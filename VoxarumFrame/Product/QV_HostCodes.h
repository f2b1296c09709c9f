#pragma once
// The codes the engine passes to the plug-in wrapper's host callback (`callHost(code, value)`); the wrapper
// turns each into its host's own notification. The numbers are shared by every wrapper, so they never change.

#include <cstdint>

namespace QV_HostCode {
inline constexpr uint32_t k_pageChanged = 0;        // value: the new page
inline constexpr uint32_t k_parameterChanged = 1;   // value: the parameter id
inline constexpr uint32_t k_programChanged = 2;     // a new program or patch name; value unused
inline constexpr uint32_t k_latencyChanged = 3;     // value: the reported latency in samples
inline constexpr uint32_t k_midiAssignChanged = 8;  // value: the changed controller setting, or 0
inline constexpr uint32_t k_noteCounts = 9;         // value: the note
inline constexpr uint32_t k_voiceConfiguration = 10;
inline constexpr uint32_t k_idle = 11;
}  // namespace QV_HostCode
