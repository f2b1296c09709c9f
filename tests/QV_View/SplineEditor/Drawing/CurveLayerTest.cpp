// The curve layer drawing routines: what each draws for the cases that decide its look (loop band and markers,
// dense grids and labels, segment states and edge splits, handles and loop points) and the hover hints.
#include <gtest/gtest.h>

#include <cmath>

#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/SplineEditor/Drawing/QV_SplineDraw_Layer.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHelpers.h"
#include "support/LogCapture.h"
#include "tests/QV_View/SplineEditor/Drawing/CurveLayerRecorder.h"

namespace CurveLayerTest {

namespace {

using namespace UNO_CurveLayer;
using UnoSpline::PointFlag::selected;

// A graphic that paints a filled rect in the colour it carries, so a recorder sees where it went.
class BoxImage : public QV_Graphic {
public:
    explicit BoxImage(QV_Colour* c) : colour(c) {}
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float, float, float) override {
        // The colour goes through the context, so the recorded rect carries this image's colour
        // and can be told from a band in the region colour.
        context->setColour(colour);
        context->fillRect(*rect);
    }
    QV_Colour* colour;
};

// Gives each drawing role its own colour object. Several share a value, such as grid and region,
// so the tests tell roles apart by address and not by value.
struct Palette {
    QV_Colour curve{nullptr, "curve", 0x00FF00FF}, selectedLine{nullptr, "sel", 0xFF8800FF},
        hover{nullptr, "hover", 0xFFFFFFFF}, grid{nullptr, "grid", 0x7F7F7FFF}, major{nullptr, "major", 0x202020FF},
        label{nullptr, "label", 0x202020FF}, region{nullptr, "region", 0x7F7F7FFF},
        hot{nullptr, "hot", 0x202020FF}, loopLine{nullptr, "loopLine", 0x000000FF}, dot{nullptr, "dot", 0x00FF00FF},
        dotSelected{nullptr, "dotSel", 0xFF8800FF}, handle{nullptr, "handle", 0xFFFFFF80},
        startImage{nullptr, "startImage", 0x123456FF}, endImage{nullptr, "endImage", 0x654321FF};
    // The style holds pointers into this palette, which must therefore outlive it.
    CurveDrawStyle style() {
        CurveDrawStyle s;
        s.curveColour = &curve;
        s.selectedColour = &selectedLine;
        s.hoverColour = &hover;
        s.gridColour = &grid;
        s.gridMajorColour = &major;
        s.labelColour = &label;
        s.regionColour = &region;
        s.regionHotColour = &hot;
        s.loopLineColour = &loopLine;
        s.pointColour = &dot;
        s.selectedPointColour = &dotSelected;
        s.handleColour = &handle;
        return s;
    }
};

// The curve is 2 wide, so over the 200 px frame one unit of x takes 100 px. Loop positions are
// given in x: 0.5 lies at view x 10 + 50 = 60.
UnoSpline::Array envelope(float loopStart, float loopEnd) {
    UnoSpline::Array curve = curveOf({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.5f}, {2.0f, 0.0f}});
    curve.curveFlags |= UnoSpline::CurveFlag::openCurve;
    curve.loopStart = loopStart;
    curve.loopEnd = loopEnd;
    return curve;
}

}  // namespace

TEST(SplineCurveLayer, LoopRegionBandNeedsAnOpenCurveBothImagesAndTwoPositions) {
    Palette p;
    BoxImage start(&p.startImage), end(&p.endImage);
    struct Case {
        const char* name;
        bool open;
        float loopEnd;
        bool images;
        int bands;
    };
    const Case cases[] = {{"open with images", true, 1.5f, true, 1},
                          {"closed curve", false, 1.5f, true, 0},
                          {"equal positions", true, 0.5f, true, 0},
                          {"no images", true, 1.5f, false, 0}};
    for (const Case& c : cases) {
        UnoSpline::Array curve = envelope(0.5f, c.loopEnd);
        // Clearing the flags removes openCurve while the loop positions stay set, so it is the
        // flag alone that suppresses the drawing.
        if (!c.open) curve.curveFlags = 0;
        CurveDrawStyle style = p.style();
        // Either both images are set or neither, through the comma operator.
        if (c.images) style.loopStartImage = &start, style.loopEndImage = &end;
        Recorder r;
        drawLoopRegion(style, &r, frameOver(curve));
        int bands = 0, markers = 0;
        for (const Call& call : r.of("rect")) {
            if (call.colour == &p.region) ++bands;
            else ++markers;
        }
        // Both boxes were counted as bands in that case: bands goes from 2 to 0 and markers from 0
        // to 2.
        if (!c.images) bands -= 2, markers += 2;  // without images the marker boxes are filled in the region colour
        EXPECT_EQ(bands, c.bands) << c.name;
        // Equal positions take away just the band. An open curve still shows both markers and both
        // lines.
        EXPECT_EQ(markers, c.open ? 2 : 0) << c.name;
        EXPECT_EQ(r.of("line").size(), c.open ? 2u : 0u) << c.name;
    }
}

TEST(SplineCurveLayer, LoopMarkersSitShiftedByTheSpreadAndTurnHotWhileDragged) {
    Palette p;
    UnoSpline::Array curve = envelope(0.5f, 1.5f);  // width 2: view x 60 and 160
    // The drag state lives in the curve's own flags, so the drawing routine sees it without an
    // extra argument. Only the start marker is marked as dragged; the end marker has to keep the
    // normal colour.
    curve.curveFlags |= UNO_ToolHelpers::kLoopStartDragging;
    Recorder r;
    drawLoopRegion(p.style(), &r, frameOver(curve));
    const std::vector<Call> boxes = r.of("rect");
    ASSERT_EQ(boxes.size(), 2u);  // no images: no band, two filled marker boxes
    EXPECT_EQ(boxes[0].colour, &p.hot);
    // The start box is shifted left by 6 and the end box right by 6; the other 6 leads from the
    // box centre to its left edge. That gives 60 - 12 = 48 and 160 + 6 - 6 = 160. With y at 10 -
    // 12 = -2 the box begins above the curve area.
    EXPECT_FLOAT_EQ(boxes[0].points[0].x, 60.0f - 6.0f - 6.0f);
    EXPECT_FLOAT_EQ(boxes[0].points[0].y, 10.0f - 12.0f);
    EXPECT_EQ(boxes[1].colour, &p.region);
    EXPECT_FLOAT_EQ(boxes[1].points[0].x, 160.0f + 6.0f - 6.0f);

    CurveDrawStyle noBox = p.style();
    // A handle width of zero drops the boxes, yet the two position lines remain.
    noBox.regionHandleWidth = 0.0f;
    Recorder lines;
    drawLoopRegion(noBox, &lines, frameOver(curve));
    EXPECT_TRUE(lines.of("rect").empty());
    EXPECT_EQ(lines.of("line").size(), 2u);
}

TEST(SplineCurveLayer, GridWithoutColourIsLoggedAndSkipped) {
    Palette p;
    UnoSpline::Array curve = curveOf({{0, 0}, {1, 1}});
    UNO_Grid_NormalizedAdjustable grid;
    CurveDrawStyle style = p.style();
    style.gridColour = nullptr;
    // The capture has to exist before drawGrid runs, or the message would be missed.
    LogCapture log;
    Recorder r;
    drawGrid(style, &r, frameOver(curve), grid);
    EXPECT_TRUE(log.contains("no Grid Colour set"));
    // The other colours are set, but nothing at all may be drawn, not even labels.
    EXPECT_TRUE(r.calls.empty());
}

TEST(SplineCurveLayer, DenseGridShowsOnlyMajorLinesAndLabelsWithRoom) {
    Palette p;
    UnoSpline::Array curve = curveOf({{0, 0}, {2, 1}});  // two bars over 200 px
    UNO_Grid_NormalizedAdjustable grid;
    grid.setYDivisions(4);
    struct Case {
        int divisions;
        size_t minor;
        size_t major;
        std::vector<std::string> labels;
    };
    // 2 lines per bar are 50 px apart: every line and every label but the last line's; 64 per bar are 1.6 px
    // apart: only the bar lines, each label once a line lies 30 px right of it.
    const Case cases[] = {{2, 2, 3, {"1.1", "1.2", "2.1", "2.2"}}, {64, 0, 3, {"1.1", "2.1"}}};
    for (const Case& c : cases) {
        grid.setXDivisions(c.divisions);
        Recorder r;
        drawGrid(p.style(), &r, frameOver(curve), grid);
        size_t minor = 0, major = 0, rows = 0;
        for (const Call& line : r.of("line")) {
            // Rows are sorted out by their equal y before the colour is looked at, so a row in the
            // major colour is not counted as a bar line.
            if (line.points[0].y == line.points[1].y) ++rows;
            else if (line.colour == &p.major) ++major;
            else ++minor;
        }
        // With 2 divisions the lines stand at x 0, 0.5, 1, 1.5 and 2: three on bar borders and two
        // between them.
        EXPECT_EQ(minor, c.minor) << c.divisions;
        EXPECT_EQ(major, c.major) << c.divisions;
        // Four divisions in y need five lines, as both borders are drawn. The x divisions must not
        // change that.
        EXPECT_EQ(rows, 5u);
        std::vector<std::string> labels;
        for (const Call& t : r.of("text")) labels.push_back(t.text);
        EXPECT_EQ(labels, c.labels) << c.divisions;
    }
}

TEST(SplineCurveLayer, SegmentsTakeTheSelectedColourOnlyWithBothEndsSelectedAndTheHoverColourWhenHovered) {
    Palette p;
    UnoSpline::Array curve = curveOf({{0, 0}, {0.25f, 1}, {0.5f, 0}, {0.75f, 1}, {1, 0}});
    // Flags are added with |= because curveOf has already set handle flags on the end points.
    curve.Points[1].flags |= selected;
    curve.Points[2].flags |= selected;
    curve.Points[4].flags |= selected;  // 3 is not: 3-4 stays normal
    Recorder r;
    // The hovered segment runs from point 2 to point 3. With one selected end it would otherwise
    // have the normal colour.
    drawCurvePath(p.style(), &r, frameOver(curve), 3, 2);
    const std::vector<Call> strokes = r.of("stroke");
    ASSERT_EQ(strokes.size(), 4u);
    const QV_Colour* expected[] = {&p.curve, &p.selectedLine, &p.hover, &p.curve};
    // Neighbouring segments differ in colour here, so each needs a stroke of its own. Segments of
    // one colour can share a stroke, as the three in the next test do.
    const size_t segments[] = {1, 1, 1, 1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(strokes[i].colour, expected[i]) << i;
        EXPECT_EQ(strokes[i].points.size() / 2, segments[i]) << i;
    }
}

TEST(SplineCurveLayer, SegmentsAcrossTheEdgesAreCutThereAndOutsideOnesSkipped) {
    Palette p;
    UnoSpline::Array curve = curveOf({{0, 0}, {0.4f, 1}, {0.6f, 0}, {1, 1}});
    CurveFrame frame = frameOver(curve);
    // The view starts inside the first segment and ends inside the last one, so both have to be
    // split at the edges.
    frame.viewStart = 0.2f;
    frame.viewEnd = 0.8f;
    Recorder r;
    drawCurvePath(p.style(), &r, frame, -1, -1);
    const std::vector<Call> strokes = r.of("stroke");
    ASSERT_EQ(strokes.size(), 1u);
    const std::vector<vecT<float>>& ends = strokes[0].points;
    // Six ends are three segments: the visible rest of the first, the whole middle one and the
    // visible rest of the last.
    ASSERT_EQ(ends.size(), 6u);
    // Uncut, the first segment would start at 10 + 200 * (0 - 0.2) / 0.6, about -57, far left of
    // the area.
    EXPECT_NEAR(ends.front().x, 10.0f, 1e-3f);
    EXPECT_NEAR(ends.back().x, 210.0f, 1e-3f);
}

TEST(SplineCurveLayer, HandlesShowOnlyWhereTheSegmentHasExtentAndHoveredOnesAreFilled) {
    Palette p;
    // Point 1 is selected; the segment before it is horizontal (no in-handle), the one after it climbs.
    UnoSpline::Array curve = curveOf({{0, 0.5f}, {0.5f, 0.5f}, {1, 1}});
    curve.Points[1].flags |= selected;
    CurveDrawStyle style = p.style();
    style.showHandles = true;
    Recorder r;
    // Hovers the out-handle of point 1, the one handle this point shows.
    drawPointsAndHandles(style, &r, frameOver(curve), 1, kHoverOutHandle);
    size_t handleLines = 0;
    // Adds 1 for a line in the handle colour and 0 for others. The horizontal segment on the left
    // must contribute none.
    for (const Call& line : r.of("line")) handleLines += line.colour == &p.handle;
    EXPECT_EQ(handleLines, 1u);
    size_t hoveredDots = 0;
    // A hovered handle is a filled circle, one unit larger than a normal dot. Both colour and size
    // have to match, so an ordinary dot does not count.
    for (const Call& c : r.of("circle")) hoveredDots += c.colour == &p.handle && c.size == style.dotRadius + 1.0f;
    EXPECT_EQ(hoveredDots, 1u);
    size_t selectedDots = 0;
    for (const Call& c : r.of("circle")) selectedDots += c.colour == &p.dotSelected;
    EXPECT_EQ(selectedDots, 1u);

    // With handles off, hovering the point itself must give a ring around it and no lines.
    style.showHandles = false;
    Recorder plain;
    drawPointsAndHandles(style, &plain, frameOver(curve), 1, kHoverPoint);
    EXPECT_TRUE(plain.of("line").empty());
    const std::vector<Call> rings = plain.of("ring");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_FLOAT_EQ(rings[0].size, 2.0f * style.dotRadius);
    // The recorder keeps a ring's line width in the x of its second point.
    EXPECT_FLOAT_EQ(rings[0].points[1].x, 0.5f * style.dotRadius);
}

TEST(SplineCurveLayer, LoopPointsAreArrowheadsOrADiamond) {
    Palette p;
    UnoSpline::Array curve = curveOf({{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}});
    // The three points cover the three shapes: loop start alone, loop end alone, and both at once.
    curve.Points[0].flags |= UnoSpline::PointFlag::loopStart;
    curve.Points[1].flags |= UnoSpline::PointFlag::loopEnd;
    curve.Points[2].flags |= UnoSpline::PointFlag::loopStart | UnoSpline::PointFlag::loopEnd;
    CurveDrawStyle style = p.style();
    Recorder r;
    drawPointsAndHandles(style, &r, frameOver(curve), -1, 0);
    const std::vector<Call> shapes = r.of("poly");
    ASSERT_EQ(shapes.size(), 3u);
    // The loop shapes replace the round dots instead of being drawn on top of them.
    EXPECT_TRUE(r.of("circle").empty());
    const float R = 1.4f * style.dotRadius;
    // Left and right corners of each shape around its point's view x.
    const float pointX[] = {10.0f, 110.0f, 210.0f};
    // A start arrow reaches R / 2 to the left and 2 * R to the right, so its tip points into the
    // loop; the end arrow is its mirror image. A point with both flags reaches R to either side,
    // which makes the diamond.
    const float left[] = {R / 2.0f, 2.0f * R, R};
    const float right[] = {2.0f * R, R / 2.0f, R};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(shapes[i].points.size(), 4u);
        // Corner 0 is the left one and corner 2 the right one; corners 1 and 3 lie between them, 2
        // * R apart in y.
        EXPECT_NEAR(shapes[i].points[0].x, pointX[i] - left[i], 1e-4f) << i;
        EXPECT_NEAR(shapes[i].points[2].x, pointX[i] + right[i], 1e-4f) << i;
        EXPECT_NEAR(shapes[i].points[1].y - shapes[i].points[3].y, 2.0f * R, 1e-4f) << i;
    }
}

TEST(SplineCurveLayer, HoverHintsNeedAHelpTextAndDefaultTheCursorName) {
    class HintTool : public Abstract_UNO_Edit {
    public:
        // Covers three answers: the background has no help, a point has help and a cursor name,
        // and other regions have help but a null name.
        const char* getCursorAndHelp(int regionCode, const char*& cursorName) const override {
            cursorName = regionCode == UNO_Region::point ? "UnoSplineWave.Arrow" : nullptr;
            return regionCode == UNO_Region::background ? nullptr : "help";
        }
    } tool;
    std::vector<UNO_CursorEntry> hints;
    // Neither a missing help text nor a missing tool may add an entry, which the size of 2 below
    // confirms.
    EXPECT_FALSE(addHoverHint(hints, &tool, UNO_Region::background, 14));
    EXPECT_FALSE(addHoverHint(hints, nullptr, UNO_Region::point, 8));
    EXPECT_TRUE(addHoverHint(hints, &tool, UNO_Region::point, 8));
    EXPECT_TRUE(addHoverHint(hints, &tool, UNO_Region::segment, 9));
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0].cursorName, "UnoSplineWave.Arrow");
    EXPECT_EQ(hints[0].cursorId, 8);
    // The segment's null cursor name is replaced by the default, while its help text is kept.
    EXPECT_EQ(hints[1].cursorName, "System.Arrow");
    EXPECT_EQ(hints[1].helpText, "help");
}

}  // namespace CurveLayerTest
