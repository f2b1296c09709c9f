// The wave-set editor: the default set and its curves, the ports, point editing, the menu commands, the shared
// clipboard, rendering and summaries, and the wave operations the strip calls.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/WaveSets/WaveSetFixtures.h"

namespace WaveSetFixtures {

namespace MultipointTests {

namespace {

void setPort(QV_View_Multipoint* mp, int port, float v) { mp->setParameterValue(port, &v); }

bool hasText(const std::vector<std::string>& texts, const char* text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Keeps the rectangles it strokes (x, y, width, height): with no colours set, only a rubber band.
struct BandContext : SoftwareContext {
    void strokeRect(const QV_Rect& rect, float width) override {
        strokes.push_back({rect.x, rect.y, rect.w, rect.h});
        SoftwareContext::strokeRect(rect, width);
    }
    std::vector<std::array<float, 4>> strokes;
};

void runCommand(QV_View_Multipoint* mp, int item) {
    QV_MenuItemRecord record = menuItem(item);
    EXPECT_TRUE(mp->performMenuCommand({0, 0}, 0, true, &record));
}

}  // namespace

TEST(Multipoint, DefaultSetIsStraightInClosedModeAndEndsOnTheBottomWhenOpen) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    ASSERT_EQ(mp->points(), 4);
    // Mode 0: down to 0.5 at 0.1, up through the centre at 0.5, to -0.5 at 0.9, back to the centre at x 1.
    const struct {
        int mode, i0, i1;
        float x, y;
    } cases[] = {{0, 0, 1, 0.05f, 0.25f}, {0, 1, 2, 0.3f, 0.25f}, {0, 2, 3, 0.7f, -0.25f},
                 {0, 3, 4, 0.95f, -0.25f}, {1, 3, 4, 0.95f, 0.25f}, {1, 0, 1, 0.05f, 0.25f}};
    for (const auto& c : cases) {
        mp->mode = c.mode;
        EXPECT_NEAR(mp->curveValueAt(c.i0, c.i1, 0, c.x), c.y, 1e-5f) << c.mode << " " << c.i0 << " " << c.x;
    }
    // The open end dot lies on the bottom edge; the hit test still puts E at the first point's height.
    mp->mode = QV_View_Multipoint::kOpen;
    const QV_View_Multipoint::PointRef end = mp->pointAt(0, 4, 0.0f);
    EXPECT_EQ(end.x, 1.0f);
    EXPECT_EQ(end.y, 1.0f);
    EXPECT_EQ(mp->hitPoint(dotAt(1.0f, 0.0f)), 4);
    EXPECT_EQ(mp->hitPoint(dotAt(1.0f, 1.0f)), -1);
    // Two points at one position: the segment is evaluated at s = 0.5.
    mp->mode = QV_View_Multipoint::kClosed;
    mp->waveSet.x[0][2] = 0.1f;
    EXPECT_NEAR(mp->curveValueAt(1, 2, 0, 0.1f), 0.25f, 1e-6f);
}

TEST(Multipoint, ThirdShapesGiveTheCatmullRomCurve) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    for (int i = 0; i < 32; ++i) mp->waveSet.inShape[0][i] = mp->waveSet.outShape[0][i] = 1.0f / 3.0f;
    // Segment 1 -> 2 of the default set: neighbours 0 and 3.
    const float p0 = 0.0f, p1 = 0.5f, p2 = 0.0f, p3 = -0.5f;
    for (float s : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        const float expected = 0.5f * (2 * p1 + (-p0 + p2) * s + (2 * p0 - 5 * p1 + 4 * p2 - p3) * s * s +
                                       (-p0 + 3 * p1 - 3 * p2 + p3) * s * s * s);
        EXPECT_NEAR(mp->curveValueAt(1, 2, 0, 0.1f + s * 0.4f), expected, 1e-5f) << s;
    }
    // Peaked ends (-1): q0 = 4, m0 = -2, m1 = -0.5 give 0.0625 halfway.
    for (int i = 0; i < 32; ++i) mp->waveSet.inShape[0][i] = mp->waveSet.outShape[0][i] = -1.0f;
    EXPECT_NEAR(mp->curveValueAt(1, 2, 0, 0.3f), 0.0625f, 1e-6f);
}

TEST(Multipoint, PortValuesSelectWavesModesAndCopyBlocks) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    const struct {
        float value;
        int wave;
    } waves[] = {{3.6f, 4}, {20.0f, 15}, {-3.0f, 0}, {2.5f, 3}, {0.4f, 0}};
    for (const auto& c : waves) {
        setPort(mp, 2, c.value);
        EXPECT_EQ(mp->selectedWave, c.wave) << c.value;
    }
    setPort(mp, 2, 0.2f);
    EXPECT_FLOAT_EQ(mp->wavePosition, 0.2f);
    const struct {
        float value;
        int mode;
    } modes[] = {{1, 1}, {2, 2}, {3, 2}, {0, 0}, {4, 0}, {-1, 0}, {0.95f, 1}};
    for (const auto& c : modes) {
        setPort(mp, 3, c.value);
        EXPECT_EQ(mp->mode, c.mode) << c.value;
    }
    // A null value keeps the data; a small value block is copied as far as it goes.
    LogCapture log;
    mp->setParameterValue(0, nullptr);
    EXPECT_TRUE(log.contains("QV_View_Multipoint::setParameterValue ( int inNumPort, void* inValue ) value NULL"));
    EXPECT_EQ(mp->points(), 4);
    std::vector<float> small(1000, 0.5f);
    mp->connectParameterPort(1, editor.engine.getParameterInfo(kSmallTables, false));
    mp->setParameterValue(1, small.data());
    EXPECT_TRUE(log.contains("oops... Wavevalues size is 4000\n"));
    EXPECT_EQ(mp->waveValues.values[7][103], 0.5f);  // float 999
    EXPECT_EQ(mp->waveValues.values[7][104], 0.0f);
    // A patch's point count beyond 32 is used as 32.
    QV_WaveSetBlock block = mp->waveSet;
    block.pointCount = 4000;
    mp->setParameterValue(0, &block);
    EXPECT_EQ(mp->points(), 32);
    EXPECT_TRUE(log.contains("wave set with 4000 points"));
}

TEST(Multipoint, ShortcutsInsertAndRemovePointsWithinTheirLimits) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    constexpr uint32_t kInsert = QV_Keys::kControl | QV_Keys::kCommand;
    // Grow to 31 points, then the 32nd comes from a shortcut on an empty place.
    for (int n = 4; n < 31; ++n) mp->insertPoint(0.5f + 0.01f * float(n), 0.0f);
    ASSERT_EQ(mp->points(), 31);
    EXPECT_FALSE(mp->mouseDown({195, 10}, kInsert));
    EXPECT_EQ(mp->points(), 32);
    EXPECT_EQ(editor.engine.waveSet().pointCount, 32);
    // At 32 points the menu has no "insert point" and insertPoint refuses.
    mp->mouseDown({195, 100}, QV_Keys::kControl);
    EXPECT_FALSE(hasText(editor.host.texts(), "insert point"));
    mp->insertPoint(0.3f, 0.0f);
    EXPECT_EQ(mp->points(), 32);
    // A click on E at 32 points flags the spare entry, as at every other count.
    mp->mouseDown(dotAt(1.0f, mp->waveSet.y[0][0]), 0);
    EXPECT_EQ(mp->selected[32], 1);
    EXPECT_EQ(mp->selectedCount, 1);
    mp->mouseUp(dotAt(1.0f, mp->waveSet.y[0][0]), 0);

    // Back to the default set: the shortcut on point 0 opens the menu; "remove point" on E removes the last.
    WaveSetEditor fresh;
    QV_View_Multipoint* five = fresh.multipoint();
    five->insertPoint(0.7f, 0.0f);
    ASSERT_EQ(five->points(), 5);
    five->mouseDown(dotAt(0.0f, 0.0f), kInsert);
    EXPECT_EQ(five->points(), 5);
    EXPECT_TRUE(hasText(fresh.host.texts(), "remove point"));
    fresh.host.pick = "remove point";
    five->mouseDown(dotAt(1.0f, 0.0f), QV_Keys::kControl);
    ASSERT_EQ(five->points(), 4);
    EXPECT_FLOAT_EQ(five->waveSet.x[3][3], 0.7f);  // 0.9 was last and went
    // At four points neither the shortcut nor the menu removes.
    five->mouseDown(dotAt(0.5f, 0.0f), kInsert);
    EXPECT_EQ(five->points(), 4);
    EXPECT_FALSE(hasText(fresh.host.texts(), "remove point"));
}

TEST(Multipoint, InsertKeepsTheOtherWavesShapeAndDragsSwapOnTheSelectedWaveOnly) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    mp->selectedWave = 2;
    mp->insertPoint(0.05f, -0.8f);
    for (int w : {0, 2, 15}) {
        EXPECT_FLOAT_EQ(mp->waveSet.x[w][1], 0.05f) << w;
        EXPECT_FLOAT_EQ(mp->waveSet.y[w][1], w == 2 ? -0.8f : 0.25f) << w;
        EXPECT_FLOAT_EQ(mp->waveSet.x[w][2], 0.1f) << w;
    }
    EXPECT_EQ(mp->selected[1], 1);
    EXPECT_EQ(mp->selectedCount, 1);
    const struct {
        float x;
        float expected;
    } clamps[] = {{1.5f, 0.999f}, {-0.5f, 0.001f}};
    for (const auto& c : clamps) {
        WaveSetEditor other;
        QV_View_Multipoint* m = other.multipoint();
        m->insertPoint(c.x, 0.0f);
        const int at = c.x > 1 ? 4 : 1;
        EXPECT_FLOAT_EQ(m->waveSet.x[0][at], c.expected) << c.x;
    }

    // Point 2 (0.5, 0) of wave 2 dragged to x 0.95 passes point 3 at 0.9.
    mp->mouseDown(dotAt(0.5f, 0.0f), 0);
    ASSERT_EQ(mp->selected[3], 1);  // point 2 became 3 after the insert
    mp->mouseDrag(dotAt(0.95f, 0.0f), 0);
    mp->mouseUp(dotAt(0.95f, 0.0f), 0);
    EXPECT_NEAR(mp->waveSet.x[2][4], 0.95f, 1e-5f);
    EXPECT_NEAR(mp->waveSet.x[2][3], 0.9f, 1e-5f);
    EXPECT_EQ(mp->selected[4], 1);
    EXPECT_EQ(mp->selected[3], 0);
    EXPECT_FLOAT_EQ(mp->waveSet.x[0][3], 0.5f);
    EXPECT_FLOAT_EQ(mp->waveSet.x[0][4], 0.9f);
    EXPECT_NEAR(editor.engine.waveSet().x[2][4], 0.95f, 1e-5f);
}

TEST(Multipoint, RubberBandSelectsAndShapeDragsAdjustSelectedShapes) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    // A band around points 1 and 2, drawn from the press to the pointer while the button is held.
    auto bandsDrawn = [&] {
        BandContext context;
        paint(*mp, context);
        return context.strokes;
    };
    EXPECT_TRUE(mp->mouseDown({20, 100}, 0));
    mp->mouseDrag({110, 40}, 0);
    EXPECT_EQ(bandsDrawn(), (std::vector<std::array<float, 4>>{{19, 39, 92, 62}}));
    mp->mouseUp({110, 40}, 0);
    EXPECT_TRUE(bandsDrawn().empty());
    EXPECT_EQ(std::vector<int>(mp->selected, mp->selected + 5), (std::vector<int>{0, 1, 1, 0, 0}));
    EXPECT_EQ(mp->selectedCount, 2);
    // Option+Command drags both shapes of the selection; upwards lowers them.
    mp->mouseDown(dotAt(0.1f, 0.5f), QV_Keys::kOption | QV_Keys::kCommand);
    mp->mouseDrag({25, 70}, 0);  // 10 up
    mp->mouseUp({25, 70}, 0);
    EXPECT_FLOAT_EQ(mp->waveSet.inShape[0][1], -0.1f);
    EXPECT_FLOAT_EQ(mp->waveSet.outShape[0][2], -0.1f);
    EXPECT_FLOAT_EQ(mp->waveSet.inShape[0][3], 0.0f);
    EXPECT_FLOAT_EQ(mp->waveSet.inShape[1][1], 0.0f);
    // Shift toggles one point off.
    EXPECT_FALSE(mp->mouseDown(dotAt(0.5f, 0.0f), QV_Keys::kShift));
    EXPECT_EQ(mp->selected[2], 0);
    EXPECT_EQ(mp->selectedCount, 1);
}

TEST(Multipoint, PointCommandsWorkOnTheSelectedWave) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    mp->selectedWave = 1;
    runCommand(mp, QV_View_Multipoint::kDistributeItem);
    EXPECT_EQ(std::vector<float>(mp->waveSet.x[1], mp->waveSet.x[1] + 4), (std::vector<float>{0, 0.25f, 0.5f, 0.75f}));
    EXPECT_FLOAT_EQ(mp->waveSet.x[0][1], 0.1f);
    // Shapes: all entries without a selection, only flagged ones with.
    runCommand(mp, QV_View_Multipoint::kSmoothItem);
    EXPECT_FLOAT_EQ(mp->waveSet.inShape[1][31], 1.0f / 3.0f);
    mp->selected[2] = 1;
    mp->selectedCount = 1;
    runCommand(mp, QV_View_Multipoint::kPeaksItem);
    EXPECT_FLOAT_EQ(mp->waveSet.outShape[1][2], -1.0f);
    EXPECT_FLOAT_EQ(mp->waveSet.outShape[1][1], 1.0f / 3.0f);
    // "clear" below three selected points flattens to point 0.
    runCommand(mp, QV_View_Multipoint::kLineUpItem);
    EXPECT_EQ(std::vector<float>(mp->waveSet.y[1], mp->waveSet.y[1] + 4), (std::vector<float>(4, 0.0f)));
    // Line up: points 1..3 of a wave with y = x from point 1.
    for (int i = 0; i < 4; ++i) mp->waveSet.y[1][i] = mp->waveSet.x[1][i];
    mp->waveSet.y[1][2] = -0.9f;
    for (int i : {1, 2, 3}) mp->selected[i] = 1;
    mp->selectedCount = 3;
    runCommand(mp, QV_View_Multipoint::kLineUpItem);
    EXPECT_FLOAT_EQ(mp->waveSet.y[1][2], 0.5f);
    // No flag below the point count: the line up says so and changes nothing.
    std::fill(std::begin(mp->selected), std::end(mp->selected), 0);
    mp->selected[10] = mp->selected[11] = mp->selected[12] = 1;
    LogCapture log;
    runCommand(mp, QV_View_Multipoint::kLineUpItem);
    EXPECT_TRUE(log.contains("damn, havn't found selected start..."));
    EXPECT_FLOAT_EQ(mp->waveSet.y[1][2], 0.5f);
}

TEST(Multipoint, ValueCommandsBlurSharpenAndMaximize) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    setPort(mp, 3, 2.0f);
    float* values = mp->waveValues.values[0];
    std::fill(values, values + 128, 0.3f);
    runCommand(mp, QV_View_Multipoint::kBlurItem);
    for (int k = 0; k < 128; ++k) EXPECT_NEAR(values[k], 0.3f, 1e-6f) << k;
    std::fill(values, values + 128, 0.0f);
    values[40] = -0.7f;
    for (int item : {QV_View_Multipoint::kBlurItem, QV_View_Multipoint::kSharpenItem}) {
        runCommand(mp, item);
        float peak = 0.0f;
        for (int k = 0; k < 128; ++k) peak = std::max(peak, std::fabs(values[k]));
        EXPECT_NEAR(peak, 0.7f, 1e-6f) << item;
    }
    EXPECT_NE(values[41], 0.0f);
    for (int k = 0; k < 128; ++k) values[k] = 0.2f + 0.6f * float(k) / 127.0f;
    runCommand(mp, QV_View_Multipoint::kMaximizeItem);
    EXPECT_NEAR(values[0], -0.5f, 1e-6f);
    EXPECT_NEAR(values[127], 1.0f, 1e-6f);
    EXPECT_NEAR(editor.engine.waveValues().values[0][0], -0.5f, 1e-6f);
}

TEST(Multipoint, ValueDragsFillOnALineAndOptionKeepsThePressIndex) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    setPort(mp, 3, 2.0f);
    auto columnX = [](int i) { return 5.0f + (float(i) + 0.5f) * 200.0f / 128.0f; };
    // Index 10 at value 0, then index 20 at value 1 (the top).
    EXPECT_TRUE(mp->mouseDown({columnX(10) - 0.3f, 55}, 0));
    mp->mouseDrag({columnX(20), 5}, 0);
    mp->mouseUp({columnX(20), 5}, 0);
    const float* v = mp->waveValues.values[0];
    EXPECT_FLOAT_EQ(v[20], 1.0f);
    for (int k = 11; k < 20; ++k) EXPECT_NEAR(v[k], v[10] + (1.0f - v[10]) * float(k - 10) / 10.0f, 1e-5f) << k;
    // With Option every step draws its line from the press index; with Command the values become 0.
    mp->mouseDown({columnX(30), 55}, QV_Keys::kOption);
    mp->mouseDrag({columnX(40), 5}, 0);
    mp->mouseDrag({columnX(34), 105}, 0);
    EXPECT_FLOAT_EQ(v[34], -1.0f);
    EXPECT_NEAR(v[32], v[30] - 1.0f * 2.0f / 4.0f, 1e-5f);
    mp->mouseUp({columnX(34), 105}, 0);
    mp->mouseDown({columnX(40), 5}, QV_Keys::kCommand);
    EXPECT_EQ(v[40], 0.0f);
    mp->mouseUp({columnX(40), 5}, 0);
    // A press outside the plot changes nothing.
    const QV_WaveValueBlock before = mp->waveValues;
    mp->mouseDown({1, 1}, 0);
    mp->mouseUp({1, 1}, 0);
    EXPECT_EQ(std::memcmp(&before, &mp->waveValues, sizeof before), 0);
}

TEST(Multipoint, ClipboardCarriesWaveSetsBetweenInstances) {
    WaveSetEditor editor;
    QV_View_Multipoint* a = editor.multipoint("a");
    QV_View_Multipoint* b = editor.multipoint("b");
    a->waveSet.y[5][2] = 0.77f;
    a->waveValues.values[3][9] = -0.4f;
    runCommand(a, QV_View_Multipoint::kCopyItem);
    EXPECT_TRUE(QV_View_Multipoint::clipboardFull());
    b->mouseDown({100, 100}, QV_Keys::kControl);
    EXPECT_TRUE(hasText(editor.host.texts(), "paste waveset"));
    b->selected[1] = 1;
    b->selectedCount = 1;
    runCommand(b, QV_View_Multipoint::kPasteItem);
    EXPECT_FLOAT_EQ(b->waveSet.y[5][2], 0.77f);
    EXPECT_FLOAT_EQ(b->waveValues.values[3][9], -0.4f);
    EXPECT_EQ(b->selectedCount, 0);
    EXPECT_FLOAT_EQ(editor.engine.waveValues().values[3][9], -0.4f);
}

TEST(Multipoint, SummaryKeepsSignedPeaksAndInterpolationFillsBetween) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    setPort(mp, 3, 2.0f);
    for (int k = 0; k < 128; ++k) mp->waveValues.values[6][k] = std::sin(2.0f * 3.14159265f * float(k) / 128.0f);
    float expected[20];
    const float* rendered = mp->renderWave(6);
    std::vector<float> samples(rendered, rendered + 256);
    float end = 0.0f;
    int from = 0;
    for (int k = 0; k < 20; ++k) {
        end += 256.0f / 20.0f;
        const int to = int(end);
        float peak = 0.0f;
        for (int j = from; j < to; ++j)
            if (std::fabs(samples[size_t(j)]) > std::fabs(peak)) peak = samples[size_t(j)];
        expected[k] = peak;
        from = to;
    }
    const float* summary = mp->getWaveSummary(6, 20);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(summary[k], expected[k]) << k;
    EXPECT_GT(summary[4], 0.9f);
    EXPECT_LT(summary[14], -0.9f);
    // In the point modes the signal is -y: the default set's first peak is negative.
    setPort(mp, 3, 0.0f);
    EXPECT_NEAR(mp->renderWave(0)[25], -0.5f, 0.03f);

    for (int w = 0; w < 16; ++w) mp->waveSet.y[w][1] = float(w) / 10.0f;
    mp->waveSet.y[2][1] = 0.2f;
    mp->waveSet.y[6][1] = 1.0f;
    mp->interpolateWaves(6, 2);
    EXPECT_FLOAT_EQ(mp->waveSet.y[3][1], 0.4f);
    EXPECT_FLOAT_EQ(mp->waveSet.y[5][1], 0.8f);
    mp->interpolateWaves(2, 3);
    EXPECT_FLOAT_EQ(mp->waveSet.y[3][1], 0.4f);
}

TEST(Multipoint, WaveMovesAndCopiesFollowTheMode) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    for (int w = 0; w < 16; ++w) {
        mp->waveSet.y[w][2] = float(w);
        mp->waveValues.values[w][0] = float(w);
    }
    mp->moveWave(3, 5);
    EXPECT_EQ((std::vector<float>{mp->waveSet.y[3][2], mp->waveSet.y[4][2], mp->waveSet.y[5][2]}),
              (std::vector<float>{4, 5, 3}));
    mp->copyWave(0, 9);
    EXPECT_EQ(mp->waveSet.y[9][2], 0.0f);
    setPort(mp, 3, 2.0f);
    mp->copyWave(10, 1);  // value mode copies only towards higher waves
    EXPECT_EQ(mp->waveValues.values[1][0], 1.0f);
    mp->copyWave(1, 10);
    EXPECT_EQ(mp->waveValues.values[10][0], 1.0f);
    mp->moveWave(15, 0);
    EXPECT_EQ(mp->waveValues.values[0][0], 15.0f);
    EXPECT_EQ(mp->waveValues.values[1][0], 0.0f);
}

}  // namespace MultipointTests

}  // namespace WaveSetFixtures
