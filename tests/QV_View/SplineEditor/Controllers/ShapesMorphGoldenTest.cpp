// Golden images of the shapes and morph controllers at scale 1 and 2: a placed shape beside a 2 x 1 cell
// highlighted while a drag stamps into it, and a morph with straight and eased pairs, one pair hovered and two
// morph vectors.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_MorphController.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_ShapesController.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"
#include "support/ControlGolden.h"

namespace ShapesMorphGoldenTest {

namespace {

// The editor's colour slots by index, as the editor hands them to its controllers.
struct SlotColours {
    SlotColours() {
        const struct {
            int slot;
            uint32_t rgba;
        } table[] = {{0, 0x1C2230FF},  {2, 0x3A4458FF},  {4, 0x4FC3F7FF},  {5, 0xFFA726FF},  {6, 0x8A94A8FF},
                     {7, 0x4FC3F7FF},  {8, 0xFFA726FF},  {9, 0xFFFFFFFF},  {10, 0x6A7488FF}, {11, 0xFFFFFFA0},
                     {19, 0x5A6680FF}, {20, 0x8A96B0FF}, {21, 0x151A24FF}, {22, 0x3A4458FF}, {23, 0x7986CBFF},
                     {24, 0x7986CB80}};
        for (const auto& entry : table) {
            owned.push_back(std::make_unique<QV_Colour>(nullptr, "slot", entry.rgba));
            slots[entry.slot] = owned.back().get();
        }
    }
    QV_Colour* slots[26] = {};
    std::vector<std::unique_ptr<QV_Colour>> owned;
};

UnoSpline::Array curveThrough(std::initializer_list<vecT<float>> points) {
    UnoSpline::Array curve;
    for (vecT<float> p : points) curve.Points[curve.count++].XY = p;
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[curve.count - 1].flags = UnoSpline::PointFlag::noOutHandle;
    UnoSpline::renumberUnsorted(curve);
    return curve;
}

}  // namespace

TEST(SplineShapesMorphGolden, ShapesControllerWithAPlacedShapeAndAHighlightedCell) {
    SlotColours colours;
    UNO_SharedTools shared;
    UNO_Grid_NormalizedAdjustable grid;
    grid.setXDivisions(4);
    grid.setYDivisions(4);
    UnoSpline::Array curve = curveThrough({{0, 0.5f}, {1, 0.5f}});
    UNO_Shapes_EditController controller;
    controller.setSharedTools(&shared);
    controller.setStyle(nullptr, colours.slots);
    controller.setGrid(&grid);
    const QV_Rect area{0, 0, 400, 200};
    controller.setFrame(area, &curve, nullptr, 0.0f, 1.0f);

    controller.performToolCode(ToolCode::Shape09, 1);
    ASSERT_TRUE(controller.mouseDown({50, 130}, false, false, false));  // the cell 0..0.25 x 0.25..0.5
    controller.mouseUp({50, 130}, false);
    // A drag in progress across two cells of the top row, stamping a falling shape.
    controller.performToolCode(ToolCode::Shape03, 1);
    ASSERT_TRUE(controller.mouseDown({230, 20}, false, false, false));
    controller.mouseDrag({330, 40}, 0.5f, -0.1f);
    QV_Rect cells;
    ASSERT_TRUE(controller.placeTool.getHighlightRect(cells));
    EXPECT_FLOAT_EQ(cells.w, 0.5f);
    EXPECT_FLOAT_EQ(cells.h, 0.25f);

    expectPaintedGolden("controls", "spline-shapes-controller", area, [&](QV_Context* c) { controller.draw(c); });
}

TEST(SplineShapesMorphGolden, MorphControllerWithPairsAHoverAndMorphVectors) {
    SlotColours colours;
    UNO_SharedTools shared;
    UnoSpline::Array source = curveThrough({{0, 0.2f}, {0.3f, 0.9f}, {0.6f, 0.4f}, {1, 0.7f}});
    UnoSpline::Array target = curveThrough({{0, 0.8f}, {0.5f, 0.1f}, {0.6f, 0.6f}, {1, 0.3f}});
    source.MorphType = 1;  // point by point: pairs 0, 2 and 3 keep their x (straight), pair 1 moves (eased)
    source.easeIn = 0.4f;
    source.easeOut = 0.2f;
    source.Points[1].setFlag(UnoSpline::PointFlag::hasMorphVector, true);
    source.Points[1].MV = {0.45f, 0.6f};
    source.Points[2].setFlag(UnoSpline::PointFlag::hasMorphVector, true);
    source.Points[2].MV = {0.8f, 0.1f};
    UNO_Curve_MorphController controller;
    controller.setSharedTools(&shared);
    controller.setStyle(nullptr, colours.slots);
    controller.setPosition(0.4f);
    const QV_Rect area{0, 0, 400, 210};
    controller.setFrame(area, &source, &target, 0.0f, 1.0f);
    vecT<float> marker;
    controller.mouseMoved({400.0f * 0.3f, 100.0f * (1.0f - 0.9f)}, marker);  // source point 1

    expectPaintedGolden("controls", "spline-morph-controller", area, [&](QV_Context* c) {
        controller.setFrame(area, &source, &target, 0.0f, 1.0f);
        controller.draw(c);
    });
}

}  // namespace ShapesMorphGoldenTest
