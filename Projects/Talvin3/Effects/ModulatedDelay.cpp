/*
 * Block-rate half of the modulated allpass: prepareBlock() places the new tap, processFrame() then
 * runs it beside the old one, and finishBlock() hands it over as the next block's old tap. The
 * View carries state between the three, and the caller must fill its newGain before the first
 * frame, since prepareBlock() leaves it unset.
 */
#include "Projects/Talvin3/Effects/ModulatedDelay.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Zero, denormal, infinite or NaN: the exponent field is all zeros or all ones. Such values become +0.
void flush(float& value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const uint32_t exponent = bits & 0x7F800000u;
    if (exponent == 0 || exponent == 0x7F800000u) value = 0.0f;
}

}  // namespace

void ModulatedDelay::attach(float* slice, int32_t capacity) {
    std::memset(this, 0, sizeof *this);
    storage = slice;
    mask = capacity - 1;
    maxDelay = float(capacity - kMaxDelayRoom);
    minDelay = kMinDelay;
}

void ModulatedDelay::prepareBlock(View& view, float time, bool resetting, bool integerPosition, float rate,
                                  float offset) {
    float delay = rate * time + offset;
    // Written negated so that a NaN delay also lands on minDelay.
    if (!(delay >= minDelay)) delay = minDelay;
    if (delay > maxDelay) delay = maxDelay;
    const float g = delay - 0.3f;
    view.t = 0.0f;
    view.energy = 0.0f;
    // With both taps identical the crossfade changes nothing, and the interpolator continues
    // without a restart.
    if (!resetting && g == lastDelay && time == lastTime) {
        view.newX = oldX;
        view.newY = oldY;
        view.newCoefficient = oldCoefficient;
        view.newRead = oldRead;
        return;
    }
    lastTime = time;
    lastDelay = g;
    const int32_t whole = static_cast<int32_t>(g);
    // With integerPosition, a delay of 10.5 gives g = 10.2, r = 10, eta = 0.5 and a coefficient of
    // 1/3.
    const int32_t r = integerPosition ? whole : whole - 1;
    const float eta = g - float(whole - 1) - 0.7f;  // 0.3 <= eta < 1.3, and r + eta = delay
    view.newCoefficient = (1.0f - eta) / (1.0f + eta);
    view.newX = view.newY = 0.0f;
    if (resetting) {
        writePosition = r & mask;
        oldRead = 0;
        view.newRead = 0;
        oldX = oldY = dcInput = dcOutput = 0.0f;
        oldCoefficient = view.newCoefficient;
        oldGain = 1.0f;
        level = 1.0f;
        // The tap starts at 0 and reads r old frames before reaching new ones, so at least those
        // must be cleared: r = 100 clears 150.
        const int32_t cleared = 3 * r / 2 < mask - 1 ? 3 * r / 2 : mask - 1;
        std::memset(storage, 0, sizeof(float) * size_t(cleared));
        return;
    }
    view.newRead = (writePosition - r) & mask;
    // Run the new interpolator over the ten frames before its first read so it starts in step with the signal.
    float y = storage[(view.newRead - 10) & mask];
    float x = storage[(view.newRead - 9) & mask];
    // The coefficient stays below 0.54 in magnitude, so eight steps shrink the starting error
    // below 1 %.
    for (int32_t k = 8; k >= 1; --k) {
        const float sample = storage[(view.newRead - k) & mask];
        y = view.newCoefficient * (sample - y) + x;
        x = sample;
    }
    view.newX = x;
    view.newY = y;
}

void ModulatedDelay::finishBlock(View& view, float inverseFrames) {
    const float meanSquare = view.energy * inverseFrames;
    const float rms = std::sqrt(meanSquare > 0.0f ? meanSquare : 0.0f);
    // Moves 1 % towards the block's RMS, then leaks: a steady RMS of 1 settles near 0.91.
    level = ((rms - level) * 0.01f + level) * 0.999f;
    oldX = view.newX;
    oldY = view.newY;
    oldCoefficient = view.newCoefficient;
    oldGain = view.newGain;
    oldRead = view.newRead;
    for (float* field : {&oldX, &oldY, &dcInput, &dcOutput, &oldCoefficient, &oldGain, &level, &lastDelay,
                         &lastTime, &maxDelay})
        flush(*field);
}
