// Rendering and morphing run on the audio thread: they must not touch the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"
#include "Projects/Talvin3/Oscillator/Y3O_CurveRender.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "support/HeapCounter.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"


using namespace UnoSpline;

namespace {

// The pairings log on purpose; a sink that keeps nothing leaves the heap to the code under test.
void dropLog(void*, const char*) {}

// Counts the heap allocations of one complete use of a logic, from taking the curves through
// pairing to four evaluations.
template <typename Logic>
long allocationsOfMorph(const Array& s, const Array& t) {
    // The work area and the result are allocated before the counter is read, so they do not count.
    auto data = std::make_unique<UNO_MorphLogic::morphData>();
    auto out = std::make_unique<Array>();
    Logic logic;
    const long before = gHeapAllocations.load();
    data->setCurves(s, t);
    logic.set(data.get());
    logic.createInterconnections();
    for (float position : {0.0f, 0.25f, 0.5f, 1.0f}) logic.morphEased(*out, position);
    return gHeapAllocations.load() - before;
}

}  // namespace

TEST(CurveAudioThread, RendersAndMorphsAllocateNothing) {
    // Two points at x 0.5 make a vertical jump, so the renderers and pairings meet that case too.
    const Array s = curvetest::curve({{0.0f, 0.5f}, {0.2f, 0.9f}, {0.5f, 0.5f}, {0.5f, 0.2f}, {1.0f, 0.5f}});
    const Array t = curvetest::curve({{0.0f, 0.1f}, {0.3f, 0.8f}, {0.6f, 0.3f}, {1.0f, 0.6f}});
    std::vector<float> wave(Y3O_CurveRender::kWaveSize), spectrum(Y3O_CurveRender::kHarmonicCount);
    QV_STD::setLogSink(dropLog, nullptr);
    const long before = gHeapAllocations.load();
    // Without this probe a counter that is not hooked up would read 0 and every check below would
    // pass. The assert stops the test in that case.
    delete new int(1);  // the counter sees allocations at all
    ASSERT_EQ(gHeapAllocations.load() - before, 1);
    for (int method : {0, 1, 2}) {
        Y3O_CurveRender r;
        r.setRenderMethod(method);
        r.setSource(s, nullptr);
        r.renderWave(0, wave.data(), 0.0f);
        r.renderSpectrum(0, spectrum.data(), 0.0f);
    }
    // Still 1: the probe's int remains the only allocation after all three render methods.
    EXPECT_EQ(gHeapAllocations.load() - before, 1);
    EXPECT_EQ(allocationsOfMorph<Crossfade_Morph>(s, t), 0);
    EXPECT_EQ(allocationsOfMorph<PointByPoint_Morph>(s, t), 0);
    EXPECT_EQ(allocationsOfMorph<ClosestX_Morph>(s, t), 0);
    EXPECT_EQ(allocationsOfMorph<ClosestXY_Morph>(s, t), 0);
    EXPECT_EQ(allocationsOfMorph<PeaksAndValleys_Morph>(s, t), 0);
    // The sink outlives this test, so dropLog is taken out again before other tests run.
    QV_STD::setLogSink(nullptr, nullptr);
}
