// Pre-processing and morph rendering run on the audio thread: they must not touch the heap.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"
#include "tests/Projects/Talvin3/Oscillator/OscillatorTestSupport.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "support/HeapCounter.h"

namespace {
void dropLog(void*, const char*) {}
}  // namespace

TEST(OscillatorAudioThread, PreProcessAndMorphsAllocateNothing) {
    osctest::Voices v;
    // Three pairs of every morph type, changed curves and a new curve-maths method: the busiest block there is.
    for (int c = 1; c <= 4; ++c) {
        UnoSpline::Array curve = curvetest::curve({{0, 0.1f * c}, {0.3f, 0.9f}, {0.6f, 0.2f}, {1, 0.1f * c}});
        curve.MorphType = c % 5;
        v.osc->Curves1->setParameterComplex(c, &curve, int32_t(sizeof curve));
    }
    QV_CurvePosition positions[16] = {};
    for (int c = 0; c < 4; ++c) positions[c] = {30.0f * c, QV_CurvePosition::kActive};
    v.osc->Curves1->setParameterComplex(20, positions, int32_t(sizeof positions));
    v.p().CrvMath = 1;
    std::vector<float> out(2048);

    QV_STD::setLogSink(dropLog, nullptr);
    const long before = gHeapAllocations.load();
    v.osc->preProcess(v.engine.pb);
    v.osc->preProcess(v.engine.pb);
    for (float position : {0.0f, 15.0f, 45.0f, 75.0f, 90.0f}) {
        v.osc->curveMorph.renderWave(0, out.data(), position);
        v.osc->curveMorph.renderSpectrum(0, out.data(), position);
    }
    const long during = gHeapAllocations.load() - before;
    QV_STD::setLogSink(nullptr, nullptr);
    EXPECT_EQ(during, 0);
    EXPECT_EQ(v.osc->curveMorph.morph.currentNumCurves, 4);
}
