#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "tests/QV_View/Controls/WaveEditors/WaveEditorFixtures.h"

namespace WaveEditorFixtures {

namespace SplinePointMovingTests {
namespace {

// The editor's own curve: four free records over points at x 0, 1, 2, 3, 4.
struct MovingRig {
    MovingRig() : wave(editor.make<QV_SplineWaveEditor>({0, 0, 420, 140})) {}
    SplineContainer& curves() { return wave->curves; }
    Editor editor;
    QV_SplineWaveEditor* wave;
};

TEST(SplinePointMoving, PointsPassTheirNeighboursOrVanishAtTheEnds) {
    struct Case {
        std::vector<int> selected;
        float dx;
        std::vector<Span> expected;
        const char* logged;
    };
    const Case cases[] = {
        {{1}, 1.5f, {{0, 2}, {2, 2.5f}, {2.5f, 3}, {3, 4}}, nullptr},
        {{3}, -1.5f, {{0, 1}, {1, 1.5f}, {1.5f, 2}, {2, 4}}, nullptr},
        {{1}, 5.0f, {{0, 2}, {2, 3}, {3, 4}}, nullptr},
        {{1}, -2.0f, {{0, 2}, {2, 3}, {3, 4}}, "newX < 0.f -1.00"},
        {{1}, 0.5f, {{0, 1.5f}, {1.5f, 2}, {2, 3}, {3, 4}}, nullptr},
        {{3}, -0.25f, {{0, 1}, {1, 2}, {2, 2.75f}, {2.75f, 4}}, nullptr},
        {{1, 2}, 1.5f, {{0, 2.5f}, {2.5f, 3}, {3, 3.5f}, {3.5f, 4}}, nullptr},
        // Both vanish at the start: the point behind an absorbed one is visited too.
        {{1, 2}, -2.5f, {{0, 3}, {3, 4}}, "newX < 0.f -0.50"},
        {{2, 3}, -1.5f, {{0, 0.5f}, {0.5f, 1}, {1, 1.5f}, {1.5f, 4}}, nullptr},
    };
    for (const Case& k : cases) {
        MovingRig rig;
        for (int p : k.selected) selectPoint(rig.curves(), p);
        LogCapture log;
        rig.wave->moveSelectedPoints(k.dx, 0.0f);
        std::string label = "dx " + std::to_string(k.dx) + " point " + std::to_string(k.selected[0]);
        EXPECT_EQ(spans(rig.curves()), k.expected) << label;
        EXPECT_EQ(rig.curves().getCurveLength(0), 4.0f) << label;
        if (k.logged) {
            EXPECT_TRUE(log.contains(k.logged)) << label << "\n" << log.text();
        } else {
            EXPECT_FALSE(log.contains("newX < 0.f")) << label;
        }
    }
}

TEST(SplinePointMoving, ALandedPointKeepsItsHandlesAndSplitsTheRecordItLandsIn) {
    MovingRig rig;
    SplineSegment* s = rig.curves().segments;
    s[1].x1 = 1.25f, s[1].y1 = 0.6f;
    s[2].x1 = 2.5f, s[2].y1 = 0.3f, s[2].x2 = 2.5f;  // x(t) = 2 + t: the landing lies at t 0.5
    selectPoint(rig.curves(), 1);
    rig.wave->moveSelectedPoints(1.5f, 0.1f);
    // Right part of the split: the point at 2.5 with its outgoing handle moved by (1.5, 0.1).
    EXPECT_FLOAT_EQ(s[2].x0, 2.5f);
    EXPECT_FLOAT_EQ(s[2].y0, 0.1f);
    EXPECT_FLOAT_EQ(s[2].x1, 2.75f);
    EXPECT_FLOAT_EQ(s[2].y1, 0.7f);
    // Left part: the passed neighbour's out-handle interpolated half way; the right part's in-handle likewise.
    EXPECT_FLOAT_EQ(s[1].x0, 2.0f);
    EXPECT_NEAR(s[1].x1, 2.25f, 1e-3f);
    EXPECT_NEAR(s[1].y1, 0.15f, 1e-3f);
    EXPECT_NEAR(s[2].x2, 2.75f, 1e-3f);
    // The record it left now reaches the passed neighbour.
    EXPECT_EQ(s[0].x3, 2.0f);
}

TEST(SplinePointMoving, VerticalDragsMoveEverySelectedPointAndTheEndsOnlyVertically) {
    for (float dx : {0.0f, 0.7f, -0.7f}) {
        MovingRig rig;
        for (int p : {0, 2, 4}) selectPoint(rig.curves(), p);
        rig.wave->moveSelectedPoints(dx, 0.25f);
        const SplineSegment* s = rig.curves().segments;
        EXPECT_EQ(s[0].x0, 0.0f) << dx;
        EXPECT_FLOAT_EQ(s[0].y0, 0.25f) << dx;
        EXPECT_EQ(s[3].x3, 4.0f) << dx;
        EXPECT_FLOAT_EQ(s[3].y3, 0.25f) << dx;
        EXPECT_FLOAT_EQ(s[1].y3, 0.25f) << dx;
        EXPECT_FLOAT_EQ(s[2].y0, 0.25f) << dx;
        EXPECT_FLOAT_EQ(s[1].x3, 2.0f + dx) << dx;
        EXPECT_FLOAT_EQ(rig.curves().segments[1].y0, 0.0f) << dx;  // point 1 was not selected
    }
    MovingRig rig;
    for (int p : {0, 1, 4}) selectPoint(rig.curves(), p);
    rig.wave->moveSelectedPoints(0.0f, 3.0f);
    EXPECT_EQ(rig.curves().segments[0].y0, 1.0f);
    EXPECT_EQ(rig.curves().segments[0].y3, 1.0f);
    EXPECT_EQ(rig.curves().segments[3].y3, 1.0f);
}

}  // namespace

}  // namespace SplinePointMovingTests

}  // namespace WaveEditorFixtures
