/*
 * Steps the shared generator on a local copy of its two words, then stores them back one by one,
 * so overlapping calls can repeat a step.
 */
#include "VoxarumFrame/DSP/QV_FastRandom.h"

#include <cstring>

namespace QV_FastRandom {
namespace {
std::atomic<uint32_t> gA{0};
std::atomic<uint32_t> gB{0};
}  // namespace

float toUnit(uint32_t bits) {
    // Bits 0x400000 give the pattern 0x3FC00000, which is 1.5, so the draw is 0.5.
    uint32_t pattern = (bits & 0x7FFFFFu) | 0x3F800000u;
    float value;
    memcpy(&value, &pattern, sizeof value);
    return value - 1.0f;
}

uint32_t next() {
    Words words{gA.load(std::memory_order_relaxed), gB.load(std::memory_order_relaxed)};
    uint32_t result = step(words);
    gA.store(words.a, std::memory_order_relaxed);
    gB.store(words.b, std::memory_order_relaxed);
    return result;
}

float nextUnit() { return toUnit(next()); }

void reset() {
    gA.store(0, std::memory_order_relaxed);
    gB.store(0, std::memory_order_relaxed);
}

}  // namespace QV_FastRandom
