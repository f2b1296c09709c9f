// Golden images of the curve selector strip, 600 x 140 at scale 1 and 2: the four line styles, an enlarged front
// preview, previews that have not arrived (their slot numbers), the fallback colours and the editing mode's aids.
#include <gtest/gtest.h>

#include "support/ControlGolden.h"
#include "tests/QV_View/SplineEditor/Selector/SelectorFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace SelectorFixtures {

namespace {

// Four curves at 0, 30, 45 and 100 (two of them overlapping), the one at 45 selected, every preview fetched.
void fourCurves(SelectorEditor& editor, bool themed) {
    for (int c = 0; c < 4; ++c)
        editor.engine.store(editor.engine.curveIds[size_t(c)], wave(4 + 2 * c, 0.8f * float(c)));
    editor.deliver({0, 30, 45, 100}, 2);
    if (themed) {
        QV_View_UnoSplineSelect& s = *editor.strip;
        s.setColour(editor.colour("legend", 0xB0BEC5FF), QV_View_UnoSplineSelect::kColourLegend);
        s.setColour(editor.colour("line", 0x5A6478FF), QV_View_UnoSplineSelect::kColourSelectLine);
        s.setColour(editor.colour("dot", 0x9E9E9EFF), QV_View_UnoSplineSelect::kColourSelectDot);
        s.setColour(editor.colour("dotSel", 0xFFB74DFF), QV_View_UnoSplineSelect::kColourSelectHighlight);
        s.setColour(editor.colour("connector", 0x7080A0FF), QV_View_UnoSplineSelect::kColourConnector);
        s.setColour(editor.colour("back", 0x1C2230FF), QV_View_UnoSplineSelect::kColourPreviewBack);
        s.setColour(editor.colour("frame", 0x8090A8FF), QV_View_UnoSplineSelect::kColourPreviewLine);
        s.setColour(editor.colour("curveSel", 0x4FC3F7FF), QV_View_UnoSplineSelect::kColourPreviewHighlight);
    }
    editor.settle();
}

void expectStripGolden(SelectorEditor& editor, const char* name) {
    expectPaintedGolden("controls", name, editor.strip->getBounds(),
                        [&editor](QV_Context* context) { editor.strip->draw(context); });
}

}  // namespace

TEST(SelectorGolden, LineStyleZeroWithAnEnlargedFrontPreview) {
    SelectorEditor editor;
    fourCurves(editor, true);
    editor.strip->frontCurve = 1;
    editor.strip->enlargeFront = true;
    expectStripGolden(editor, "curve-selector-style0-front");
}

TEST(SelectorGolden, LineStyleOneWithMissingPreviews) {
    SelectorEditor editor;
    fourCurves(editor, true);
    editor.strip->selectLineStyle = 1;
    editor.strip->previews.resize(2);
    expectStripGolden(editor, "curve-selector-style1-missing");
}

TEST(SelectorGolden, LineStyleTwoInFallbackColours) {
    SelectorEditor editor;
    fourCurves(editor, false);
    editor.strip->selectLineStyle = 2;
    expectStripGolden(editor, "curve-selector-style2-fallback");
}

TEST(SelectorGolden, LineStyleThreeWithThreeDivisionsAndTheEditAids) {
    SelectorEditor editor;
    fourCurves(editor, true);
    editor.strip->selectLineStyle = 3;
    editor.strip->legendDivisions = 3;
    editor.strip->setEditable(true);
    expectStripGolden(editor, "curve-selector-style3-editing");
}

}  // namespace SelectorFixtures
