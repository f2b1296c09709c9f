#pragma once
// The oscillator's wavetable provider: the curve at a morph position on the chain of the curve set, rendered as
// one wave cycle or as a harmonic envelope with the oscillator's curve-maths method.

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveMorph.h"
#include "Projects/Talvin3/Oscillator/Y3O_WavetableProvider.h"

class Y3O_CurveMorph : public Y3O_WavetableProvider {
public:
    static constexpr int kNumCurves = 16;

    // index is not used: the chain has one position axis.
    void renderWave(int index, float* out, float position) override;
    void renderSpectrum(int index, float* out, float position) override;
    // source is a const QV_UnorderedSpline_CurveSet*; the context (the process block) goes to the renderer.
    void setSource(const void* source, void* context) override;
    virtual const UnoSpline::Array* getMorphedCurve(float position) { return morph.getMorphedCurve(position); }

    // The method every wave render of the process used last is shared with the wave generation; a change is
    // logged once.
    static void noteRenderMethod(int method);

    int renderMethod = 0;  // the oscillator's cached "CrvMath"
    QV_UnorderedSpline_CurveMorph<kNumCurves> morph;
    void* context = nullptr;
};
