// The curve edit controller: guide keys and their colours, the "+"/"-" steps, its tool codes and palette states,
// the frame and tools it hands out, and its context menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "QV_View/Controls/Palette/QV_PaletteItem.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveEditController.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"
#include "support/LogCapture.h"

namespace CurveEditControllerTest {

namespace {

using UnoSpline::PointFlag::selected;

// Takes at least one point, since the last one is reached at count - 1. The end flags are assigned
// rather than OR-ed in, so a single point would keep noOutHandle alone. The points must be given
// in x order, because they are numbered here but not sorted.
UnoSpline::Array curveThrough(std::initializer_list<vecT<float>> points, bool open = false) {
    UnoSpline::Array curve;
    curve.count = int(points.size());
    int i = 0;
    for (vecT<float> p : points) curve.Points[i++].XY = p;
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[curve.count - 1].flags = UnoSpline::PointFlag::noOutHandle;
    UnoSpline::renumberUnsorted(curve);
    if (open) curve.curveFlags |= UnoSpline::CurveFlag::openCurve;
    return curve;
}

// A controller over a 200 x 100 area at (10, 10) with the editor's shared tools, a 4 x 4 grid, three guides and
// the line and guide colours in the editor's slots.
struct Fixture {
    static constexpr int kSlots = 26;

    // Tools, grid, guides and colours go in before the first frame, so each test starts from a
    // controller that has already built its modes and holds the arrow tool.
    Fixture() {
        colours[7] = &line;
        colours[16] = &guideColour[0];
        colours[17] = &guideColour[1];
        colours[18] = &guideColour[2];
        grid.setXDivisions(4);
        grid.setYDivisions(4);
        controller.setSharedTools(&shared);
        controller.setGrid(&grid);
        // The guides are flat lines at heights 0.1, 0.2 and 0.3, below the edited curve at 0.5.
        for (int g = 0; g < 3; ++g) guides[g] = curveThrough({{0, 0.1f * float(g + 1)}, {1, 0.1f * float(g + 1)}});
        guideList[0] = &guides[0], guideList[1] = &guides[1], guideList[2] = &guides[2];
        controller.setGuides(guideList, 3);
        controller.setStyle(nullptr, colours);
        frame();
    }
    // With this frame a point at (0.5, 0.5) lies at 10 + 0.5 * 200 = 110 and 10 + 0.5 * 100 = 60,
    // the position the mouse and menu tests use.
    void frame() { controller.setFrame({10, 10, 200, 100}, &curve, nullptr, 0.0f, 1.0f); }
    // Expects the controller to report the key as handled, so a key it should refuse has to go to
    // handleKey directly.
    void key(int character, uint32_t modifiers = 0) { EXPECT_TRUE(controller.handleKey(character, modifiers)); }
    // Asks about a single code by giving the controller a list of one item. The result is a copy
    // of the state at that moment, so ask again after each change.
    PaletteItem item(int code) {
        std::vector<PaletteItem> items(1);
        items[0].id = uint32_t(code);
        controller.updatePaletteItems(items);
        return items[0];
    }

    QV_Colour line{nullptr, "line", 0x00FF00FF};
    QV_Colour guideColour[3] = {{nullptr, "g1", 0x0000FFFF}, {nullptr, "g2", 0xFFFF00FF}, {nullptr, "g3", 0xFF0000FF}};
    // Slots other than 7, 16, 17 and 18 stay null.
    QV_Colour* colours[kSlots] = {};
    UNO_SharedTools shared;
    UNO_Grid_NormalizedAdjustable grid;
    // The controller works on the address of this member, so a test can assign a whole new curve
    // to it without calling frame() again.
    UnoSpline::Array curve = curveThrough({{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}});
    UnoSpline::Array guides[3];
    UnoSpline::Array* guideList[3] = {};
    // Declared last so that it is destroyed first, while the curve, guides, grid, tools and
    // colours it was given still exist.
    UNO_Curve_EditController controller;
};

}  // namespace

TEST(SplineCurveEditController, FirstStyleBuildsTheModesAndSelectsTheArrow) {
    Fixture f;
    EXPECT_TRUE(f.controller.isInitialised());
    EXPECT_EQ(f.controller.getToolCode(), ToolCode::ArrowTool);
    // This is the same tool that CurvatureSelect picks for value 0.
    EXPECT_EQ(f.controller.arrowSegmentTool(), &f.controller.segmentLTool);
    // Q and pinch are built but no mode binds them: choosing them keeps the mode.
    for (int code : {int(ToolCode::Q), int(ToolCode::Pinch)}) {
        f.controller.performToolCode(code, 1);
        EXPECT_EQ(f.controller.getToolCode(), ToolCode::ArrowTool) << code;
    }
}

TEST(SplineCurveEditController, GuideKeysCycleShowHideAndColourTheActiveLine) {
    Fixture f;
    UNO_Curve_EditController& c = f.controller;
    EXPECT_EQ(c.getCurveStyle().curveColour, &f.line);
    f.key('g');
    EXPECT_TRUE(c.isGuideEdited());
    EXPECT_EQ(c.getGuideIndex(), 0);
    EXPECT_EQ(c.getActiveCurve(), &f.guides[0]);
    EXPECT_EQ(c.getCurveStyle().curveColour, &f.guideColour[0]);
    // Started after the first "g", so the log holds just the messages of the keys that follow.
    LogCapture log;
    // With three guides the index wraps from 2 back to 0.
    for (int expected : {1, 2, 0}) {
        f.key('g');
        EXPECT_EQ(c.getGuideIndex(), expected);
        EXPECT_EQ(c.getActiveCurve(), &f.guides[expected]);
        EXPECT_EQ(c.getCurveStyle().curveColour, &f.guideColour[expected]);
    }
    EXPECT_TRUE(log.contains("Setting Guide 1 1"));
    EXPECT_TRUE(log.contains("Setting Guide 0 1"));
    // The cycle ended at index 0, so this "g" moves on to index 1, the guide that "G" then leaves
    // shown but not edited.
    f.key('g');
    f.key('G');  // guide 2 shown, the curve edited in front of it
    EXPECT_TRUE(c.isGuideShown());
    EXPECT_FALSE(c.isGuideEdited());
    EXPECT_EQ(c.getActiveCurve(), &f.curve);
    EXPECT_EQ(c.getCurveStyle().curveColour, &f.line);
    // A second "G" returns to editing the same guide, index 1, instead of starting again at the
    // first.
    f.key('G');
    EXPECT_TRUE(c.isGuideEdited());
    EXPECT_EQ(c.getGuideIndex(), 1);
    f.key('g', 1);  // shift-g is "G"
    EXPECT_FALSE(c.isGuideEdited());
    // On a guide that is shown but not edited, "g" hides it rather than advancing, and the index
    // falls back to -1.
    f.key('g');
    EXPECT_FALSE(c.isGuideShown());
    EXPECT_EQ(c.getGuideIndex(), -1);
    EXPECT_FALSE(c.handleKey('q', 0));
}

TEST(SplineCurveEditController, GuideKeysWithoutGuidesChangeNothing) {
    Fixture f;
    // The key still counts as handled with an empty guide list, but no guide appears and the curve
    // stays active.
    f.controller.setGuides(nullptr, 0);
    f.key('g');
    EXPECT_FALSE(f.controller.isGuideShown());
    EXPECT_EQ(f.controller.getActiveCurve(), &f.curve);
}

TEST(SplineCurveEditController, PlusAndMinusStepATenthOfAGridRow) {
    struct Case {
        int character;
        uint32_t modifiers;
        int rows;  // 0: no grid
        float step;
    };
    // The step is one row's height divided by ten, and by ten again with shift (modifier 1). Four
    // rows give 0.25 / 10 = 0.025, or 0.0025 with shift. Without a grid the full height counts as
    // one row, so the step is 0.1, the same as for a grid of one row.
    const Case cases[] = {{'+', 0, 4, 0.025f}, {'+', 1, 4, 0.0025f}, {'-', 0, 4, -0.025f},
                          {'+', 0, 0, 0.1f},   {'-', 1, 0, -0.01f},  {'+', 0, 1, 0.1f}};
    for (const Case& c : cases) {
        Fixture f;
        // A row count of 0 stands for "no grid" in the table, so the grid is kept at one row here
        // and then taken away from the controller.
        f.grid.setYDivisions(std::max(c.rows, 1));
        if (c.rows == 0) f.controller.setGrid(nullptr);
        // Selecting the middle point alone lets the check on point 0 show that unselected points
        // stay put.
        f.curve.Points[1].flags |= selected;
        f.key(c.character, c.modifiers);
        EXPECT_NEAR(f.curve.Points[1].XY.y, 0.5f + c.step, 1e-6f) << char(c.character) << c.modifiers << c.rows;
        EXPECT_FLOAT_EQ(f.curve.Points[0].XY.y, 0.5f);
    }
    // With nothing selected the key is handled but moves no point; an empty selection does not
    // stand for the whole curve.
    Fixture none;
    none.key('+');
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(none.curve.Points[i].XY.y, 0.5f);
}

TEST(SplineCurveEditController, EscapeClearsTheSelection) {
    Fixture f;
    for (int i = 0; i < 3; ++i) f.curve.Points[i].flags |= selected | UnoSpline::PointFlag::selectedSegment;
    // 27 is the character code of Escape.
    f.key(27);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.curve.Points[i].has(selected | UnoSpline::PointFlag::selectedSegment));
}

TEST(SplineCurveEditController, CurvatureCodeChoosesTheArrowModesSegmentTool) {
    Fixture f;
    UNO_Curve_EditController& c = f.controller;
    // The position in this table is the value passed with CurvatureSelect.
    Abstract_UNO_Edit* const byValue[] = {&c.segmentLTool, &c.segmentSTool, &c.segmentLpointyTool,
                                          &c.segmentLsharpTool, &c.segmentSsharpTool};
    for (int value = 0; value < 5; ++value) {
        c.performToolCode(ToolCode::CurvatureSelect, value);
        EXPECT_EQ(c.arrowSegmentTool(), byValue[value]) << value;
    }
    // A value past the table leaves the arrow mode with the tool of value 4, which is also the one
    // the loop chose last.
    c.performToolCode(ToolCode::CurvatureSelect, 7);
    EXPECT_EQ(c.arrowSegmentTool(), byValue[4]);
    // Value 3, then a press on the segment in arrow mode takes the sharp L tool.
    f.curve = curveThrough({{0, 0}, {1, 1}});
    c.performToolCode(ToolCode::CurvatureSelect, 3);
    EXPECT_TRUE(c.mouseDown({110, 60}, false, false, false));
    EXPECT_EQ(c.getCurrentTool(), &c.segmentLsharpTool);
}

TEST(SplineCurveEditController, ClosedShapeCodesSetOneSideOrNone) {
    Fixture f;
    const uint32_t left = UnoSpline::CurveFlag::wrapAtStart, right = UnoSpline::CurveFlag::wrapAtEnd;
    // Starting with the right side closed shows that choosing the left replaces it. The checks
    // compare the whole flag word, so a leftover flag of the other side would fail them.
    f.curve.curveFlags = right;
    f.controller.performToolCode(ToolCode::CloseShapeLeft, 1);
    EXPECT_EQ(f.curve.curveFlags, left);
    f.controller.performToolCode(ToolCode::CloseShapeRight, 1);
    EXPECT_EQ(f.curve.curveFlags, right);
    f.controller.performToolCode(ToolCode::CloseShapeRight, 0);
    EXPECT_EQ(f.curve.curveFlags, 0u);
    EXPECT_TRUE(f.item(ToolCode::CloseShapeLeft).enabled);
    // An open curve has no shape to close, so the entry is hidden rather than just disabled.
    f.curve.curveFlags = UnoSpline::CurveFlag::openCurve;
    EXPECT_FALSE(f.item(ToolCode::CloseShapeLeft).visible);
}

TEST(SplineCurveEditController, GuideCodesShowEditAndHide) {
    Fixture f;
    UNO_Curve_EditController& c = f.controller;
    // The codes count from one and the index from zero, so Guide2 gives index 1. Value 1 both
    // shows the guide and makes it the edited one.
    c.performToolCode(ToolCode::Guide2, 1);
    EXPECT_EQ(c.getGuideIndex(), 1);
    EXPECT_TRUE(c.isGuideEdited());
    EXPECT_TRUE(f.item(ToolCode::Guide2).selected);
    EXPECT_FALSE(f.item(ToolCode::Guide1).selected);
    // Sent while the guide is being edited, this ends the editing even though the value is 1, and
    // the line colour goes back to the curve's own.
    c.performToolCode(ToolCode::EditGuide, 1);
    EXPECT_FALSE(c.isGuideEdited());
    EXPECT_EQ(c.getCurveStyle().curveColour, &f.line);
    c.performToolCode(ToolCode::Guide2, 0);
    EXPECT_FALSE(c.isGuideShown());
    EXPECT_FALSE(f.item(ToolCode::EditGuide).enabled);
    // A guide the list does not hold leaves the state as it was.
    f.controller.setGuides(f.guideList, 2);
    // Guide3 means index 2, which is past the end of a list of two.
    c.performToolCode(ToolCode::Guide3, 1);
    EXPECT_FALSE(c.isGuideShown());
}

TEST(SplineCurveEditController, SelectionStepsNeedAnUnselectedPointAndHalfNeedsAnOpenCurveOfWidthTwo) {
    Fixture f;
    // Walking from the first code to the last relies on the selection step codes being consecutive
    // in ToolCode.
    for (int code = ToolCode::ExpandSelectionL; code <= ToolCode::MoveSelectionR; ++code) EXPECT_TRUE(f.item(code).enabled);
    for (int i = 0; i < 3; ++i) f.curve.Points[i].flags |= selected;
    // Once every point is selected there is nothing left to expand or move to, so the steps are
    // disabled but stay visible.
    for (int code = ToolCode::ExpandSelectionL; code <= ToolCode::MoveSelectionR; ++code) {
        EXPECT_FALSE(f.item(code).enabled) << code;
        EXPECT_TRUE(f.item(code).visible) << code;
    }
    struct Case {
        bool open;
        float width;
        bool shown;
        bool enabled;
    };
    // Half is hidden on a curve that is not open, shown but disabled on an open one of width 1,
    // and enabled at width 2. Double depends on the open flag alone in these cases.
    const Case cases[] = {{false, 2, false, false}, {true, 1, true, false}, {true, 2, true, true}};
    for (const Case& c : cases) {
        f.curve = curveThrough({{0, 0}, {c.width, 1}}, c.open);
        const PaletteItem half = f.item(ToolCode::Half);
        EXPECT_EQ(half.visible, c.shown) << c.open << c.width;
        EXPECT_EQ(half.enabled, c.enabled) << c.open << c.width;
        EXPECT_EQ(f.item(ToolCode::Double).enabled, c.open);
    }
}

TEST(SplineCurveEditController, HandleAndRegionToolsComeWithTheirSwitchAndOpenCurves) {
    Fixture f;
    ToolSet tools;
    f.controller.getFrameAndTools({0, 0}, tools);
    EXPECT_EQ(tools.handleTool, nullptr);
    EXPECT_EQ(tools.regionTool, nullptr);
    EXPECT_EQ(tools.pointTool, &f.shared.pointTool);
    // The handle tool waits for this switch and the region tool for an open curve, so both
    // conditions are met before asking again. The same ToolSet is passed, and its null entries
    // must be filled in.
    f.controller.performToolCode(ToolCode::Handles, 1);
    f.curve.curveFlags |= UnoSpline::CurveFlag::openCurve;
    f.controller.getFrameAndTools({0, 0}, tools);
    EXPECT_EQ(tools.handleTool, &f.controller.pointHandleTool);
    EXPECT_EQ(tools.regionTool, &f.shared.regionTool);
    EXPECT_TRUE(f.item(ToolCode::Handles).selected);
}

TEST(SplineCurveEditController, ContextMenuFollowsSelectionClipboardGuideAndCurveKind) {
    using namespace ToolCode;
    {
        Fixture f;
        f.curve.Points[1].flags |= selected;
        // The clipboard has content of kind 1, yet no Paste is expected below, because a point is
        // selected.
        f.controller.clipboardKind = [] { return 1; };
        std::vector<int> codes;
        std::map<int, std::string> labels;
        EXPECT_TRUE(f.controller.buildContextMenu({200, 100}, codes, labels));
        const std::vector<int> expected = {Copy,     Spacer,   FlipX,         FlipY,           Beautify, Simplify,
                                           SinOMatic, LineUp,  DistributeX,   CleanUp,         Spacer,   SelectAll,
                                           SelectSimilar, InvertSelection, Spacer, Delete, Spacer, ExportWav};
        // The whole list is compared, spacers and order included, so any entry added to the menu
        // has to be added here too.
        EXPECT_EQ(codes, expected);
        EXPECT_EQ(labels[Copy], "Copy Value");
    }
    {
        Fixture f;
        f.curve.curveFlags |= UnoSpline::CurveFlag::openCurve;
        f.guides[0].curveFlags |= UnoSpline::CurveFlag::openCurve;  // guides are copies of the module's curves
        // Showing a guide puts the entries that work against it at the top. Nothing is selected
        // and clipboardKind is not set, so SelectSimilar, InvertSelection, Delete and Paste are
        // absent.
        f.controller.performToolCode(Guide1, 1);
        std::vector<int> codes;
        std::map<int, std::string> labels;
        EXPECT_TRUE(f.controller.buildContextMenu({150, 30}, codes, labels));
        const std::vector<int> expected = {MaxTo,  MinTo, ScaleBelow, ScaleAbove, CutAbove, CutBelow, PrintTo,
                                           AddFitting, Spacer, Copy, CopySVG, Spacer, FlipX, FlipY, Beautify,
                                           Simplify, SinOMatic, LineUp, DistributeX, CleanUp, Spacer, SelectAll};
        EXPECT_EQ(codes, expected);
        EXPECT_EQ(labels[MaxTo], "Move Points Down To Guide");
        EXPECT_EQ(labels[AddFitting], "Skew Curve With Guide");
        EXPECT_EQ(labels[Copy], "Copy Curve");
        EXPECT_EQ(labels[CopySVG], "Copy Curve As SVG");
    }
}

TEST(SplineCurveEditController, PasteEntryFollowsTheClipboardKindAndTheSelection) {
    struct Case {
        int kind;
        int selectedPoints;
        const char* label;  // null: no paste entry
    };
    // Kind 2 needs a selected point, while kind 1 is offered with none. Kind 4 with two selected
    // points pastes into the selection. Kinds 3 and 0 give no entry here even with points
    // selected.
    const Case cases[] = {{2, 1, "Paste Value"},  {2, 0, nullptr},          {1, 0, "Paste Curve"},
                          {4, 2, "Paste Into Selection"}, {3, 1, nullptr}, {0, 2, nullptr}};
    for (const Case& c : cases) {
        Fixture f;
        for (int i = 0; i < c.selectedPoints; ++i) f.curve.Points[i].flags |= selected;
        // Capturing the case by reference is sound because the fixture holding the callback ends
        // with each pass of the loop.
        f.controller.clipboardKind = [&c] { return c.kind; };
        std::vector<int> codes;
        std::map<int, std::string> labels;
        f.controller.buildContextMenu({200, 100}, codes, labels);
        const bool listed = std::find(codes.begin(), codes.end(), int(ToolCode::Paste)) != codes.end();
        EXPECT_EQ(listed, c.label != nullptr) << c.kind << " " << c.selectedPoints;
        // The guard is needed because comparing a std::string with a null label is undefined
        // behaviour.
        if (c.label) {
            EXPECT_EQ(labels[ToolCode::Paste], c.label);
        }
    }
}

TEST(SplineCurveEditController, MenuOnAPointOfAnEnvelopeStartsWithTheLoopCodes) {
    Fixture f;
    f.curve.curveFlags |= UnoSpline::CurveFlag::openCurve;
    // The point under the menu position is also the selected one. The hit brings the loop start
    // and end codes to the front, and SetLoopToSelection closes the list.
    f.curve.Points[1].flags |= selected;
    std::vector<int> codes;
    std::map<int, std::string> labels;
    f.controller.buildContextMenu({110, 60}, codes, labels);  // on point 1
    // Stops the test on a short list, since begin() + 3 below would otherwise run past the end.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 3),
              (std::vector<int>{ToolCode::SetLoopStart, ToolCode::SetLoopEnd, ToolCode::Spacer}));
    EXPECT_EQ(codes.back(), ToolCode::SetLoopToSelection);
}

}  // namespace CurveEditControllerTest
