#pragma once
// Smoothing of the main circuit's controller sources (mod wheel, pitch wheel, controls A-D): every chunk the
// current value glides towards the target, writing four values per 16-sample unit into the source's section.

#include <cstdint>

struct QV_ControllerSmoothing {
    // Closer than this, a value has arrived (the float 0x38800200).
    static constexpr float kEpsilon = 6.1038882e-05f;
    static constexpr int32_t kModeProportional = 1;  // closes 30 % of the gap per chunk
    static constexpr int32_t kModeAdaptive = 2;      // small changes glide slowly, large ones almost at once

    float target = 0.0f;
    float current = 0.0f;
    float rate = 0.0f;

    // One chunk as the main circuit runs it: picks the rate by mode, writes units start .. start + length - 1
    // into `section` (none for an empty chunk) and snaps to the target once within kEpsilon.
    void smoothChunk(int32_t mode, float samplePeriod, int32_t start, int32_t length, float* section);
    // The alternative process function's variant: nothing is written while at the target, and a rate once
    // chosen is kept until the target is reached or reversed.
    void smoothChunkSteady(float samplePeriod, int32_t start, int32_t length, float* section);

private:
    void write(int32_t start, int32_t length, float* section);
};
