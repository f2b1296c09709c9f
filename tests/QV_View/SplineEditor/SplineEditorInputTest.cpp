// The spline editor's side of input: wheel zoom, presses with the context bit, keys and their undo, hover only
// after the first draw, help lines and cursors, double clicks, the info display, and its style attributes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/SplineEditor/SplineEditorScene.h"

namespace SplineEditorFixtures {

namespace {

// A controller that records what reaches it and answers as a test sets it.
class InputController : public TestController {
public:
    bool mouseDown(vecT<float>, bool shift, bool control, bool option) override {
        // Packs the three flags into one number so that a test can compare whole presses: shift 1,
        // control 2, option 4. Shift with option is recorded as 5.
        presses.push_back((shift ? 1 : 0) | (control ? 2 : 0) | (option ? 4 : 0));
        return true;
    }
    bool handleKey(int character, uint32_t modifiers) override {
        // Recorded before the answer is given, so keys the controller declines show up in the list
        // too.
        typed.push_back({character, modifiers});
        return keys;
    }
    bool mouseMoved(vecT<float> point, vecT<float>& marker) override {
        ++hovers;
        marker = point;
        return false;
    }
    std::vector<UNO_CursorEntry> getCursors(vecT<float>) override { return cursors; }
    bool wantsDoubleClick(vecT<float>) override { return doubleClicks; }
    void doubleClick(vecT<float>) override { ++doubleClicked; }
    bool getInfoText(char* title, char* text) override {
        // Without a title the controller declines and leaves both buffers untouched.
        if (title_.empty()) return false;
        // strncpy writes no terminator when the title fills all 63 bytes, hence the explicit zero
        // after it. Both buffers must hold at least 64 bytes for the title, 63 for the text.
        std::strncpy(title, title_.c_str(), 63);
        title[63] = 0;
        std::strncpy(text, "0.5|0.25", 63);
        return true;
    }

    std::vector<int> presses;
    bool keys = false;
    std::vector<std::pair<int, uint32_t>> typed;
    int hovers = 0;
    std::vector<UNO_CursorEntry> cursors;
    bool doubleClicks = true;
    int doubleClicked = 0;
    std::string title_;
};

struct InputScene {
    // Only the edit controller is replaced; shapes, morph and guides keep the scene's own. The
    // body runs after both members are built, so the address of the controller is already usable.
    InputScene() { scene.editor->setControllers(&controller, &scene.shapes, &scene.morph, &scene.shapes); }
    void drawOnce() {
        SoftwareContext context;
        scene.editor->draw(&context);
    }
    // A wheel step through the editor, with the mouse at (x, 40).
    void wheel(float x, float dy) {
        // The host takes the position by pointer, so it needs a named variable. Going through the
        // host also covers the route from the view manager to the editor.
        vecT<float> at{x, 40.0f};
        scene.host.handleMouseWheel(&at, 0, 0.0f, dy, 0);
    }
    SplineEditor scene;
    InputController controller;
};

}  // namespace

TEST(SplineEditorInput, WheelZoomsAroundTheMouseAndStaysInsideTheCurve) {
    // Curve area: x 10 .. 246 (236 wide).
    struct Case {
        float mouseX;
        float start, end;
    };
    // One step in keeps three quarters of the view. At x 128 the mouse is at (128 - 10) / 236 =
    // 0.5, so the view becomes 0.5 - 0.375 .. 0.5 + 0.375. Close to an end the view sticks to that
    // end: at 0.005 pure zooming around the mouse would start at 0.00125, but exactly 0 is
    // expected.
    const Case zoomIn[] = {{128.0f, 0.125f, 0.875f}, {10.0f + 0.005f * 236.0f, 0.0f, 0.75f},
                           {10.0f + 0.995f * 236.0f, 0.25f, 1.0f}};
    for (const Case& c : zoomIn) {
        InputScene s;
        s.wheel(c.mouseX, 1.0f);
        EXPECT_NEAR(s.scene.editor->viewStart, c.start, 1e-5f) << c.mouseX;
        EXPECT_NEAR(s.scene.editor->viewEnd, c.end, 1e-5f) << c.mouseX;
    }
    InputScene s;
    // Zooms in near the left and back out near the right, with more steps out than in. Growing
    // around a different point pushes the view towards one end, so the limits are checked after
    // each step and the full range at the end.
    for (int i = 0; i < 4; ++i) s.wheel(40.0f, 1.0f);
    for (int i = 0; i < 12; ++i) {
        s.wheel(200.0f, -1.0f);
        EXPECT_GE(s.scene.editor->viewStart, 0.0f);
        EXPECT_LE(s.scene.editor->viewEnd, 1.0f);
    }
    EXPECT_FLOAT_EQ(s.scene.editor->viewStart, 0.0f);
    EXPECT_FLOAT_EQ(s.scene.editor->viewEnd, 1.0f);
}

TEST(SplineEditorInput, RightClickWithoutMenuIsAPressWithTheControlBit) {
    InputScene s;
    EXPECT_TRUE(s.scene.editor->mouseDown({50, 30}, 2u));
    // Modifier bits 1 and 4 arrive as shift and option, recorded as 5; the plain right click
    // before it arrives as 2.
    EXPECT_TRUE(s.scene.editor->mouseDown({50, 30}, 1u | 4u));
    EXPECT_EQ(s.controller.presses, (std::vector<int>{2, 5}));
    // A non-empty code list makes buildContextMenu answer true, which is what separates this right
    // click from the first one.
    s.controller.menuCodes = {ToolCode::FlipX};
    s.scene.editor->mouseDown({50, 30}, 2u);
    EXPECT_EQ(s.controller.presses.size(), 2u);  // the menu took the press
}

TEST(SplineEditorInput, AKeyNobodyHandlesStillRecordsTheUndoStepsOfTheFirstKey) {
    InputScene s;
    s.scene.host.setUndoStepOpen(false);
    EXPECT_FALSE(s.scene.editor->handleKeyEvent('q', 0u));
    // The controller answers false to 'q', yet four undo entries exist. They are counted here,
    // before the next two keys could add to them.
    EXPECT_EQ(s.scene.host.undo.size(), 4u);
    EXPECT_FALSE(s.scene.editor->handleKeyEvent('h', 0u));  // no palette: the selection keys answer false
    EXPECT_FALSE(s.scene.editor->handleKeyEvent('m', 0u));
}

TEST(SplineEditorInput, ItsShortcutsReachItThroughTheViewManagerOnceClickedWithoutKeyControl) {
    InputScene s;
    s.controller.keys = true;
    // With key control on, keys could arrive without the click, and the test would no longer show
    // that the click is what directs them to the editor.
    ASSERT_FALSE(s.scene.host.isKeyControlOn());
    vecT<float> at{60, 30};
    s.scene.host.handleMouseDown(&at, 0);
    s.scene.host.handleMouseUp(&at);
    // "g", "+", Backspace, Escape, Shift+Escape and Command+c: the keys the curve edit controller binds.
    const std::vector<std::pair<int, uint32_t>> keys = {
        {'g', 0u}, {'+', 0u}, {8, 0u}, {27, 0u}, {27, QV_Keys::kShift}, {'c', QV_Keys::kCommand}};
    for (const auto& [character, modifiers] : keys)
        EXPECT_TRUE(s.scene.host.handleKeyEvent(uint32_t(character), modifiers)) << character;
    // Comparing the whole list also proves the order, the unchanged modifiers, and that no key is
    // delivered twice.
    EXPECT_EQ(s.controller.typed, keys);
}

TEST(SplineEditorInput, HoverWaitsForTheFirstDrawThenFollowsTheCursorList) {
    InputScene s;
    QV_UnorderedSplineEditor& e = *s.scene.editor;
    e.handleToolCode(ToolCode::Help, 1);
    // The help lines the help box shows; drawing counts as a draw of the editor.
    auto helpShown = [&e] {
        // Each call draws the editor, so the first call also ends the wait for the first draw.
        // That is why the hover count of 0 is checked before it.
        TextControlFixtures::RecordingTextContext context;
        e.draw(&context);
        std::vector<std::string> texts;
        for (const auto& drawn : context.drawn) texts.push_back(drawn.text);
        return texts;
    };
    s.controller.cursors = {{"Drag the point", 8, "No.SuchCursor"}};
    e.mouseHover({60, 30}, 0);
    EXPECT_EQ(s.controller.hovers, 0);
    EXPECT_TRUE(helpShown().empty());
    // The same position as before: the hover that came too early was dropped, not kept for later,
    // so it has to be repeated.
    e.mouseHover({60, 30}, 0);
    EXPECT_EQ(s.controller.hovers, 1);
    EXPECT_EQ(helpShown(), (std::vector<std::string>{"Drag the point"}));
    ASSERT_FALSE(s.scene.host.cursorNames.empty());
    EXPECT_EQ(s.scene.host.cursorNames.back(), "System.Arrow");  // unknown names show the arrow
    e.mouseLeave();
    EXPECT_TRUE(helpShown().empty()) << "the pointer left";
    // An empty cursor list must clear the help even though the pointer is over the editor again.
    s.controller.cursors.clear();
    e.mouseHover({70, 30}, 0);
    EXPECT_TRUE(helpShown().empty()) << "nothing to help with";
}

TEST(SplineEditorInput, DoubleClickGoesToAControllerThatWantsIt) {
    InputScene s;
    // Must exist before the double click, or the refusal would be logged without being captured.
    LogCapture log;
    s.controller.doubleClicks = false;
    s.scene.editor->doubleClick({50, 30}, 0);
    EXPECT_TRUE(log.contains("Doubleclick but Controller does not want it"));
    EXPECT_EQ(s.controller.doubleClicked, 0);
    s.controller.doubleClicks = true;
    s.scene.editor->doubleClick({50, 30}, 0);
    EXPECT_EQ(s.controller.doubleClicked, 1);
}

TEST(SplineEditorInput, InfoDisplayTakesTheTitleCutOnACharacterBoundary) {
    InputScene s;
    // 30 ASCII bytes and a two-byte character: the record keeps 31 bytes, so the character goes whole.
    s.controller.title_ = std::string(30, 'a') + "\xC3\xA9";
    // The press makes the editor ask the controller for its info text. The title is 32 bytes,
    // under the controller's own limit of 63, so the cut happens on the way into the record.
    s.scene.editor->mouseDown({50, 30}, 0);
    QV_InfoDisplayRecord* record = s.scene.host.getInfoDisplayRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(record->label), std::string(30, 'a'));
    EXPECT_STREQ(record->valueText, "0.5|0.25");
    EXPECT_TRUE(record->active);
}

TEST(SplineEditorInput, StyleAttributesComeInOrderWithTheirDefaults) {
    InputScene s;
    QV_View_Property properties[iView_PropertyInterface::kMaxProperties];
    const int n = s.scene.editor->getAttributeNames(properties);
    const char* const names[] = {"Left Inset",        "Top Inset",          "Right Inset",
                                 "Bottom Inset",      "Curve Separation",   "Line Width",
                                 "Dot Radius",        "Grid X Label Size",  "Grid X Label X",
                                 "Grid X Label Y",    "Grid X Label Alignment", "Grid X Line Overflow",
                                 "Grid Band Top",     "Grid Band Bottom",   "Region Size",
                                 "Region Offset",     "Region Handle Width", "Region Handle Spread",
                                 "Mouse Travel"};
    // ASSERT, because the loop below indexes names by n and would read past its 19 entries if the
    // editor returned more.
    ASSERT_EQ(n, 19);
    for (int i = 0; i < n; ++i) {
        EXPECT_STREQ(properties[i].name, names[i]) << i;
        EXPECT_FALSE(QV_View_Property::isChanged(properties[i])) << names[i];
    }
    EXPECT_FLOAT_EQ(s.scene.editor->metrics.regionSize, 12.0f);
    EXPECT_EQ(s.scene.editor->getUsedCursorNames().size(), 26u);
}

}  // namespace SplineEditorFixtures

namespace SplineEditorFixtures {

TEST(SplineEditorInput, TheEditorsOwnControllerFillsTheContextMenu) {
    SplineEditor scene;
    QV_UnorderedSplineEditor& e = *scene.editor;
    // With no controllers given, the editor falls back to its own, whose menu is examined here.
    e.setControllers(nullptr, nullptr, nullptr, nullptr);
    e.editCurve.Points[1].flags |= UnoSpline::PointFlag::selected;
    EXPECT_FALSE(e.mouseDown({200, 60}, 2u));  // a right click on the background of the saw
    const std::vector<std::string> texts = scene.host.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Copy Value");
    EXPECT_EQ(scene.host.find("Copy Curve"), nullptr);
    // rfind with position 0 can match only at the start, so this rejects entries that begin with
    // "Paste" and not those that merely contain it.
    for (const std::string& text : texts) EXPECT_EQ(text.rfind("Paste", 0), std::string::npos) << text;
}

}  // namespace SplineEditorFixtures
