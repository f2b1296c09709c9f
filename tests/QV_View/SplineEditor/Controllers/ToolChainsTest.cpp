// The tool chains of the curve edit controller: what its set-up registers, function tools run from the context
// menu and from keys, and copy and paste through the editor's clipboard.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/SVG/UnoSpline_SVG.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveEditController.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_UnoFunctionTool.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"
#include "tests/QV_View/Drawing/HeadlessViewMan.h"

namespace ToolChainsTest {

namespace {

using UnoSpline::PointFlag::selected;

class Controller : public UNO_Curve_EditController {
public:
    using UNO_Curve_EditController::functionTools;
    using UNO_Curve_EditController::modeCode;
    using UNO_Curve_EditController::modeTools;
};

UnoSpline::Array curveThrough(std::initializer_list<vecT<float>> points) {
    UnoSpline::Array curve;
    for (vecT<float> p : points) curve.Points[curve.count++].XY = p;
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[curve.count - 1].flags = UnoSpline::PointFlag::noOutHandle;
    UnoSpline::renumberUnsorted(curve);
    return curve;
}

void select(UnoSpline::Array& curve, std::initializer_list<int> indexes) {
    for (int i : indexes) curve.Points[i].setFlag(selected, true);
}

std::vector<int> selectedOf(const UnoSpline::Array& curve) {
    std::vector<int> out;
    for (int i = 0; i < curve.validCount(); ++i)
        if (curve.Points[i].has(selected)) out.push_back(i);
    return out;
}

std::vector<float> heights(const UnoSpline::Array& curve) {
    std::vector<float> out;
    for (int i = 0; i < curve.validCount(); ++i) out.push_back(curve.Points[i].XY.y);
    return out;
}

void expectHeights(const UnoSpline::Array& curve, const std::vector<float>& expected) {
    ASSERT_EQ(curve.validCount(), int(expected.size()));
    for (int i = 0; i < curve.validCount(); ++i) EXPECT_NEAR(curve.Points[i].XY.y, expected[size_t(i)], 1e-6f) << i;
}

// The controller over a 200 x 100 area at (10, 10), with the editor's shared tools and a view manager whose
// clipboard stands for the system's.
struct Fixture {
    Fixture() {
        controller.setSharedTools(&shared);
        controller.setStyle(&host, colours);
        controller.setFrame({10, 10, 200, 100}, &curve, nullptr, 0.0f, 1.0f);
    }
    // Opens the context menu over the curve position and runs the code from it.
    bool fromMenu(int code, vecT<float> at) {
        const vecT<float> screen =
            UNO_FrameMapping::toScreen(controller.getCurveFrame(), UnoSpline::xExtent(curve), at);
        std::vector<int> codes;
        std::map<int, std::string> labels;
        controller.buildContextMenu(screen, codes, labels);
        return controller.performToolCode(code, 1);
    }
    void putText(const std::string& text) {
        const auto session = host.createCopySession();
        QV_Clipboard::Item item;
        item.addString(text, QV_Clipboard::kText);
        session->getClipboard()->addItem(std::move(item));
    }
    std::string clipboardText() {
        return host.getClipboard().getString(QV_Clipboard::kText).value_or("<none>");
    }

    HeadlessViewMan host;
    UNO_SharedTools shared;
    QV_Colour* colours[26] = {};
    UnoSpline::Array curve = curveThrough({{0, 0.2f}, {1.0f / 3, 0.4f}, {2.0f / 3, 0.6f}, {1, 0.8f}});
    Controller controller;
};

}  // namespace

TEST(SplineToolChains, TheEditControllerRegistersItsModesAndFunctionTools) {
    Fixture f;
    const std::vector<int> modes = {
        ToolCode::Select,     ToolCode::HSelect,   ToolCode::MoveXY,    ToolCode::MoveX,     ToolCode::MoveY,
        ToolCode::ArrowTool,  ToolCode::AddPoints, ToolCode::Paint,     ToolCode::L,         ToolCode::S,
        ToolCode::Lsharp,     ToolCode::Lpointy,   ToolCode::Ssharp,    ToolCode::Scale,     ToolCode::WarpLinear,
        ToolCode::WarpExpo,   ToolCode::WarpCubic, ToolCode::Multiply,  ToolCode::Rotate,    ToolCode::ExpoForm,
        ToolCode::PointSplit, ToolCode::HandleRotate};
    std::set<int> registered;
    for (const auto& entry : f.controller.modeTools) registered.insert(entry.first);
    EXPECT_EQ(registered, std::set<int>(modes.begin(), modes.end()));
    EXPECT_EQ(f.controller.modeTools.at(ToolCode::AddPoints).backgroundTool, &f.controller.pointAddTool);
    EXPECT_EQ(f.controller.modeTools.at(ToolCode::Select).pointTool, &f.shared.p2pSelector);

    // Q and Pinch have no mode: choosing them keeps the current one.
    f.controller.performToolCode(ToolCode::Scale, 1);
    f.controller.performToolCode(ToolCode::Q, 1);
    f.controller.performToolCode(ToolCode::Pinch, 1);
    EXPECT_EQ(f.controller.getToolCode(), ToolCode::Scale);

    struct Expected {
        int code, mode, character;
        uint32_t modifiers;
    };
    const Expected tools[] = {
        {ToolCode::FlipY, 1, 0, 0},
        {ToolCode::FlipX, 2, 0, 0},
        {ToolCode::Copy, 0, 'c', QV_Keys::kCommand},
        {ToolCode::CopySVG, 0, 0, 0},
        {ToolCode::Paste, 0, 'v', QV_Keys::kCommand},
        {ToolCode::SelectAll, 0, QV_Keys::kEscape, QV_Keys::kShift},
        {ToolCode::InvertSelection, 0, 0, 0},
        {ToolCode::Delete, 1, QV_Keys::kDelete, 0},
        {ToolCode::SelectSimilar, 0, 0, 0},
        {ToolCode::ExpandSelectionL, 0, QV_Keys::kLeft, QV_Keys::kShift},
        {ToolCode::ExpandSelectionR, 0, QV_Keys::kRight, QV_Keys::kShift},
        {ToolCode::MoveSelectionL, 0, QV_Keys::kLeft, QV_Keys::kOption},
        {ToolCode::MoveSelectionR, 0, QV_Keys::kRight, QV_Keys::kOption},
        {ToolCode::SinOMatic, 0, 0, 0},
        {ToolCode::Beautify, 0, 0, 0},
        {ToolCode::Add1, 0, 0, 0},
        {ToolCode::Add4, 0, 0, 0},
        {ToolCode::Double, 0, 0, 0},
        {ToolCode::Half, 0, 0, 0},
        {ToolCode::SetLoopStart, 0, 0, 0},
        {ToolCode::SetLoopEnd, 0, 0, 0},
        {ToolCode::SetLoopToSelection, 2, 0, 0},
        {ToolCode::CleanUp, 0, 0, 0},
        {ToolCode::LineUp, 0, 'l', 0},
        {ToolCode::DistributeX, 0, 'x', 0},
        {ToolCode::Simplify, 0, 0, 0},
        {ToolCode::MaxTo, 0, 0, 0},
        {ToolCode::MinTo, 0, 0, 0},
        {ToolCode::ScaleBelow, 0, 0, 0},
        {ToolCode::ScaleAbove, 0, 0, 0},
        {ToolCode::PrintTo, 0, 0, 0},
        {ToolCode::CutAbove, 0, 0, 0},
        {ToolCode::CutBelow, 0, 0, 0},
        {ToolCode::AddFitting, 0, 0, 0},
    };
    EXPECT_EQ(f.controller.functionTools.size(), std::size(tools));
    for (const Expected& e : tools) {
        SCOPED_TRACE(e.code);
        const auto found = f.controller.functionTools.find(e.code);
        ASSERT_NE(found, f.controller.functionTools.end());
        const auto* tool = dynamic_cast<const UNO_Function_Tool*>(found->second.get());
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->getMode(), e.mode);
        EXPECT_EQ(tool->getShortcutCharacter(), e.character);
        EXPECT_EQ(uint32_t(tool->getShortcutModifiers()), e.modifiers);
    }
}

TEST(SplineToolChains, ReRegisteringReplacesAndKeysMatchInCodeOrder) {
    Fixture f;
    std::vector<int> ran;
    const auto recordAs = [&ran](int code) { return [&ran, code](UnoSpline::Array*) { ran.push_back(code); }; };
    // Two tools on one key: the lower code wins, whatever the order of registration.
    f.controller.functionTools[ToolCode::Simplify] = std::make_unique<UNO_Function_Tool>(0, recordAs(45), 'q', 0);
    f.controller.functionTools[ToolCode::FlipX] = std::make_unique<UNO_Function_Tool>(0, recordAs(51), 'q', 0);
    EXPECT_TRUE(f.controller.handleKey('q', 0));
    EXPECT_EQ(ran, std::vector<int>{45});
    EXPECT_FALSE(f.controller.handleKey('q', QV_Keys::kShift));
    // The replaced FlipX runs the new function from the menu.
    ran.clear();
    EXPECT_TRUE(f.fromMenu(ToolCode::FlipX, {0.5f, 0.95f}));
    EXPECT_EQ(ran, std::vector<int>{51});
}

TEST(SplineToolChains, FlipsFromTheMenuByThePointUnderIt) {
    {  // An unselected point flips alone and stays unselected.
        Fixture f;
        EXPECT_TRUE(f.fromMenu(ToolCode::FlipY, f.curve.Points[1].XY));
        expectHeights(f.curve, {0.2f, 0.6f, 0.6f, 0.8f});
        EXPECT_TRUE(selectedOf(f.curve).empty());
    }
    {  // A selected point flips the whole selection, which stays.
        Fixture f;
        select(f.curve, {1, 2});
        f.fromMenu(ToolCode::FlipY, f.curve.Points[1].XY);
        expectHeights(f.curve, {0.2f, 0.6f, 0.4f, 0.8f});
        EXPECT_EQ(selectedOf(f.curve), (std::vector<int>{1, 2}));
    }
    {  // The background without a selection flips every point and leaves none selected.
        Fixture f;
        f.fromMenu(ToolCode::FlipY, {0.5f, 0.95f});
        expectHeights(f.curve, {0.8f, 0.6f, 0.4f, 0.2f});
        EXPECT_TRUE(selectedOf(f.curve).empty());
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(f.curve.Points[i].has(UnoSpline::PointFlag::selectedSegment));
    }
    {  // Two selected runs mirror each within its own x range.
        Fixture f;
        f.curve = curveThrough({{0, 0.5f}, {0.1f, 0.1f}, {0.2f, 0.3f}, {0.5f, 0.5f}, {0.6f, 0.7f}, {0.8f, 0.9f}, {1, 0.5f}});
        f.controller.setFrame({10, 10, 200, 100}, &f.curve, nullptr, 0.0f, 1.0f);
        select(f.curve, {1, 2, 4, 5});
        f.fromMenu(ToolCode::FlipX, {0.4f, 0.95f});
        const float xs[] = {0, 0.1f, 0.2f, 0.5f, 0.6f, 0.8f, 1};
        const float ys[] = {0.5f, 0.3f, 0.1f, 0.5f, 0.9f, 0.7f, 0.5f};
        for (int i = 0; i < 7; ++i) {
            EXPECT_NEAR(f.curve.Points[i].XY.x, xs[i], 1e-6f) << i;
            EXPECT_NEAR(f.curve.Points[i].XY.y, ys[i], 1e-6f) << i;
        }
    }
}

TEST(SplineToolChains, KeysRunTheirOperationsWithExactModifiers) {
    Fixture f;
    EXPECT_TRUE(f.controller.handleKey(QV_Keys::kEscape, QV_Keys::kShift));
    EXPECT_EQ(selectedOf(f.curve), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(f.controller.handleKey(QV_Keys::kEscape, 0));
    EXPECT_TRUE(selectedOf(f.curve).empty());

    // Option-left moves the selection one point to the left and shows where it is now.
    select(f.curve, {2});
    EXPECT_TRUE(f.controller.handleKey(QV_Keys::kLeft, QV_Keys::kOption));
    EXPECT_EQ(selectedOf(f.curve), std::vector<int>{1});
    char title[UNO_Curve_BaseController::kInfoSize] = {}, text[UNO_Curve_BaseController::kInfoSize] = {};
    ASSERT_TRUE(f.controller.getInfoText(title, text));
    EXPECT_STREQ(title, "Point");
    char expected[64];
    std::snprintf(expected, sizeof expected, "%f|%f", double(1.0f / 3), double(0.4f));
    EXPECT_STREQ(text, expected);
    // With Shift as well no shortcut matches and the selection stays.
    EXPECT_FALSE(f.controller.handleKey(QV_Keys::kLeft, QV_Keys::kShift | QV_Keys::kOption));
    EXPECT_EQ(selectedOf(f.curve), std::vector<int>{1});

    // Backspace deletes the selection but keeps the ends, which have no outer handle.
    select(f.curve, {0, 1, 2, 3});
    EXPECT_TRUE(f.controller.handleKey(QV_Keys::kDelete, 0));
    ASSERT_EQ(f.curve.validCount(), 2);
    EXPECT_FLOAT_EQ(f.curve.Points[0].XY.x, 0.0f);
    EXPECT_FLOAT_EQ(f.curve.Points[1].XY.x, 1.0f);

    // "l" with one selected point lines up the whole curve and leaves nothing selected.
    f.curve = curveThrough({{0, 0.0f}, {0.25f, 0.9f}, {0.5f, 0.1f}, {1, 1.0f}});
    select(f.curve, {2});
    EXPECT_TRUE(f.controller.handleKey('l', 0));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(f.curve.Points[i].XY.y, f.curve.Points[i].XY.x, 1e-6f) << i;
    EXPECT_TRUE(selectedOf(f.curve).empty());
}

// The operations read the controller: the menu's point, and the guide or the curve as the one they change.
TEST(SplineToolChains, OperationsTakeTheMenuPointAndTheOtherCurve) {
    {
        Fixture f;
        f.curve.curveFlags |= UnoSpline::CurveFlag::openCurve;
        EXPECT_TRUE(f.fromMenu(ToolCode::SetLoopStart, f.curve.Points[1].XY));
        EXPECT_TRUE(f.curve.Points[1].has(UnoSpline::PointFlag::loopStart));
        EXPECT_FALSE(f.curve.Points[0].has(UnoSpline::PointFlag::loopStart));
    }
    Fixture f;
    UnoSpline::Array guide = curveThrough({{0, 0.5f}, {1, 0.5f}});
    UnoSpline::Array* guides[] = {&guide};
    f.controller.setGuides(guides, 1);
    // No guide chosen yet: nothing to change.
    f.fromMenu(ToolCode::MaxTo, {0.5f, 0.95f});
    expectHeights(f.curve, {0.2f, 0.4f, 0.6f, 0.8f});
    expectHeights(guide, {0.5f, 0.5f});
    // Editing the guide, the curve is limited by it.
    f.controller.performToolCode(ToolCode::Guide1, 1);
    ASSERT_TRUE(f.controller.isGuideEdited());
    f.fromMenu(ToolCode::MaxTo, {0.5f, 0.95f});
    expectHeights(f.curve, {0.2f, 0.4f, 0.5f, 0.5f});
    // Editing the curve with the guide shown, the guide is limited by the curve.
    f.controller.performToolCode(ToolCode::EditGuide, 1);
    ASSERT_FALSE(f.controller.isGuideEdited());
    f.fromMenu(ToolCode::MaxTo, {0.5f, 0.95f});
    expectHeights(guide, {0.2f, 0.5f});
    expectHeights(f.curve, {0.2f, 0.4f, 0.5f, 0.5f});
}

TEST(SplineToolChains, CopyAndPasteGoThroughTheClipboard) {
    Fixture f;
    // One selected point goes out as its level in percent and comes back as a level.
    f.curve.Points[1].XY.y = 0.25f;
    select(f.curve, {1});
    EXPECT_TRUE(f.controller.handleKey('c', QV_Keys::kCommand));
    EXPECT_EQ(f.clipboardText(), "25.00000");
    UnoSpline::Array other = curveThrough({{0, 0.9f}, {0.5f, 0.9f}, {1, 0.9f}});
    select(other, {0, 2});
    f.controller.setFrame({10, 10, 200, 100}, &other, nullptr, 0.0f, 1.0f);
    EXPECT_TRUE(f.controller.handleKey('v', QV_Keys::kCommand));
    expectHeights(other, {0.25f, 0.9f, 0.25f});
    f.controller.setFrame({10, 10, 200, 100}, &f.curve, nullptr, 0.0f, 1.0f);

    // Two selected points go out as the curve text of those two.
    select(f.curve, {2});
    f.controller.handleKey('c', QV_Keys::kCommand);
    EXPECT_EQ(f.clipboardText(), UnoSpline::curveToText(f.curve, true, 1));
    EXPECT_NE(f.clipboardText(), UnoSpline::curveToText(f.curve, false, 1));

    // Copy as SVG puts the picture of the whole curve, 100 units square, as text.
    EXPECT_TRUE(f.fromMenu(ToolCode::CopySVG, {0.5f, 0.95f}));
    EXPECT_EQ(f.clipboardText(), UnoSpline::exportSVG(f.curve, false, false, 100.0f, 0.0f));

    // Pasted numbers: percent of the range, clamped; twenty characters are never a number; an SVG text needs
    // its version marker.
    struct Case {
        const char* text;
        float expected;
    };
    const Case cases[] = {{"25", 0.25f},
                          {"150", 1.0f},
                          {"00000000000000000025", 0.7f},
                          {"<?xml version=\"1.0\"?><svg><path d=\"M0 0 L100 100\"/></svg>", 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        f.curve.Points[1].XY.y = 0.7f;
        f.curve.Points[2].XY.y = 0.7f;
        f.putText(c.text);
        EXPECT_TRUE(f.controller.checkToolCode(ToolCode::Paste, 1));
        EXPECT_TRUE(f.fromMenu(ToolCode::Paste, {0.5f, 0.95f}));
        EXPECT_NEAR(f.curve.Points[1].XY.y, c.expected, 1e-6f);
        EXPECT_NEAR(f.curve.Points[2].XY.y, c.expected, 1e-6f);
    }
}

TEST(SplineToolChains, AnEmptyClipboardDisablesPaste) {
    Fixture f;
    select(f.curve, {1});
    const std::vector<float> before = heights(f.curve);
    EXPECT_FALSE(f.controller.checkToolCode(ToolCode::Paste, 1));
    EXPECT_TRUE(f.controller.handleKey('v', QV_Keys::kCommand));
    EXPECT_EQ(heights(f.curve), before);
}

}  // namespace ToolChainsTest
