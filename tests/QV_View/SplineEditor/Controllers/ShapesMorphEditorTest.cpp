// The shapes and morph controllers seated in the editor: shapes mode stamps the library's first shape on a click
// right after the switch, its icons come from the library, and morph mode shows the edited curve over its
// neighbour.
#include <gtest/gtest.h>

#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_MorphController.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_ShapesController.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/SplineEditor/SplineEditorScene.h"

namespace SplineEditorFixtures {

TEST(SplineShapesMorphEditor, ShapesModeStampsTheFirstShapeRightAfterTheSwitch) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    e.setControllers(nullptr, nullptr, nullptr, nullptr);
    e.handleToolCode(ToolCode::Shapes, 1);
    SoftwareContext context;
    e.draw(&context);
    e.syncGuides();  // the switch's mode code and the shape icons
    auto* shapes = dynamic_cast<UNO_Shapes_EditController*>(e.activeController);
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(shapes->placeTool.selectedShape, shapes->getShape(0));
    EXPECT_NE(e.findPaletteItem(ToolCode::Shape12)->icon, nullptr);

    const int before = e.editCurve.validCount();
    const QV_Rect area = shapes->getArea().bounds;
    const vecT<float> inCell{area.x + area.w * 0.4f, area.y + area.h * 0.4f};
    ASSERT_TRUE(e.mouseDown(inCell, 0));
    e.mouseUp(inCell, 0);
    int selectedPoints = 0;
    for (int i = 0; i < e.editCurve.validCount(); ++i)
        selectedPoints += e.editCurve.Points[i].has(UnoSpline::PointFlag::selected);
    EXPECT_GT(e.editCurve.validCount(), before);
    EXPECT_EQ(selectedPoints, 2) << "the straight line's two points, placed and selected";
}

TEST(SplineShapesMorphEditor, MorphModeShowsTheEditedCurveOverItsNeighbour) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    e.setControllers(nullptr, nullptr, nullptr, nullptr);
    e.handleToolCode(ToolCode::Morph, 1);
    auto* morph = dynamic_cast<UNO_Curve_MorphController*>(e.activeController);
    ASSERT_NE(morph, nullptr);
    SoftwareContext context;
    e.draw(&context);
    EXPECT_EQ(morph->getSourceArea().curve, &e.editCurve);
    EXPECT_EQ(morph->getTargetArea().curve, &e.morphTarget);
    EXPECT_GT(morph->getMorphedCurve().validCount(), 1);
    EXPECT_EQ(morph->getToolCode(), ToolCode::MorphVector);
}

}  // namespace SplineEditorFixtures
