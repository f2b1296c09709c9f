#pragma once
// The additive renderer's spectrum tools: each assigns every partial a frequency ratio (a multiple of the
// fundamental), kept per voice, and moves the partials towards those ratios. One object of each kind serves
// every voice; the tools hold no per-voice data.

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
    static constexpr int kPartials = 1024;
    static constexpr int kGuide = 1024;
    static constexpr int kCurveShape = 2049;    // "SpecCrv", integer bits
    static constexpr int kCurveMorph = 2050;    // "SpecMrf"
    static constexpr int kChaosSeed = 2051;     // "RepSeed"
    static constexpr int kClusterKind = 2052;   // integer bits
    static constexpr int kClusterValue = 2053;  // "Cluster"
    static constexpr int kChaosRange = 2054;    // "HrmRng", integer bits

    float values[2055];
};

class Y3_AdditiveHarmonicTuner {
public:
    virtual ~Y3_AdditiveHarmonicTuner() = default;
    // Fills the ratios 0..1023 of the table.
    virtual void computeTable(const AdditiveToolParameters& params, HarmonicRatioTable& table) = 0;
    // Recomputes the table when forced or when the tool's inputs changed, then moves every partial (radians per
    // sample) towards its ratio times scale by mix (0..1).
    virtual void apply(float* partials, const AdditiveToolParameters& params, HarmonicRatioTable& table, bool force,
                       float scale, float mix);
    // Writes the guide spectrum at position 0..1 into elements 1024..2047.
    virtual void readGuideSpectrum(const AdditiveToolParameters& params, HarmonicRatioTable& table, float position);
    virtual void setCurveMorph(Y3O_WavetableProvider* provider) { wavetableProvider = provider; }

    Y3O_WavetableProvider* wavetableProvider = nullptr;

protected:
    // Whether this tool must recompute before the blend.
    virtual bool needsRecompute(const AdditiveToolParameters& params, HarmonicRatioTable& table) = 0;
};

// Odd multiples: partial k at 2k + 1.
class Y3_AdditiveExpansion : public Y3_AdditiveHarmonicTuner {
public:
    void computeTable(const AdditiveToolParameters& params, HarmonicRatioTable& table) override;

protected:
    bool needsRecompute(const AdditiveToolParameters& params, HarmonicRatioTable& table) override;
};

// Every partial on the fundamental.
class Y3_AdditiveCompression : public Y3_AdditiveHarmonicTuner {
public:
    void computeTable(const AdditiveToolParameters& params, HarmonicRatioTable& table) override;

protected:
    bool needsRecompute(const AdditiveToolParameters& params, HarmonicRatioTable& table) override;
};

// "Curve": a guide spectrum bends each partial between the fundamental (0), its harmonic (0.5) and 2n - 1 (1).
class Y3_AdditiveGuideTuner : public Y3_AdditiveHarmonicTuner {
public:
    void computeTable(const AdditiveToolParameters& params, HarmonicRatioTable& table) override;

protected:
    bool needsRecompute(const AdditiveToolParameters& params, HarmonicRatioTable& table) override;
};

// Groups of partials sharing one ratio: harmonic (kind 0), geometric (kind 1) or none (kind 2, "Noisy").
class Y3_AdditiveCluster : public Y3_AdditiveHarmonicTuner {
public:
    void computeTable(const AdditiveToolParameters& params, HarmonicRatioTable& table) override;

    int32_t kind = 0;  // 0 harmonic, 1 logarithmic, 2 noisy clusters

protected:
    bool needsRecompute(const AdditiveToolParameters& params, HarmonicRatioTable& table) override;
};

// The octave-spread tables both random tools read.
struct AdditiveRandomTables {
    float spreadOneOctave[257];   // 2^(2j/255 - 1), then a guard equal to entry 255
    float spreadFourOctaves[257];  // 2^(8j/255 - 4), then a guard
    bool built = false;
    void build();
};

// "Chaos Patterns": random ratios that depend only on "RepSeed" and "HrmRng".
class Y3_AdditiveRepeatableRandomics : public Y3_AdditiveHarmonicTuner {
public:
    void computeTable(const AdditiveToolParameters& params, HarmonicRatioTable& table) override;

protected:
    bool needsRecompute(const AdditiveToolParameters& params, HarmonicRatioTable& table) override;

private:
    AdditiveRandomTables tables_;
};

// "Wild Randomness": a new random pattern at every forced call, from the shared generator.
class Y3_AdditiveRandomHarmonics : public Y3_AdditiveHarmonicTuner {
public:
    void computeTable(const AdditiveToolParameters& params, HarmonicRatioTable& table) override;

protected:
    bool needsRecompute(const AdditiveToolParameters&, HarmonicRatioTable&) override { return false; }

private:
    AdditiveRandomTables tables_;
};
