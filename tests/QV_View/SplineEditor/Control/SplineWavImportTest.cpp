/*
 * Loads WAV files into the spline editor and checks the curves that come out. Files are written to
 * a temporary folder with writeWav and read through loadWave: a short file is fitted to the target
 * curve as a single cycle, while a long one asks first and is then spread over several curves. The
 * tests follow the flags importPanelOpen, sampleLoaded and multiFrameSample, and use curveSent to
 * see what reached the engine. One test calls fitSingleCycle directly to see where the samples are
 * placed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_CycleFit.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "tests/QV_View/SplineEditor/Control/TransferFixtures.h"

namespace {

using TransferFixtures::sineCycle;
using TransferFixtures::writeWav;

std::vector<float> importedPointXs(const UnoSpline::Array& curve) {
    std::vector<float> out;
    for (int i = 0; i < curve.validCount(); ++i) out.push_back(curve.Points[i].XY.x);
    return out;
}

struct SplineWavImport : ::testing::Test {
    // Returns a copy of what the engine holds for the curve, so a value taken before an import can
    // be compared with one taken after it.
    UnoSpline::Array curveSent(int curve) { return rig.engine.stored<UnoSpline::Array>(rig.engine.curveIds[curve]); }

    TempFolder temp;
    TransferFixtures::TransferEditor rig;
    QV_UnorderedSplineEditor& editor = *rig.editor;
};

TEST_F(SplineWavImport, ASineCycleBecomesOneCurveWithinTheTolerance) {
    const std::string path = temp.file("sine.wav");
    ASSERT_TRUE(writeWav(path, sineCycle(2048, 0.5f), 2048));
    UnoSpline::Array target;
    ASSERT_TRUE(editor.loadWave(path.c_str(), &target));
    EXPECT_TRUE(editor.sampleLoaded);
    EXPECT_FALSE(editor.multiFrameSample);
    ASSERT_GE(target.validCount(), 2);
    EXPECT_LE(target.validCount(), 50);
    // The half-level sine was brought to full level before the fit.
    double worst = 0.0;
    for (int k = 0; k <= 256; ++k) {
        const float x = float(k) / 256.0f;
        // The wave's range of -1 to 1 maps to curve heights 0 to 1, so the top at x = 0.25 is
        // expected at 1. Without normalising, the half-level file would reach just 0.75 there.
        const double expected = 0.5 + 0.5 * std::sin(6.28318530718 * x);
        worst = std::max(worst, std::fabs(double(UnoSpline::getValueAt(target, true, x)) - expected));
    }
    // The tolerance is set against the square of the error, with a factor of ten as slack.
    EXPECT_LT(worst * worst, SplineImport::toleranceFor(4) * 10.0);
}

TEST_F(SplineWavImport, EndsAndPhaseDecideTheClosingPoint) {
    // Six samples whose ends differ by 0.005; a point-per-sample fit shows where the samples were put.
    const std::vector<float> samples{0.0f, 0.9f, -0.9f, 0.9f, -0.9f, 0.005f};
    SplineImport::CycleSettings settings;
    settings.fitStyle = SplineImport::kMatch;
    settings.tolerance = 0;
    struct Case {
        bool ends, phase;
        int step;  // 1/step between samples: n with a closing point, n - 1 without
    };
    // With a closing point the six samples sit at 0, 1/6 to 5/6 and a seventh point is added at 1.
    // Without it the last sample itself moves to 1 and the spacing is 1/5. Either setting alone is
    // enough to drop the closing point.
    for (const Case c : {Case{false, false, 6}, Case{true, false, 5}, Case{false, true, 5}, Case{true, true, 5}}) {
        SCOPED_TRACE(testing::Message() << "ends " << c.ends << " phase " << c.phase);
        settings.optimizeEnds = c.ends;
        settings.optimizePhase = c.phase;
        UnoSpline::Array curve;
        ASSERT_TRUE(SplineImport::fitSingleCycle(samples.data(), int(samples.size()), settings, curve));
        ASSERT_EQ(curve.validCount(), c.step + 1);
        const std::vector<float> at = importedPointXs(curve);
        for (int i = 0; i <= c.step; ++i) EXPECT_NEAR(at[size_t(i)], float(i) / float(c.step), 1e-6f);
        EXPECT_EQ(at.back(), 1.0f);
    }
    // Ends 0.02 apart are not joined: the closing point comes back.
    const std::vector<float> apart{0.0f, 0.9f, -0.9f, 0.9f, -0.9f, 0.02f};
    settings.optimizeEnds = true;
    // Switched off because, as the cases above show, it can drop the closing point without the
    // other setting and would hide the effect of the distance between the ends.
    settings.optimizePhase = false;
    UnoSpline::Array curve;
    ASSERT_TRUE(SplineImport::fitSingleCycle(apart.data(), 6, settings, curve));
    EXPECT_EQ(curve.validCount(), 7);
}

TEST_F(SplineWavImport, OnlyLevelsOtherThanOneAreNormalised) {
    for (const float peak : {1.0f, 0.25f}) {
        const std::string path = temp.file("level.wav");
        std::vector<float> samples = sineCycle(400, peak);
        // Sample 100 of 400 is the top of the sine. It is set to the exact peak, since the
        // computed sine may miss it by a rounding error and the comparison with 1 below is exact.
        samples[100] = peak;
        ASSERT_TRUE(writeWav(path, samples, 400));
        UnoSpline::Array target;
        ASSERT_TRUE(editor.loadWave(path.c_str(), &target));
        const float* loaded = editor.wavLoader.samples.channels[0];
        EXPECT_EQ(loaded[100], 1.0f);
        // Dividing by 1 or 0.25 is exact in floating point, so the samples can be compared without
        // a tolerance.
        EXPECT_EQ(loaded[37], samples[37] / peak);
    }
}

TEST_F(SplineWavImport, UnreadableFilesCloseThePanel) {
    // Opened first, so that the check further down can tell that the failed load closed it.
    editor.importPanelOpen = true;
    UnoSpline::Array target;
    LogCapture log;
    EXPECT_FALSE(editor.loadWave(temp.file("missing.wav").c_str(), &target));
    EXPECT_TRUE(log.contains("Can't load wavefile"));
    EXPECT_FALSE(editor.importPanelOpen);
    EXPECT_FALSE(editor.sampleLoaded);
}

// A tone whose colour changes over the file: 70,000 samples of a 220 Hz wave moving from sine to saw.
std::vector<float> longTone() {
    // At 44,100 samples a second a 220 Hz cycle takes about 200.5 samples, so the file holds
    // roughly 349 cycles in 1.6 seconds. The mix runs from 0 to just below 1.
    std::vector<float> samples(70000);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double phase = 220.0 * double(i) / 44100.0;
        const double mix = double(i) / double(samples.size());
        // The fraction of the phase climbs from 0 to 1 within a cycle, which this stretches to -1
        // to 1.
        const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
        samples[i] = float(0.6 * ((1.0 - mix) * std::sin(6.28318530718 * phase) + mix * saw));
    }
    return samples;
}

TEST_F(SplineWavImport, LongFilesAskBeforeTheAnalysis) {
    const std::string path = temp.file("long.wav");
    ASSERT_TRUE(writeWav(path, longTone(), 1000));
    const UnoSpline::Array before = curveSent(0);
    editor.importPanelOpen = true;
    rig.host.alertAnswer = 0;  // "Cancel"
    LogCapture log;
    UnoSpline::Array target;
    // A cancelled import still answers true. Whether something was loaded shows in sampleLoaded
    // and in the curve sent, not in the answer.
    EXPECT_TRUE(editor.loadWave(path.c_str(), &target));
    ASSERT_EQ(rig.host.alerts.size(), 1u);
    // The alert is recorded as title, text and a number joined by bars. Cutting at the last bar
    // compares the title and text and leaves the number out.
    EXPECT_EQ(rig.host.alerts[0].substr(0, rig.host.alerts[0].rfind('|')),
              "Sample too large to import|Continue with truncated version of 64000 samples? This can sometimes take "
              "a while...");
    EXPECT_TRUE(log.contains("Cancelled"));
    EXPECT_FALSE(editor.importPanelOpen);
    EXPECT_FALSE(editor.sampleLoaded);
    EXPECT_FALSE(UnoSpline::differs(curveSent(0), before));

    rig.host.alertAnswer = 1;  // "Continue"
    editor.importMaxFrames = 4;
    EXPECT_TRUE(editor.loadWave(path.c_str(), &target));
    // Of the 70,000 samples the analysis gets the first number named in the alert, 64,000.
    EXPECT_TRUE(log.contains("wavefile_2_multiple 64000 44100"));
    EXPECT_TRUE(editor.multiFrameSample);
    const std::vector<int> order = editor.activeCurveOrder();
    // Stops the test on a shorter list, because front and back below need an element. The first
    // and last curves must span the whole range from 0 to 100.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(editor.positions[order.front()].position, 0.0f);
    EXPECT_EQ(editor.positions[order.back()].position, 100.0f);
    EXPECT_TRUE(UnoSpline::differs(curveSent(0), before));
}

TEST_F(SplineWavImport, AFailingAnalysisAlertsAndChangesNothing) {
    const std::string path = temp.file("silence.wav");
    ASSERT_TRUE(writeWav(path, std::vector<float>(20000, 0.0f)));
    const UnoSpline::Array before = curveSent(0);
    const int sends = rig.engine.sent(rig.engine.curveIds[0]);
    editor.importPanelOpen = true;
    LogCapture log;
    UnoSpline::Array target;
    // The file can be read, so the answer is true although the analysis fails; a missing file
    // answers false instead.
    EXPECT_TRUE(editor.loadWave(path.c_str(), &target));
    EXPECT_TRUE(log.contains("this crashes"));
    EXPECT_EQ(rig.host.alerts,
              std::vector<std::string>{
                  "File Import Failes|This File has some properties that the converter can not (yet) handle.|4"});
    EXPECT_FALSE(editor.importPanelOpen);
    EXPECT_FALSE(editor.sampleLoaded);
    EXPECT_FALSE(editor.multiFrameSample);
    // Counting the sends also catches a curve sent again unchanged, which the comparison of
    // contents would not notice.
    EXPECT_EQ(rig.engine.sent(rig.engine.curveIds[0]), sends);
    EXPECT_FALSE(UnoSpline::differs(curveSent(0), before));
    EXPECT_EQ(target.validCount(), 0);
}

}  // namespace
