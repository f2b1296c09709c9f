#pragma once
// The oscillator's curve set (16 curves, 3 guides). Besides the curves it keeps every guide rendered as one wave
// cycle and as a harmonic envelope, for the effects and additive tools that follow a guide.
//
// The tables are computed on the storing thread and read by the audio thread without a hand-over, like the
// guides themselves: a voice that reads a table while it is replaced hears one mixed update.

#include <functional>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Geometry.h"

class Talvin3_OscGeometry : public QV_UnorderedSpline_Geometry {
public:
    static constexpr int kNumCurves = 16;
    static constexpr int kNumGuides = 3;
    static constexpr int kWaveSize = 2048;
    static constexpr int kHarmonics = 1024;

    Talvin3_OscGeometry(QV_AudioManServices* audioMan, const char* name);

    void setParameterComplex(int32_t index, const void* data, int32_t length) override;
    int32_t setComplexParameterDefault(int32_t index) override;

    // Told after every store of a curve, guide or the positions, on the storing thread. The voices take the
    // curves up only as a host block begins; the editor's plot, computed without a note, follows an edit at once.
    void setStoreListener(std::function<void()> listener) { storeListener_ = std::move(listener); }

    // Guide g as a cycle of 2048 samples in -1..1, and its level at harmonics 1..1024 (ten octaves over x 0..1).
    const float* guideWave(int g) const { return guideWaves_[g]; }
    const float* guideHarmonics(int g) const { return guideHarmonics_[g]; }
    // The three tables of each kind, as the oscillator hands them to its effects and tools.
    const float (*guideWaves() const)[kWaveSize] { return guideWaves_; }
    const float (*guideHarmonicTables() const)[kHarmonics] { return guideHarmonics_; }

private:
    // curve is the guide as it came in, sanitised but not yet fitted.
    void renderGuide(int g, const UnoSpline::Array& curve);

    void stored() const {
        if (storeListener_) storeListener_();
    }

    std::function<void()> storeListener_;
    float guideWaves_[kNumGuides][kWaveSize] = {};
    float guideHarmonics_[kNumGuides][kHarmonics] = {};
};
