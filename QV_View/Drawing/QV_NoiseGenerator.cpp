/*
 * Both the shared and the seeded generators run the same integer recurrence, so a copy of the
 * shared words continues the same sequence.
 */
#include "QV_View/Drawing/QV_NoiseGenerator.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

namespace QV_Noise {

namespace {

std::atomic<uint32_t> sharedStep{0};
std::atomic<uint32_t> sharedValue{0};

// The step moves first and feeds the value; unsigned overflow wraps by design of the type.
void advance(uint32_t& step, uint32_t& value) {
    step += 859219139u;
    value = (value ^ 0x8C52Fu) + step;
}

// Fixing the exponent bits to those of 1.0 leaves only the fraction to vary: 0x400000 gives 1.5.
float fromMantissa(uint32_t value) { return std::bit_cast<float>(0x3F800000u | (value & 0x7FFFFFu)); }

}  // namespace

Generator Generator::seeded(float seed) {
    Generator g;
    // Seeds beyond the 32-bit range (or not a number) are held at its ends rather than overflow the conversion.
    const double whole = std::isnan(seed) ? 0.0 : std::clamp(double(seed), -2147483648.0, 2147483647.0);
    // Going through int32_t keeps negative seeds defined, as they then wrap.
    g.step = uint32_t(int32_t(whole)) * 286734u;
    return g;
}

float Generator::draw() {
    advance(step, value);
    return fromMantissa(value);
}

float drawShared() {
    uint32_t step = sharedStep.load(std::memory_order_relaxed);
    uint32_t value = sharedValue.load(std::memory_order_relaxed);
    advance(step, value);
    sharedStep.store(step, std::memory_order_relaxed);
    sharedValue.store(value, std::memory_order_relaxed);
    return fromMantissa(value);
}

Generator sharedSnapshot() {
    return {sharedStep.load(std::memory_order_relaxed), sharedValue.load(std::memory_order_relaxed)};
}

}  // namespace QV_Noise
