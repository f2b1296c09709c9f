/*
 * Draws random values from two shared words: a counter that moves by a fixed step and a running
 * sum that mixes it in.
 */
#include "VoxarumFrame/Voices/QV_VoiceRandom.h"

#include <atomic>

namespace QV_VoiceRandom {
namespace {
constexpr uint32_t kIncrement = 0x3336A4C3u;
constexpr uint32_t kMix = 0x8C52Fu;
// The project's fixed generator start values.
std::atomic<uint32_t> seedWord{362436069u};
std::atomic<uint32_t> stateWord{521288629u};
}  // namespace

float next() {
    const uint32_t oldSeed = seedWord.load(std::memory_order_relaxed);
    const uint32_t state = oldSeed + (stateWord.load(std::memory_order_relaxed) ^ kMix) + kIncrement;
    seedWord.store(oldSeed + kIncrement, std::memory_order_relaxed);
    stateWord.store(state, std::memory_order_relaxed);
    // The low 23 bits fit a float exactly, so `u` stays below 1: 0 gives -1, 0x400000 gives 0.
    const float u = static_cast<float>(state & 0x7FFFFFu) / 8388608.0f;
    return 2.0f * u - 1.0f;
}

void seed(uint32_t seedValue, uint32_t stateValue) {
    seedWord.store(seedValue, std::memory_order_relaxed);
    stateWord.store(stateValue, std::memory_order_relaxed);
}
}  // namespace QV_VoiceRandom
