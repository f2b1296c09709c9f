/*
 * Turns jumps of a control value into ramps. Both chunk functions choose a step per written value
 * from the remaining gap, then let write() advance the current value and store it. Value and step
 * persist between calls, so each chunk continues where the last one ended.
 */
#include "VoxarumFrame/Midi/QV_ControllerSmoothing.h"

#include <cmath>

namespace {

// The divisor shrinks as the gap grows: a gap of 0.1 gives about 5.3 * samplePeriod per value, a
// gap of 1 gives 19200 * samplePeriod.
float adaptiveRate(float difference, float samplePeriod) {
    float spread = (1.05f - std::fabs(difference)) * 0.5f;
    return 12.0f * samplePeriod * difference / (spread * spread);
}

bool passes(float current, float rate, int32_t values, float target, float difference) {
    float end = current + rate * values;
    return difference > 0 ? end > target : end < target;
}

}  // namespace

void QV_ControllerSmoothing::write(int32_t start, int32_t length, float* section) {
    if (length <= 0) return;
    float* value = section + start * 4;
    int32_t count = length * 4;
    if (rate == 0.0f) {
        for (int32_t k = 0; k < count; ++k) value[k] = current;
        return;
    }
    // Stepping before storing makes the last value written equal current, so the next chunk does
    // not repeat it.
    for (int32_t k = 0; k < count; ++k) {
        current += rate;
        value[k] = current;
    }
}

void QV_ControllerSmoothing::smoothChunk(int32_t mode, float samplePeriod, int32_t start, int32_t length,
                                        float* section) {
    const int32_t values = length * 4;
    const float difference = target - current;
    if (difference == 0.0f || std::fabs(difference) < kEpsilon) {
        current = target;
        rate = 0.0f;
    } else if (values > 0) {
        if (mode == kModeProportional) {
            rate = static_cast<float>(double(difference) * 0.3 / values);
        } else if (mode == kModeAdaptive) {
            float candidate = adaptiveRate(difference, samplePeriod);
            // Only a larger step replaces the old one, so the glide does not slow down as the gap
            // closes.
            if (std::fabs(rate) < std::fabs(candidate)) rate = candidate;
            if (passes(current, rate, values, target, difference)) {
                rate = 0.0f;
                current = target;
            }
        } else {
            // Other modes arrive within this chunk: a gap of 1 over 16 values steps by 0.0625.
            rate = difference / values;
        }
    }
    write(start, length, section);
    if (std::fabs(target - current) < kEpsilon) {
        current = target;
        rate = 0.0f;
    }
}

void QV_ControllerSmoothing::smoothChunkSteady(float samplePeriod, int32_t start, int32_t length, float* section) {
    if (target == current) return;
    const int32_t values = length * 4;
    const float difference = target - current;
    // A rate pointing away from the target (the target reversed mid-glide) is chosen again.
    if (rate == 0.0f || (rate > 0.0f) != (difference > 0.0f)) rate = adaptiveRate(difference, samplePeriod);
    // A step that would overshoot fills the whole chunk with the target; the next call then
    // returns early.
    if (passes(current, rate, values, target, difference)) {
        rate = 0.0f;
        current = target;
    }
    write(start, length, section);
}
