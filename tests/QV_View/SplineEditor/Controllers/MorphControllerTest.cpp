// The morph controller: its layout, scrubbing the morph position, the morph type and ease codes with their palette
// values, the frames and tools above and below the target's top, the copy of the morphed curve, the point pairs as
// straight or eased lines, and morph vectors set, moved, axis-locked and removed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/Controls/Palette/QV_PaletteItem.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_MorphController.h"
#include "QV_View/SplineEditor/Drawing/CurveLayerRecorder.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"

namespace MorphControllerTest {

namespace {

using UnoSpline::PointFlag::hasMorphVector;

// Builds a curve through the points in the order given. The list needs at least two: with one, the
// second flag assignment replaces the first, and with none the last index would be -1. Flags and
// count are filled in before renumberUnsorted runs, since it works on the finished curve.
UnoSpline::Array curveThrough(std::initializer_list<vecT<float>> points) {
    UnoSpline::Array curve;
    for (vecT<float> p : points) curve.Points[curve.count++].XY = p;
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[curve.count - 1].flags = UnoSpline::PointFlag::noOutHandle;
    UnoSpline::renumberUnsorted(curve);
    return curve;
}

// Takes the place of the copy tool. Its condition is always true, so the code reaches
// callFunction, which keeps the pointer rather than a copy of the curve; a test can therefore
// check which curve object the controller handed over.
struct CopyRecorder : iUNO_FunctionTool {
    void callFunction() override { copied = curve; }
    bool callCondition() override { return true; }
    UnoSpline::Array* copied = nullptr;
};

class TestMorphController : public UNO_Curve_MorphController {
public:
    // The reference is taken before the move, because the unique pointer is empty afterwards. The
    // controller owns the tool, so the reference holds only as long as this entry of functionTools
    // is not replaced.
    CopyRecorder& addCopy() {
        auto made = std::make_unique<CopyRecorder>();
        CopyRecorder& kept = *made;
        functionTools[ToolCode::Copy] = std::move(made);
        return kept;
    }
};

// Records the open paths the pairs are drawn with, besides what the curve layer routines draw.
struct PathRecorder : CurveLayerTest::Recorder {
    using CurveLayerTest::Recorder::setColour;
    using QV_Context::strokePath;
    // Clearing current reopens the counting of pairs: lines and paths are counted only while it is
    // null and the last colour set is the pair colour.
    void setColour(uint32_t rgba) override {
        current = nullptr;
        lastRgba = rgba;
    }
    // The base still records the line; a straight pair is noted on top of that, with 2 points for
    // its two ends.
    void drawLine(const vecT<float>& a, const vecT<float>& b, float width) override {
        CurveLayerTest::Recorder::drawLine(a, b, width);
        if (lastRgba == UNO_Curve_MorphController::kPairColour && !current) pairs.push_back({2, width});
    }
    // Keeps only the number of points and the width. The coordinates are dropped, so tests can
    // tell how finely an eased pair is divided but not where it runs.
    void strokePath(const vecT<float>*, int count, bool, float width) override {
        if (lastRgba == UNO_Curve_MorphController::kPairColour && !current) pairs.push_back({count, width});
    }
    // One drawn pair: 2 points mean a straight line, a larger number an eased path.
    struct Pair {
        int points;
        float width;
    };
    uint32_t lastRgba = 0;
    std::vector<Pair> pairs;
};

// Source 0..1 over target 0..0.5 in a 400 x 210 rectangle at the origin, with the editor's shared tools.
struct Fixture {
    Fixture() {
        controller.setSharedTools(&shared);
        controller.setStyle(nullptr, nullptr);
        frame();
    }
    // Tests call this again after changing the position, the type or an ease value, so that the
    // areas they read match the new values.
    void frame() { controller.setFrame({0, 0, 400, 210}, &source, &target, 0.0f, 1.0f); }
    void code(int toolCode, int value = 1) { EXPECT_TRUE(controller.performToolCode(toolCode, value)); }
    // Sends a single item through the palette update with only its id filled in, so whatever else
    // a test reads from it is a default or was set by the controller.
    PaletteItem item(int toolCode) {
        std::vector<PaletteItem> items(1);
        items[0].id = uint32_t(toolCode);
        controller.updatePaletteItems(items);
        return items[0];
    }
    // Source point i in pixels (source area 400 x 100 at the origin, source width 1).
    vecT<float> sourcePixel(int i) const {
        // Pixel y runs down while curve y runs up, hence 1 - y: point 1 at (0.5, 1) lands on (200,
        // 0). The fixed 400 and 100 hold only for the fixture's rectangle and a source of width 1.
        return {400.0f * source.Points[i].XY.x, 100.0f * (1.0f - source.Points[i].XY.y)};
    }

    // The tools and both curves are declared before the controller, so they are destroyed after it
    // and the pointers it was given outlive it.
    UNO_SharedTools shared;
    UnoSpline::Array source = curveThrough({{0, 0}, {0.5f, 1}, {1, 0}});
    UnoSpline::Array target = curveThrough({{0, 1}, {0.25f, 0.5f}, {0.5f, 0}});
    TestMorphController controller;
};

}  // namespace

// The fixture passes null for both styles, so the line width and dot radius checked here come from
// the controller itself.
TEST(SplineMorphController, FirstStyleMakesMorphVectorCurrent) {
    Fixture f;
    EXPECT_TRUE(f.controller.isInitialised());
    EXPECT_EQ(f.controller.getToolCode(), ToolCode::MorphVector);
    EXPECT_EQ(f.controller.getMorphStyle().lineWidth, 1.0f);
    EXPECT_EQ(f.controller.getMorphStyle().dotRadius, 2.0f);
    EXPECT_FALSE(f.controller.getCurveStyle().showHandles);
}

// The height of 210 divides into two bands of 100 with a gap of 10, which puts the target's top at
// 110. The target's width is 400 * 0.5 / 1 = 200. Halfway through the morph both values lie in the
// middle: (400 + 200) / 2 = 300 wide and (0 + 110) / 2 = 55 down.
TEST(SplineMorphController, LayoutSplitsTheHeightAndScalesWidthsByExtent) {
    Fixture f;
    const QV_Rect s = f.controller.getSourceArea().bounds, t = f.controller.getTargetArea().bounds;
    EXPECT_EQ(s.h, 100.0f);
    EXPECT_EQ(s.w, 400.0f);
    EXPECT_EQ(t.w, 200.0f) << "the target has half the source's extent";
    EXPECT_EQ(t.y, 110.0f);
    f.controller.setPosition(0.5f);
    f.frame();
    const QV_Rect m = f.controller.getMorphArea().bounds;
    EXPECT_FLOAT_EQ(m.w, 300.0f);
    EXPECT_FLOAT_EQ(m.y, 55.0f);
    EXPECT_EQ(f.controller.getMorphArea().curve, &f.controller.getMorphedCurve());

    // The width runs from 400 at position 0 to 200 at position 1, so more than 300 at position 0.5
    // means that the ease holds the eased position below a half.
    f.source.easeIn = 0.8f;
    f.frame();
    EXPECT_GT(f.controller.getMorphArea().bounds.w, 300.0f) << "the width follows the eased position";
}

TEST(SplineMorphController, ADragOnEmptySpaceScrubsThePositionDownward) {
    Fixture f;
    const vecT<float> empty{200, 90};  // below the source's bump, above the target's top
    ASSERT_TRUE(f.controller.mouseDown(empty, false, false, false));
    // With no tool picked up by the press, the drag that follows goes to the morph position.
    EXPECT_EQ(f.controller.getCurrentTool(), nullptr);
    f.controller.mouseDrag({200, 190}, 0.0f, -0.5f);  // 100 pixels down, the editor's travel counts upwards
    EXPECT_FLOAT_EQ(f.controller.getPosition(), 0.5f);
    f.controller.mouseDrag({200, 290}, 0.0f, -1.5f);
    EXPECT_FLOAT_EQ(f.controller.getPosition(), 1.0f);
    // The travel is the total since the press, not the change since the last step: from the start
    // position 0 it gives -0.25, clamped to 0. Added to the 1 reached before, it would have given
    // 0.75.
    f.controller.mouseDrag({200, 40}, 0.0f, 0.25f);
    EXPECT_FLOAT_EQ(f.controller.getPosition(), 0.0f);
}

// Ease codes carry whole hundredths, so 35 becomes 0.35 and the palette turns it back into 35.
// Going back needs rounding: the float nearest to 0.35 lies slightly below it, and 0.125 gives
// 12.5, shown as 13.
TEST(SplineMorphController, TypeAndEaseCodesSetTheSourceAndShowInThePalette) {
    Fixture f;
    f.code(ToolCode::MorphEaseIn, 35);
    EXPECT_FLOAT_EQ(f.source.easeIn, 0.35f);
    EXPECT_EQ(f.item(ToolCode::MorphEaseIn).value, 35);
    f.code(ToolCode::MorphEaseOut, 7);
    EXPECT_FLOAT_EQ(f.source.easeOut, 0.07f);
    EXPECT_FLOAT_EQ(f.source.easeIn, 0.35f);
    EXPECT_EQ(f.item(ToolCode::MorphEaseOut).value, 7);
    f.source.easeOut = 0.125f;
    EXPECT_EQ(f.item(ToolCode::MorphEaseOut).value, 13) << "halves round up";

    f.code(ToolCode::MorphType, 2);
    EXPECT_EQ(f.source.MorphType, 2);
    // The helper expects performToolCode to return true, so a type out of range still counts as
    // handled although the source keeps its old one.
    f.code(ToolCode::MorphType, 7);
    EXPECT_EQ(f.source.MorphType, 2) << "types beyond 4 are ignored";
    const PaletteItem type = f.item(ToolCode::MorphType);
    EXPECT_TRUE(type.visible && type.enabled);
    EXPECT_EQ(type.value, 2);
    for (int off : {ToolCode::GX, ToolCode::HarmonicGrid}) {
        const PaletteItem item = f.item(off);
        EXPECT_FALSE(item.visible || item.enabled) << off;
    }
}

TEST(SplineMorphController, LogicFollowsTheMorphTypeAndAnUnknownTypeKeepsThePrevious) {
    Fixture f;
    f.source.MorphType = 9;
    f.controller.chooseLogic();
    // An unknown type leaves the logic as it was. It is null here because setting up the fixture
    // left none in place, so the drawing below runs without any.
    EXPECT_EQ(f.controller.getCurrentLogic(), nullptr);
    CurveLayerTest::Recorder r;
    f.controller.draw(&r);  // no logic: no pairs and no morph, and no crash
    EXPECT_EQ(f.controller.getMorphedCurve().count, 0);
    f.source.MorphType = 1;
    f.controller.chooseLogic();
    UnoSpline::UNO_MorphLogic* pointByPoint = f.controller.getCurrentLogic();
    ASSERT_NE(pointByPoint, nullptr);
    f.source.MorphType = -1;
    f.controller.chooseLogic();
    EXPECT_EQ(f.controller.getCurrentLogic(), pointByPoint);
}

TEST(SplineMorphController, CopyTakesTheMorphedCurve) {
    Fixture f;
    CopyRecorder& copy = f.controller.addCopy();
    f.code(ToolCode::Copy);
    // Compares addresses: the tool must get the controller's own morphed curve, neither the source
    // nor the target. The recorder has to be installed before the code is issued.
    EXPECT_EQ(copy.copied, &f.controller.getMorphedCurve());
    std::vector<int> codes;
    std::map<int, std::string> labels;
    EXPECT_TRUE(f.controller.buildContextMenu({10, 10}, codes, labels));
    EXPECT_EQ(codes, (std::vector<int>{ToolCode::Copy, ToolCode::CopySVG}));
}

// The dividing line is the target's top at 110, not the source's bottom at 100, so y 109 in the
// gap still belongs to the source.
TEST(SplineMorphController, AboveTheTargetTheWholeToolSetBelowOnlyThePointTool) {
    Fixture f;
    ToolSet tools;
    EXPECT_EQ(f.controller.getFrameAndTools({10, 109}, tools), &f.controller.getSourceArea());
    EXPECT_EQ(tools.morphVectorTool, &f.controller.morphVectorTool);
    EXPECT_EQ(tools.pointTool, &f.shared.pointTool);
    // Starts from an empty set, so a morph vector tool left over from the first call cannot show
    // up in the second result.
    tools = ToolSet();
    EXPECT_EQ(f.controller.getFrameAndTools({10, 110}, tools), &f.controller.getTargetArea());
    EXPECT_EQ(tools.morphVectorTool, nullptr);
    EXPECT_EQ(tools.pointTool, &f.shared.pointTool);

    f.source.Points[1].flags |= UnoSpline::PointFlag::selected;
    f.target.Points[1].flags |= UnoSpline::PointFlag::selected;
    // The press at (395, 5) is away from the points of both curves. It clears the selection in
    // source and target alike, though it falls in the source's half.
    EXPECT_TRUE(f.controller.mouseDown({395, 5}, false, false, false)) << "a press is always handled";
    EXPECT_FALSE(f.source.Points[1].has(UnoSpline::PointFlag::selected));
    EXPECT_FALSE(f.target.Points[1].has(UnoSpline::PointFlag::selected));
}

TEST(SplineMorphController, MorphVectorsAreDraggedClampedClickedAwayAndDraggedBackAway) {
    Fixture f;
    const vecT<float> point = f.sourcePixel(1);  // (200, 0)
    ASSERT_TRUE(f.controller.mouseDown(point, false, false, false));
    EXPECT_EQ(f.controller.getCurrentTool(), &f.controller.morphVectorTool);
    // The pixel position maps to x 520 / 400 = 1.3 and y 1 + 40 / 100 = 1.4, both beyond the
    // curve, so each is clamped to 1.
    f.controller.mouseDrag({520, -40}, 0.8f, 0.2f);
    f.controller.mouseUp({520, -40}, true);
    const UnoSpline::Point& p = f.source.Points[1];
    ASSERT_TRUE(p.has(hasMorphVector));
    EXPECT_EQ(p.MV.x, 1.0f) << "clamped to the curve's width";
    EXPECT_EQ(p.MV.y, 1.0f);

    ASSERT_TRUE(f.controller.mouseDown(point, false, false, false));
    // The false says that the mouse was not dragged, which makes this press and release a click on
    // the point.
    f.controller.mouseUp(point, false);
    EXPECT_FALSE(f.source.Points[1].has(hasMorphVector)) << "a click removes it";

    ASSERT_TRUE(f.controller.mouseDown(point, false, false, false));
    f.controller.mouseDrag({300, 50}, 0.5f, -0.25f);
    // The vector exists while the drag is still going on; the release over the point itself then
    // takes it away again.
    EXPECT_TRUE(f.source.Points[1].has(hasMorphVector));
    f.controller.mouseDrag(point, 0.0f, 0.0f);
    f.controller.mouseUp(point, true);
    EXPECT_FALSE(f.source.Points[1].has(hasMorphVector)) << "dragged back onto its point";

    ASSERT_TRUE(f.controller.mouseDown(f.sourcePixel(0), false, false, false));
    f.controller.mouseDrag({100, 50}, 0.25f, -0.25f);
    f.controller.mouseUp({100, 50}, true);
    EXPECT_FALSE(f.source.Points[0].has(hasMorphVector)) << "an end point without in-handle takes none";
}

// The horizontal restriction set by MoveX outlasts the switch back to the morph vector tool. The
// new x follows the pixel position, 300 / 400 = 0.75. Without the restriction y would become 1 -
// 60 / 100 = 0.4, but it keeps the point's 1.
TEST(SplineMorphController, AfterMoveXMorphVectorsMoveOnlyHorizontally) {
    Fixture f;
    f.code(ToolCode::MoveX);
    f.code(ToolCode::MorphVector);
    const vecT<float> point = f.sourcePixel(1);
    ASSERT_TRUE(f.controller.mouseDown(point, false, false, false));
    f.controller.mouseDrag({300, 60}, 0.5f, -0.3f);
    f.controller.mouseUp({300, 60}, true);
    const UnoSpline::Point& p = f.source.Points[1];
    ASSERT_TRUE(p.has(hasMorphVector));
    EXPECT_FLOAT_EQ(p.MV.x, 0.75f);
    EXPECT_FLOAT_EQ(p.MV.y, 1.0f) << "y stays at the press";
}

TEST(SplineMorphController, PairsAreStraightWithoutEaseElseEasedPathsOfBoundedLength) {
    Fixture f;
    f.source.MorphType = 1;  // point by point: three pairs
    f.frame();
    // Each drawing gets a fresh recorder, since pairs only ever grows and a reused one would hold
    // the earlier three as well.
    PathRecorder straight;
    f.controller.draw(&straight);
    ASSERT_EQ(straight.pairs.size(), 3u);
    for (const PathRecorder::Pair& pair : straight.pairs) EXPECT_EQ(pair.points, 2);

    f.source.easeIn = 0.5f;
    f.frame();
    PathRecorder eased;
    f.controller.draw(&eased);
    ASSERT_EQ(eased.pairs.size(), 3u);
    EXPECT_EQ(eased.pairs[0].points, 2) << "equal x: straight";
    // Mapped with the source's scale: 0.5 -> 0.25 is 100 pixels (R = 50), 1 -> 0.5 is 200 pixels (capped at 62).
    EXPECT_EQ(eased.pairs[1].points, 50);
    EXPECT_EQ(eased.pairs[2].points, 62);

    // Hovering the source's middle point widens its pair.
    vecT<float> marker;
    // The marker is only there to receive the call's output. What counts is the hover state it
    // leaves in the controller, which the next drawing shows as width 3 for pair 1 while pair 0
    // keeps 1.
    f.controller.mouseMoved(f.sourcePixel(1), marker);
    PathRecorder hovered;
    f.controller.draw(&hovered);
    ASSERT_EQ(hovered.pairs.size(), 3u);
    EXPECT_EQ(hovered.pairs[1].width, 3.0f);
    EXPECT_EQ(hovered.pairs[0].width, 1.0f);
}

}  // namespace MorphControllerTest
