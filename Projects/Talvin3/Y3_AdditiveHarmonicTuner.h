#pragma once
// The additive renderer's spectrum tools: each reshapes the partials' frequencies by a ratio table kept per
// voice. One object of each kind serves every voice.

#include <cstdint>

class Y3O_WavetableProvider;

// The part of the oscillator's parameter block that the tools read.
struct AdditiveToolParameters {
    int32_t SpecCrv = 0;  // 0 "Guide", 1 "Curve"
    float SpecMrf = 0.0f;
    float Cluster = 0.0f;
    float RepSeed = 0.0f;
    int32_t HrmRng = 0;
    const float* guideWaves = nullptr;    // 3 x 2048 floats
    const float* guideSpectra = nullptr;  // 3 x 1024 floats
};

// Per voice: the ratios of partials 0..1023, the guide spectrum read by the "Curve" tool (1024..2047) and the
// tools' caches of the values they were computed for (2049..2054).
struct HarmonicRatioTable {
    float values[2055];
};

class Y3_AdditiveHarmonicTuner {
public:
    virtual ~Y3_AdditiveHarmonicTuner() = default;
    virtual void setCurveMorph(Y3O_WavetableProvider* provider) { wavetableProvider = provider; }

    Y3O_WavetableProvider* wavetableProvider = nullptr;
};

class Y3_AdditiveExpansion : public Y3_AdditiveHarmonicTuner {};
class Y3_AdditiveCompression : public Y3_AdditiveHarmonicTuner {};
class Y3_AdditiveGuideTuner : public Y3_AdditiveHarmonicTuner {};
class Y3_AdditiveCluster : public Y3_AdditiveHarmonicTuner {
public:
    int32_t kind = 0;  // 0 harmonic, 1 logarithmic, 2 noisy clusters
};
class Y3_AdditiveRepeatableRandomics : public Y3_AdditiveHarmonicTuner {};
class Y3_AdditiveRandomHarmonics : public Y3_AdditiveHarmonicTuner {};
