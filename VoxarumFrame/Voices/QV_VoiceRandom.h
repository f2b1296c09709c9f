#pragma once
// The process-wide generator behind every voice circuit's "Random" source. It is advanced from the render
// threads of all instances without a lock: a lost update only repeats a random value.

#include <cstdint>

namespace QV_VoiceRandom {
// Advances the generator; returns a value in [-1, 1).
float next();
// Starts the sequence again from the given words (tests, and the fixed start values).
void seed(uint32_t seedWord, uint32_t stateWord);
}  // namespace QV_VoiceRandom
