/*
 * Keeps each guide's rendered tables in step with its stored curve. Storing or resetting a guide
 * redraws its wave and harmonic envelope, while other parameters go straight to the base class;
 * the listener is told last, when the tables are complete.
 */
#include "Projects/Talvin3/Oscillator/Talvin3_OscGeometry.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "Projects/Talvin3/Oscillator/Y3O_CurveRender.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"

Talvin3_OscGeometry::Talvin3_OscGeometry(QV_AudioManServices* audioMan, const char* name)
    : QV_UnorderedSpline_Geometry(audioMan, name, kNumCurves, kNumGuides) {
    // Fills the tables at once, so they match the guides before anything is stored.
    for (int g = 0; g < kNumGuides; ++g) renderGuide(g, guide(g));
}

void Talvin3_OscGeometry::setParameterComplex(int32_t index, const void* data, int32_t length) {
    const bool isGuide = index >= guideIndexBase() && index < positionsIndex();
    if (!isGuide) {
        QV_UnorderedSpline_Geometry::setParameterComplex(index, data, length);
        stored();
        return;
    }
    auto incoming = std::make_unique<UnoSpline::Array>();
    // A refused curve changes nothing: guide, tables and listener are left alone.
    if (!acceptCurve(data, length, *incoming)) return;
    // Storing comes before rendering because renderGuide reads the wave from the stored guide, and
    // only the harmonics from the incoming curve.
    storeComplex(index, incoming.get(), kCurveBytes);
    renderGuide(index - guideIndexBase(), *incoming);
    stored();
}

int32_t Talvin3_OscGeometry::setComplexParameterDefault(int32_t index) {
    const int32_t result = QV_UnorderedSpline_Geometry::setComplexParameterDefault(index);
    // A reset guide must not leave the tables of the guide it replaced.
    if (index >= guideIndexBase() && index < positionsIndex()) {
        const int g = index - guideIndexBase();
        renderGuide(g, guide(g));
    }
    stored();
    return result;
}

void Talvin3_OscGeometry::renderGuide(int g, const UnoSpline::Array& curve) {
    Y3O_CurveRender render;
    render.setRenderMethod(Y3O_CurveRender::Precise);
    render.setSource(guide(g), audioMan ? audioMan->getProcessBlock() : nullptr);
    float* wave = guideWaves_[g];
    render.renderWave(0, wave, 0.0f);
    for (int i = 0; i < kWaveSize; ++i) wave[i] = std::clamp(wave[i], -1.0f, 1.0f);

    // Makes x = 0.1 * log2(h): harmonic 1 reads x 0, harmonic 2 reads 0.1 and harmonic 1024 reads
    // 1. Harmonic h is stored at index h - 1.
    const double perOctave = 0.1 / std::log(2.0);
    for (int h = 1; h <= kHarmonics; ++h)
        guideHarmonics_[g][h - 1] = UnoSpline::getValueAt(curve, true, float(std::log(double(h)) * perOctave));
}
