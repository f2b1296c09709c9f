// Key edits of the product's curve editors come back with the editor's undo: the points of a curve moved by keys in
// the oscillator's spline editor, a curve moved and one deleted on the curve selector strip (keyboard control on),
// each undone with Ctrl-Z as a user presses it, on the real engine's curve and curve-position parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"
#include "QV_View/SplineEditor/Selector/QV_View_UnoSplineSelect.h"
#include "product_editor/ProductEditorRig.h"

namespace CurveKeyUndoTests {

namespace {

using namespace ProductEditor;

// The strip fetches one preview every sixth tick: enough ticks for the sixteen of the oscillator.
constexpr int kTicksForAllPreviews = 16 * 6 + 12;

// The bytes of an engine parameter, read as the editor reads them.
std::vector<uint8_t> engineBytes(EditorHarness::Harness& harness, const char* module, const char* name) {
    QV_View_Interface* engine = harness.host()->getViewInterface();
    QV_ParameterInfo* record = engine ? engine->findParameter(module, name) : nullptr;
    const auto* value = record ? static_cast<const uint8_t*>(engine->getParameterValue(record->ParamID)) : nullptr;
    if (!value) return {};
    return std::vector<uint8_t>(value, value + size_t(record->maxValue));
}

std::string clickAt(vecT<float> p) {
    std::ostringstream script;
    script << "press " << std::floor(p.x) << " " << std::floor(p.y) << "\nrelease " << std::floor(p.x) << " "
           << std::floor(p.y) << "\ntick 2\n";
    return script.str();
}

TEST(ProductEditorCurveUndo, KeyEditsOfTheCurveEditorsAreUndoneByCtrlZ) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(harness, "PageTabs"));
    ASSERT_TRUE(tabs && tabs->selectLayerByName("OSC"));
    harness.tick(kTicksForAllPreviews);
    auto* editor = dynamic_cast<QV_UnorderedSplineEditor*>(controlNamed(harness, "OscWave"));
    auto* strip = dynamic_cast<QV_View_UnoSplineSelect*>(controlNamed(harness, "OscSelect"));
    ASSERT_TRUE(editor && strip);
    ASSERT_GE(strip->countActive(), 2);
    // The first curve on the axis (the last one sits at the top, where "+" has no room), picked where the user
    // sees it.
    const int picked = strip->getSortedActiveCurves().front();
    const QV_Rect preview = strip->previewRects[picked];
    const QV_Rect area = editor->curveArea();
    // A third curve, added where the strip offers it (just above its line), so that one may be deleted.
    const float addX = std::floor(strip->lineStart.x + 0.37f * (strip->lineEnd.x - strip->lineStart.x));
    const float addY = std::floor(strip->lineStart.y) - 1.0f;
    std::ostringstream add;
    add << "menu \"Add Empty Curve\"\nrpress " << addX << " " << addY << "\nrelease " << addX << " " << addY
        << "\ntick 2\n";

    // Keys reach the clicked control with the editor's keyboard control on (the spline editor takes them anyway).
    harness.host()->setKeyControl(true);
    const struct {
        const char* what;
        std::string pick;  // the clicks that give the keys their control
        const char* keys;
        const char* module;
        const char* parameter;
    } cases[] = {
        {"the spline editor's points moved up", clickAt({area.x + 2, area.y + 2}), "key Escape shift\nkey +\nkey +\n",
         "O1Geo1", "Curve1"},
        {"a curve moved on the strip", clickAt({preview.x + preview.w / 2, preview.y + preview.h / 2}),
         "key +\nkey +\n", "O1Geo1", "CrvPos"},
        {"a curve deleted on the strip", add.str(), "key BackSpace\n", "O1Geo1", "CrvPos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(harness.run(c.pick), "");
        const std::vector<uint8_t> before = engineBytes(harness, c.module, c.parameter);
        ASSERT_FALSE(before.empty());
        ASSERT_EQ(harness.run(std::string(c.keys) + "tick 4\n"), "");
        ASSERT_NE(engineBytes(harness, c.module, c.parameter), before) << "the keys changed nothing";
        ASSERT_EQ(harness.run("key z ctrl\ntick 4\n"), "");
        EXPECT_EQ(engineBytes(harness, c.module, c.parameter), before) << "Ctrl-Z did not bring it back";
    }
}

}  // namespace

}  // namespace CurveKeyUndoTests
