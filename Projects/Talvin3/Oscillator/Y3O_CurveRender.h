#pragma once
// Renders one curve as a wave cycle (x = phase, y = level) or as a harmonic envelope over ten octaves.
// Runs on the audio thread: no allocation, no lock; the only log line is the render-method change.

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "Projects/Talvin3/Oscillator/Y3O_WavetableProvider.h"

class Y3O_CurveRender : public Y3O_WavetableProvider {
public:
    static constexpr int kWaveSize = 2048;
    static constexpr int kHarmonicCount = 1024;
    static constexpr int kFastChords = 64;
    static constexpr int kRoughChords = 4;
    enum Method : int { Precise = 0, Fast = 1, Rough = 2 };  // any other value renders as Precise

    void setRenderMethod(int method) { renderMethod_ = method; }
    void setSource(const UnoSpline::Array& curve, void* context) {
        curve_ = &curve;
        context_ = context;
    }

    // index and position belong to the provider interface; a single curve ignores them.
    void renderWave(int index, float* out, float position) override;
    void renderSpectrum(int index, float* out, float position) override;
    // source is a const UnoSpline::Array*.
    void setSource(const void* source, void* context) override;

    // The curve x at which harmonic k + 1 is read: log2(k + 1) / 10, so one octave per 0.1.
    static const float* harmonicPositions();

private:
    static void renderWaveByChords(const UnoSpline::Array& curve, float* out, int maxChords);
    static void renderValuesByChords(const UnoSpline::Array& curve, const float* positions, int count, float* out,
                                     int maxChords);
    static void renderWaveExact(const UnoSpline::Array& curve, float* out);
    static void renderValuesExact(const UnoSpline::Array& curve, const float* positions, int count, float* out);

    const UnoSpline::Array* curve_ = nullptr;
    void* context_ = nullptr;  // the caller's process block; carried for the provider interface, never read
    int renderMethod_ = Precise;
};
