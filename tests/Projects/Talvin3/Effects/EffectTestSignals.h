#pragma once
// Test signals for the delay and reverb, and the plain 2x round trip their dry path must reproduce.
#include <random>
#include <vector>

#include "Projects/Talvin3/Effects/Crelk_EffectCommon.h"

struct StereoSignal {
    std::vector<float> left, right;
};

// Uniform noise in -1..1; the right channel falls silent after rightLength samples.
inline StereoSignal noise(size_t length, unsigned seed, size_t rightLength = SIZE_MAX) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    StereoSignal s{std::vector<float>(length), std::vector<float>(length)};
    for (size_t i = 0; i < length; ++i) {
        s.left[i] = uniform(random);
        s.right[i] = i < rightLength ? uniform(random) : 0.0f;
    }
    return s;
}

// The signal up to twice the rate and back down, in 64-sample calls, with nothing in between.
inline StereoSignal resampled(const StereoSignal& in) {
    Crelk::Oversampler oversampler{};
    StereoSignal out{std::vector<float>(in.left.size()), std::vector<float>(in.right.size())};
    for (size_t i = 0; i + 64 <= in.left.size(); i += 64) {
        oversampler.upsample(&in.left[i], &in.right[i], 64);
        oversampler.downsample(&out.left[i], &out.right[i], 64);
    }
    return out;
}
