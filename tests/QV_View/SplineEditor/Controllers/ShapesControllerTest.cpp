// The shapes controller and its grid tools: stamping library shapes into grid cells with and without auto-flip,
// the library's mirror switches, column moves, steps, the highlight and the controller's menu and palette.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/Controls/Palette/QV_PaletteItem.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_ShapesController.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"
#include "support/LogCapture.h"

namespace ShapesControllerTest {

namespace {

using UnoSpline::PointFlag::selected;

// The end points have no outer handles, as nothing lies beyond them. Callers pass a left of b, and
// renumbering comes last, once points and flags are in place.
UnoSpline::Array lineThrough(vecT<float> a, vecT<float> b) {
    UnoSpline::Array curve;
    curve.count = 2;
    curve.Points[0].XY = a;
    curve.Points[1].XY = b;
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[1].flags = UnoSpline::PointFlag::noOutHandle;
    UnoSpline::renumberUnsorted(curve);
    return curve;
}

class ShortLibraryController : public UNO_Shapes_EditController {
public:
    // Cuts the library from its end: after keepShapes(3) the indexes 0 to 2, that is Shape01 to
    // Shape03, remain. A number above the current size would add empty shapes instead.
    void keepShapes(size_t n) { library.resize(n); }
};

// The controller over a 200 x 100 area at the origin (curve x = pixel x / 200, y = 1 - pixel y / 100) with a
// 4 x 4 grid and a flat curve at 0.5 from x 0 to 1.
struct Fixture {
    // The grid has to be set before any press, because the tools take their cells from it. With 4
    // x 4 divisions a cell is 50 x 25 pixels, or 0.25 x 0.25 in curve units.
    Fixture() {
        grid.setXDivisions(4);
        grid.setYDivisions(4);
        controller.setSharedTools(&shared);
        controller.setStyle(nullptr, nullptr);
        controller.setGrid(&grid);
        frame();
        // The editor issues the current code whenever it makes the controller active.
        controller.performToolCode(controller.getToolCode(), 1);
    }
    void frame() { controller.setFrame({0, 0, 200, 100}, &curve, nullptr, 0.0f, 1.0f); }
    void code(int toolCode, int value = 1) { EXPECT_TRUE(controller.performToolCode(toolCode, value)); }
    // Press and release at the same place, with false for "not dragged". A failed ASSERT leaves
    // only this helper, so the calling test goes on.
    void click(vecT<float> at) {
        ASSERT_TRUE(controller.mouseDown(at, false, false, false));
        controller.mouseUp(at, false);
    }
    // The travel arguments are zero throughout, so the grid tools have to work from the positions
    // alone. The release happens at the last step, or at the press if there are no steps.
    void drag(vecT<float> from, std::initializer_list<vecT<float>> steps) {
        ASSERT_TRUE(controller.mouseDown(from, false, false, false));
        vecT<float> last = from;
        for (vecT<float> step : steps) {
            controller.mouseDrag(step, 0.0f, 0.0f);
            last = step;
        }
        controller.mouseUp(last, true);
    }
    // Stamping leaves the new points selected, which is how tests find them among the old ones.
    // They come out in curve order, so front() is the stamp's left end and back() its right end.
    std::vector<vecT<float>> selectedPoints() const {
        std::vector<vecT<float>> out;
        for (int i = 0; i < curve.validCount(); ++i)
            if (curve.Points[i].has(selected)) out.push_back(curve.Points[i].XY);
        return out;
    }
    PaletteItem item(int toolCode) {
        std::vector<PaletteItem> items(1);
        items[0].id = uint32_t(toolCode);
        controller.updatePaletteItems(items);
        return items[0];
    }

    // The tools, grid and curve are declared before the controller, so they outlive it and its
    // pointers to them stay valid.
    UNO_SharedTools shared;
    UNO_Grid_NormalizedAdjustable grid;
    UnoSpline::Array curve = lineThrough({0, 0.5f}, {1, 0.5f});
    ShortLibraryController controller;
};

// Counts points at exactly this x; two at the same x form a vertical step. Exact comparison works
// because the grid lines at multiples of 0.25 are represented exactly as floats.
int pointsAt(const UnoSpline::Array& curve, float x) {
    int n = 0;
    for (int i = 0; i < curve.validCount(); ++i) n += curve.Points[i].XY.x == x;
    return n;
}

bool hasPoint(const UnoSpline::Array& curve, vecT<float> p) {
    for (int i = 0; i < curve.validCount(); ++i)
        if (curve.Points[i].XY.x == p.x && curve.Points[i].XY.y == p.y) return true;
    return false;
}

}  // namespace

// Index k belongs to the tool code Shape01 + k. Every shape spans the full width from 0 to 1; the
// first eight start at the top and the last four at the bottom.
TEST(SplineShapesController, LibraryParsesTheTwelveShapesAndShape01IsCurrent) {
    Fixture f;
    ASSERT_EQ(f.controller.getShapeCount(), 12);
    EXPECT_EQ(f.controller.getToolCode(), ToolCode::Shape01);
    for (int k = 0; k < 12; ++k) {
        const UnoSpline::Array& shape = *f.controller.getShape(k);
        ASSERT_GE(shape.validCount(), 2) << k;
        EXPECT_EQ(shape.Points[0].XY.x, 0.0f) << k;
        EXPECT_EQ(shape.Points[shape.validCount() - 1].XY.x, 1.0f) << k;
        EXPECT_EQ(shape.Points[0].XY.y, k < 8 ? 1.0f : 0.0f) << k;
    }
    EXPECT_EQ(f.controller.getShape(3)->validCount(), 4);
    EXPECT_EQ(f.controller.getShape(11)->validCount(), 5);
}

TEST(SplineShapesController, AClickPlacesTheShapeIntoExactlyTheCellWithItsPointsSelected) {
    Fixture f;
    f.code(ToolCode::Shape01);
    f.click({70, 35});  // curve (0.35, 0.65): the cell 0.25..0.5 x 0.5..0.75
    const std::vector<vecT<float>> placed = f.selectedPoints();
    ASSERT_EQ(placed.size(), 2u);
    // Before any drag the click counts as upward and rightward: the falling line is stamped rising.
    EXPECT_EQ(placed.front().x, 0.25f);
    EXPECT_EQ(placed.front().y, 0.5f);
    EXPECT_EQ(placed.back().x, 0.5f);
    EXPECT_EQ(placed.back().y, 0.75f);
    // The flat curve's own end points lie outside the cell and must survive the stamp.
    EXPECT_TRUE(hasPoint(f.curve, {0.0f, 0.5f}));
    EXPECT_TRUE(hasPoint(f.curve, {1.0f, 0.5f}));
    QV_Rect highlight;
    EXPECT_FALSE(f.controller.placeTool.getHighlightRect(highlight)) << "the release takes the highlight away";
}

// Pixel 100 gives 100 / 200 = 0.5, the line shared by two columns. The column 0.25..0.5 gets the
// shape, not 0.5..0.75, so a column includes its right edge but not its left one.
TEST(SplineShapesController, APressOnAVerticalLineFillsTheCellOnItsLeft) {
    Fixture f;
    f.click({100, 35});  // x exactly 0.5
    const std::vector<vecT<float>> placed = f.selectedPoints();
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed.front().x, 0.25f);
    EXPECT_EQ(placed.back().x, 0.5f);
}

TEST(SplineShapesController, AutoFlipOrientsShapesByTheDragDirection) {
    struct Case {
        int shape;
        bool autoFlip;
        vecT<float> from, to;
        float firstY, lastY;  // as fractions of the cell rectangle 0..0.75 (0 bottom, 1 top)
    };
    // In curve units these are (0.1, 0.65), (0.6, 0.2), (0.1, 0.2) and (0.6, 0.65). Either
    // diagonal touches three columns and three rows, so each case fills the same rectangle 0..0.75
    // both ways and only the direction differs.
    const vecT<float> upperLeft{20, 35}, lowerRight{120, 80}, lowerLeft{20, 80}, upperRight{120, 35};
    const Case cases[] = {
        {1, true, upperLeft, lowerRight, 1, 0},   // down: falling as stored
        {8, true, upperLeft, lowerRight, 1, 0},
        {9, true, upperLeft, lowerRight, 1, 1},   // down: the bump upside down
        {12, true, upperLeft, lowerRight, 1, 1},
        {1, true, lowerLeft, upperRight, 0, 1},   // up: rising
        {5, true, lowerLeft, upperRight, 0, 1},
        {9, true, lowerLeft, upperRight, 0, 0},   // up: the bump as stored
        {1, false, lowerLeft, upperRight, 1, 0},  // no auto-flip: as stored
        {9, false, upperLeft, lowerRight, 0, 0},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so no stamp or selection carries over from the one before.
        Fixture f;
        f.code(ToolCode::ShapeAutoFlip, c.autoFlip ? 1 : 0);
        // Relies on the shape codes being consecutive: shape 9 is Shape01 + 8.
        f.code(ToolCode::Shape01 + c.shape - 1);
        f.drag(c.from, {c.to});
        const std::vector<vecT<float>> placed = f.selectedPoints();
        ASSERT_GE(placed.size(), 2u) << c.shape;
        EXPECT_EQ(placed.front().x, 0.0f) << c.shape;
        EXPECT_EQ(placed.back().x, 0.75f) << c.shape;
        EXPECT_FLOAT_EQ(placed.front().y, 0.75f * c.firstY) << "shape " << c.shape << " auto-flip " << c.autoFlip;
        EXPECT_FLOAT_EQ(placed.back().y, 0.75f * c.lastY) << "shape " << c.shape << " auto-flip " << c.autoFlip;
    }
}

TEST(SplineShapesController, ALeftwardDragAlsoMirrorsTheShapeLeftRight) {
    Fixture f;
    f.code(ToolCode::Shape12);  // attack peak at a quarter of the width
    // From (0.6, 0.65) to (0.1, 0.2), so the drag goes both left and down and the shape is
    // mirrored on both axes.
    f.drag({120, 35}, {{20, 80}});
    const std::vector<vecT<float>> placed = f.selectedPoints();
    ASSERT_EQ(placed.size(), 5u);
    // Down: upside down (the peak becomes the lowest point); left: the peak moves to three quarters.
    EXPECT_FLOAT_EQ(placed[3].x, 0.75f * 0.75f);
    EXPECT_FLOAT_EQ(placed[3].y, 0.0f);
    EXPECT_FLOAT_EQ(placed[0].y, 0.75f);
}

// The drag passes over other cells and returns to the press. If a step built on the one before,
// shapes stamped on the way would remain. The flip direction must go back as well, since a plain
// click stamps the line rising.
TEST(SplineShapesController, EveryDragStepStartsFromThePressState) {
    Fixture once, backAndForth;
    once.click({70, 35});
    backAndForth.drag({70, 35}, {{190, 5}, {150, 90}, {70, 35}});
    EXPECT_EQ(once.selectedPoints().size(), 2u);
    // Compares the whole array byte by byte, so flags, numbering and the slots behind the last
    // valid point have to agree too, not just the visible points.
    EXPECT_EQ(std::memcmp(&once.curve, &backAndForth.curve, sizeof once.curve), 0);
}

TEST(SplineShapesController, AMissingShapeCodeLogsAndKeepsTheSelection) {
    Fixture f;
    // Leaves indexes 0 to 2. Shape02 at index 1 can still be chosen, while Shape06 needs index 5
    // and finds nothing.
    f.controller.keepShapes(3);
    f.code(ToolCode::Shape02);
    const UnoSpline::Array* before = f.controller.placeTool.selectedShape;
    // Starts capturing only now, so the message found can come only from the Shape06 code.
    LogCapture log;
    f.code(ToolCode::Shape06);
    EXPECT_TRUE(log.contains("No Shape No 5"));
    EXPECT_EQ(f.controller.placeTool.selectedShape, before);
    EXPECT_EQ(f.controller.getToolCode(), ToolCode::Shape06) << "the code itself still becomes current";
}

TEST(SplineShapesController, FlipSwitchesMirrorTheLibraryOncePerChange) {
    Fixture f;
    // Fetches the shape anew at each call, so it shows the library as it is after the latest
    // switch.
    const auto firstY = [&] { return f.controller.getShape(0)->Points[0].XY.y; };
    f.code(ToolCode::ShapeFlipY, 1);
    EXPECT_EQ(firstY(), 0.0f);
    EXPECT_TRUE(f.controller.shapesChanged());
    // The changed flag stays up until it is cleared. Without this, the repeated code below could
    // not be shown to leave it down.
    f.controller.clearShapesChanged();
    f.code(ToolCode::ShapeFlipY, 1);
    EXPECT_EQ(firstY(), 0.0f) << "on again while on changes nothing";
    EXPECT_FALSE(f.controller.shapesChanged());
    EXPECT_TRUE(f.item(ToolCode::ShapeFlipY).selected);
    f.code(ToolCode::ShapeFlipY, 0);
    EXPECT_EQ(firstY(), 1.0f);
    EXPECT_TRUE(f.controller.shapesChanged());
    f.controller.clearShapesChanged();

    // Read before the mirror is switched on. Mirroring also reverses the order of the points, so
    // the second of five becomes the fourth and its x becomes 1 - x.
    const float peakX = f.controller.getShape(11)->Points[1].XY.x;
    f.code(ToolCode::ShapeFlipX, 1);
    EXPECT_FLOAT_EQ(f.controller.getShape(11)->Points[3].XY.x, 1.0f - peakX);
    EXPECT_TRUE(f.controller.shapesChanged());
    EXPECT_TRUE(f.controller.isMirroredX());
}

TEST(SplineShapesController, ColumnMoveWithoutHeightChangeOrOutsideTheCurveLeavesItUntouched) {
    Fixture f;
    f.curve = lineThrough({0, 0.2f}, {1, 0.8f});
    const UnoSpline::Array before = f.curve;
    f.code(ToolCode::GridMoveY);
    // The drag crosses into the next column but keeps its height. Even step points at the column's
    // edges, which would not alter the curve's look, must not be added.
    f.drag({70, 35}, {{120, 35}});
    EXPECT_EQ(std::memcmp(&before, &f.curve, sizeof before), 0);

    Fixture outside;
    outside.curve = lineThrough({0, 0.2f}, {0.5f, 0.8f});
    const UnoSpline::Array short0 = outside.curve;
    outside.code(ToolCode::GridMoveY);
    // Ten pixels right of the area (x 0.525): the column 0.5..0.75 only touches the curve's end.
    outside.drag({210, 35}, {{215, 5}});
    EXPECT_EQ(std::memcmp(&short0, &outside.curve, sizeof short0), 0);
}

TEST(SplineShapesController, ColumnMoveClampsAtTheTopAndStepsOnlyAtInnerEdges) {
    Fixture f;
    f.code(ToolCode::GridMoveY);
    // The flat line would rise from 0.5 to 1.15 and stops at 1. Each inner edge then holds an old
    // and a moved point, which with the two ends makes six.
    f.drag({70, 35}, {{70, -30}});  // column 0.25..0.5, up by 0.65
    EXPECT_TRUE(hasPoint(f.curve, {0.25f, 0.5f}));
    EXPECT_TRUE(hasPoint(f.curve, {0.25f, 1.0f}));
    EXPECT_TRUE(hasPoint(f.curve, {0.5f, 1.0f}));
    EXPECT_TRUE(hasPoint(f.curve, {0.5f, 0.5f}));
    EXPECT_TRUE(hasPoint(f.curve, {0.0f, 0.5f}));
    EXPECT_TRUE(hasPoint(f.curve, {1.0f, 0.5f}));
    EXPECT_EQ(f.curve.validCount(), 6);

    Fixture edge;
    edge.code(ToolCode::GridMoveY);
    // Pixel y goes from 35 to 55, so the height falls from 0.65 to 0.45 and the line from 0.5 to
    // 0.3. The first point moves itself instead of getting a twin at x 0, while the inner edge at
    // 0.25 gets its step.
    edge.drag({20, 35}, {{20, 55}});  // the first column, down by 0.2
    EXPECT_EQ(pointsAt(edge.curve, 0.0f), 1) << "no step left of the curve's first point";
    EXPECT_NEAR(edge.curve.Points[0].XY.y, 0.3f, 1e-5f);
    EXPECT_EQ(pointsAt(edge.curve, 0.25f), 2);
}

TEST(SplineShapesController, StepToolSnapsToTheNearerRowLineAndFlattensTheCell) {
    struct Case {
        float pixelY;
        float level;
    };
    // Row 0.5..0.75: lower half to the bottom, upper half and exactly the middle to the top.
    const Case cases[] = {{45.0f, 0.5f}, {30.0f, 0.75f}, {37.5f, 0.75f}};
    for (const Case& c : cases) {
        Fixture f;
        f.curve = lineThrough({0, 0}, {1, 1});
        f.code(ToolCode::GridStep);
        f.click({70, c.pixelY});
        int inside = 0;
        // Only points strictly between the edges count, so the two ends of the flat line are left
        // out and nothing else may remain in the cell.
        for (int i = 0; i < f.curve.validCount(); ++i) inside += f.curve.Points[i].XY.x > 0.25f && f.curve.Points[i].XY.x < 0.5f;
        EXPECT_EQ(inside, 0) << c.pixelY;
        EXPECT_TRUE(hasPoint(f.curve, {0.25f, c.level})) << c.pixelY;
        EXPECT_TRUE(hasPoint(f.curve, {0.5f, c.level})) << c.pixelY;
        EXPECT_TRUE(hasPoint(f.curve, {0.25f, 0.25f})) << "joined to the old curve by a vertical step";
    }
}

TEST(SplineShapesController, CellRectangleIsClippedToTheCurveAndWithoutGridIsThirtyUnits) {
    Fixture f;
    f.curve = lineThrough({0, 0.5f}, {0.6f, 0.5f});
    f.code(ToolCode::GridStep);
    // Presses without the click helper, because the highlight exists only until the release. With
    // a curve 0.6 wide, pixel 100 is x 0.3 and pixel 190 is x 0.57, so the cells cover 0.25..0.75
    // before the cut at 0.6 leaves a width of 0.35.
    ASSERT_TRUE(f.controller.mouseDown({100, 35}, false, false, false));
    f.controller.mouseDrag({190, 35}, 0, 0);
    QV_Rect r;
    ASSERT_TRUE(f.controller.stepTool.getHighlightRect(r));
    EXPECT_FLOAT_EQ(r.x, 0.25f);
    EXPECT_FLOAT_EQ(r.w, 0.6f - 0.25f) << "cut at the curve's right end";
    f.controller.mouseUp({190, 35}, true);

    // Used without a controller, the tool takes curve coordinates directly and needs its curve set
    // by hand. With no grid, kNoGridCell serves as both width and height of the cell.
    UNO_Grid_Step_Tool noGrid;
    UnoSpline::Array c = lineThrough({0, 0.5f}, {1, 0.5f});
    noGrid.curve = &c;
    noGrid.mouseDown({0.3f, 0.4f});
    EXPECT_TRUE(noGrid.getHighlightRect(r));
    EXPECT_EQ(r.w, UNO_Grid_Based_Tool::kNoGridCell);
    EXPECT_EQ(r.h, UNO_Grid_Based_Tool::kNoGridCell);
}

TEST(SplineShapesController, CursorsMenuAndPalette) {
    Fixture f;
    const struct {
        int code;
        const char* cursor;
        const char* help;
    } tools[] = {
        {ToolCode::Shape03, "System.PointingHand", "Click & drag: Place selected Shape into Grid Cells."},
        {ToolCode::GridMoveY, "UnoSplineWave.GridMoveY", "Click & drag: Move everything inside Grid Column up or down"},
        {ToolCode::GridStep, "UnoSplineWave.GridStep", "Click & drag: Draw horizontal Lines on Grid"},
    };
    for (const auto& t : tools) {
        f.code(t.code);
        const std::vector<UNO_CursorEntry> entries = f.controller.getCursors({70, 80});
        ASSERT_EQ(entries.size(), 1u) << t.code;
        EXPECT_EQ(entries[0].cursorName, t.cursor);
        EXPECT_EQ(entries[0].helpText, t.help);
    }
    const char* cursor = nullptr;
    // Over a point the tool offers no help text and sets the plain arrow, so a null return still
    // comes with a valid cursor name.
    EXPECT_EQ(f.controller.stepTool.getCursorAndHelp(UNO_Region::point, cursor), nullptr);
    EXPECT_STREQ(cursor, "System.Arrow");

    // Selected beforehand to show that opening the menu clears the selection.
    f.curve.Points[1].flags |= selected;
    std::vector<int> codes;
    std::map<int, std::string> labels;
    EXPECT_TRUE(f.controller.buildContextMenu({70, 35}, codes, labels));
    EXPECT_EQ(codes, (std::vector<int>{ToolCode::Copy, ToolCode::CopySVG, ToolCode::Paste, ToolCode::Spacer,
                                       ToolCode::FlipX, ToolCode::FlipY}));
    EXPECT_FALSE(f.curve.Points[1].has(selected));

    // GridStep is current because it was the last entry in the loop above; reordering that table
    // would break this check.
    EXPECT_TRUE(f.item(ToolCode::GridStep).selected);
    EXPECT_FALSE(f.item(ToolCode::Shape01).selected);
    EXPECT_TRUE(f.item(ToolCode::Shape01).enabled);
    // Auto-flip is on without any code having been issued, so it is the controller's starting
    // state.
    EXPECT_TRUE(f.item(ToolCode::ShapeAutoFlip).selected);
    f.code(ToolCode::ShapeAutoFlip, 0);
    EXPECT_FALSE(f.item(ToolCode::ShapeAutoFlip).selected);
    EXPECT_TRUE(f.item(ToolCode::GX).enabled && f.item(ToolCode::GY).visible);
}

}  // namespace ShapesControllerTest
