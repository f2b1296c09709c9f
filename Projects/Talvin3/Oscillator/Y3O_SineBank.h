#pragma once
// The additive voice's sine bank: fast trigonometry, the per-lane phase generator and the block routine that sums
// groups of four partials with a two-multiply recurrence.

#include <cstdint>

namespace Y3O_SineBank {

constexpr float kSilence = 1e-6f;

// cos w for w in 0..pi.
float fastCos(float w);
// sin 2 pi v.
float fastSin2Pi(float v);
// One step of a lane's random state; the result is a phase in cycles (0..1).
float lanePhase(uint32_t& state);

// Adds count samples of partials 0..partialCount-1 into sum. Amplitudes advance by their steps before each
// sample; phases (cycles) move on by the segment. Groups of four whose amplitudes stay silent are skipped and keep
// their phases.
void synthesise(const float* frequencies, float* amplitudes, const float* steps, float* phases,
                int32_t partialCount, int32_t count, float* sum);

}  // namespace Y3O_SineBank
