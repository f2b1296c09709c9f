/*
 * Paints controls into software canvases and checks the result by pixel, by recorded draw calls or
 * by lines of drawn text. A typical test builds an Editor, adds TableControls to it, sets
 * selection, edit mode or a port binding, and then calls paintInRect or drawMidiLearnState. That
 * state has to be in place before the paint call, since the canvas keeps what was drawn at that
 * moment. ControlCanvas supplies the scaled target, and pixelWordOf turns a packed colour into the
 * word that the canvas returns for a pixel.
 */
#include <gtest/gtest.h>

#include "tests/QV_View/Input/ControlFixtures.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "support/GoldenImage.h"

namespace ViewControlDrawingTests {

using namespace ControlFixtures;

namespace {

// The pixel word (0xAABBGGRR) of a packed opaque colour 0xRRGGBBAA.
uint32_t pixelWordOf(uint32_t packed) {
    // The byte order is reversed: opaque blue 0x0000FFFF gives nothing from the first two terms,
    // 0x00FF0000 from the third and 0xFF000000 from the last, together 0xFFFF0000.
    return (packed >> 24) | ((packed >> 8) & 0xFF00u) | ((packed << 8) & 0xFF0000u) | ((packed & 0xFFu) << 24);
}

// Takes its size in control units and multiplies it by the scale, so 48 x 32 at scale 2 is a
// surface of 96 x 64 pixels. Rectangles given to paintInRect stay in units, while pixel reads need
// the multiplied coordinates.
struct ControlCanvas {
    SoftwareContext context;
    ControlCanvas(int width, int height, int scale) {
        context.setScale(float(scale), float(width * scale), float(height * scale));
        context.setSize(width * scale, height * scale);
    }
};

}  // namespace

TEST(ViewControlDrawing, ASelectedControlGetsItsFrameAndEightHandles) {
    for (int scale : {1, 2}) {
        Editor editor;
        TableControl* control = editor.add({4, 4, 40, 24});
        control->setEditMode(true);
        editor.select({control});
        ControlCanvas canvas(48, 32, scale);
        control->paintInRect(&canvas.context, {0, 0, 48, 32}, true, true, false);
        EXPECT_EQ(control->draws, 1);
        EXPECT_TRUE(GoldenImage::matchesReference(canvas.context, "controls", "edit-frame", scale, 0));
        const uint32_t red = pixelWordOf(0xff0000ffu);
        auto at = [&](int x, int y) { return canvas.context.pixel(x * scale, y * scale); };
        EXPECT_EQ(at(20, 4), red);  // the frame, inset by half a unit
        EXPECT_EQ(at(43, 16), red);
        // The control spans 4 to 44 across and 4 to 28 down. The last handles start at 39 and 23,
        // five units before those edges, and the probes at +2 and +4 hit the middle and the far
        // corner of a five-unit square.
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{
                 {4, 4}, {22, 4}, {39, 4}, {4, 14}, {39, 14}, {4, 23}, {22, 23}, {39, 23}}) {
            EXPECT_EQ(at(x + 2, y + 2), red) << "handle at " << x << ", " << y;
            EXPECT_EQ(at(x + 4, y + 4), red);
        }
        // One point is inside the frame but between the handles, the other outside the control:
        // the edit drawing may touch neither.
        EXPECT_EQ(at(30, 10), 0u);
        EXPECT_EQ(at(2, 2), 0u);
    }
}

TEST(ViewControlDrawing, FrameColoursFollowSelectionAndFlagsAndNameTheControl) {
    struct Case {
        uint32_t flags;
        bool selected;
        uint32_t packed;
        bool named;
    };
    const Case cases[] = {{0x10000, true, 0x00ff00ffu, true}, {0x4000, true, 0x00ffffffu, true}, {0, false, 0x8080ff40u, false}};
    for (const Case& c : cases) {
        Editor editor;
        TableControl* control = editor.add({4, 4, 40, 24}, {.flags = c.flags});
        control->setEditMode(true);
        if (c.selected) editor.select({control});
        ControlCanvas canvas(48, 32, 1);
        control->paintInRect(&canvas.context, {0, 0, 48, 32}, false, true, false);
        // Byte offset of the pixel at column 20 in row 4, on the top frame line: (4 * 48 + 20) * 4
        // = 848.
        const uint8_t* p = canvas.context.getPixels() + (4 * 48 + 20) * 4;
        const uint32_t alpha = c.packed & 0xFF;
        EXPECT_EQ(p[3], alpha) << std::hex << c.packed;
        // The canvas holds colours multiplied by alpha: for 0x8080ff40 red is (128 * 64 + 127) /
        // 255 = 32. One step of tolerance allows for different rounding.
        EXPECT_NEAR(p[0], ((c.packed >> 24) * alpha + 127) / 255, 1) << std::hex << c.packed;
        EXPECT_EQ(canvas.context.drawnLines, c.named ? std::vector<std::string>{control->getName()}
                                                     : std::vector<std::string>{});
        EXPECT_EQ(canvas.context.pixel(6, 6) != 0, c.selected) << "handles only when selected";
    }
}

TEST(ViewControlDrawing, ALockedPortShowsTheLockGraphicOrTheWord) {
    Editor editor;
    QV_ParameterInfo locked = parameter(8, "Lvl", "Osc Level", 1);
    locked.flags |= QV_ParamFlag::k_locked;
    QV_ParameterInfo* level = editor.engine.add("Osc", locked);
    TableControl* knob = editor.add({0, 0, 40, 40}, {.ports = {port(0, "value")}});
    ASSERT_TRUE(knob->connectParameterPort(0, level));
    ControlCanvas canvas(48, 48, 1);
    // No Lock graphic is registered yet, so the word has to stand in for it.
    knob->paintInRect(&canvas.context, {0, 0, 48, 48}, true, true, false);
    EXPECT_EQ(canvas.context.drawnLines, std::vector<std::string>{"locked"});

    auto* lock = new CountingGraphic("Lock", 80, 20);
    editor.host.addGraphic(lock);
    canvas.context.drawnLines.clear();
    knob->paintInRect(&canvas.context, {0, 0, 48, 48}, true, true, false);
    EXPECT_TRUE(canvas.context.drawnLines.empty());
    ASSERT_EQ(lock->painted.size(), 1u);
    // The 80 x 20 graphic is fitted to the control's width of 40, which halves it to 40 x 10. Its
    // top is then 40 - 10 = 30.
    const QV_Rect placed = lock->painted[0];
    EXPECT_EQ(placed.x, 0.0f);  // scaled to half, centred, on the bottom
    EXPECT_EQ(placed.y, 30.0f);
    EXPECT_EQ(placed.w, 40.0f);
    EXPECT_EQ(placed.h, 10.0f);
    EXPECT_EQ(lock->users, 1);
}

TEST(ViewControlDrawing, ChildrenOutsideANonContainerAreStillPainted) {
    struct Case {
        bool container;
        bool editing;
        int childDraws;
    };
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 0}, Case{true, true, 1}}) {
        Editor editor;
        TableControl* parent = editor.add({0, 0, 20, 20}, {.container = c.container});
        TableControl* child = editor.add({100, 100, 20, 20}, {}, parent);
        parent->setEditMode(c.editing);
        SoftwareContext context;
        // The painted area runs from 90 to 140 and misses the parent at 0 to 20, so the parent is
        // not drawn itself. The child at 100 is reached only if the walk goes on below a parent
        // outside the area: a container stops it there unless it is in edit mode.
        editor.root->paintInRect(&context, {90, 90, 50, 50}, true, false, false);
        EXPECT_EQ(parent->draws, 0);
        EXPECT_EQ(child->draws, c.childDraws) << c.container << c.editing;
    }
}

TEST(ViewControlDrawing, HiddenControlsPaintNothingOfTheirSubtree) {
    Editor editor;
    TableControl* parent = editor.add({0, 0, 20, 20});
    TableControl* child = editor.add({0, 0, 10, 10}, {}, parent);
    TableControl* sibling = editor.add({0, 0, 10, 10});
    parent->setEditModeWord(parent->getEditModeWord() | QV_ViewControl::kEditHidden);
    SoftwareContext context;
    editor.root->paintInRect(&context, {0, 0, 400, 300}, true, false, false);
    EXPECT_EQ(parent->draws + child->draws, 0);
    EXPECT_EQ(sibling->draws, 1);
}

TEST(ViewControlDrawing, TheKeyControlFrameMarksTheHoveredControl) {
    Editor editor;
    QV_ParameterInfo* level = editor.engine.add("Osc", parameter(8, "Lvl", "Osc Level", 1));
    TableControl* knob = editor.add({4, 4, 30, 30}, {.ports = {port(0, "value")}});
    ASSERT_TRUE(knob->connectParameterPort(0, level));
    ControlCanvas canvas(40, 40, 1);
    knob->paintInRect(&canvas.context, {0, 0, 40, 40}, false, true, false);
    EXPECT_FALSE(knob->wasHoverDrawn());

    editor.host.setPreferenceValue("AllViews", "KeyControl", "YES", 0, 1, false);
    editor.host.getContext()->hoverControl = knob;
    knob->paintInRect(&canvas.context, {0, 0, 40, 40}, false, true, false);
    EXPECT_TRUE(knob->wasHoverDrawn());
    // The control starts at 4, so an inset of one and a width of two cover columns 5 and 6; column
    // 15 lies in the open middle.
    EXPECT_NE(canvas.context.pixel(5, 15), 0u);  // inset by one, two wide
    EXPECT_EQ(canvas.context.pixel(15, 15), 0u);
}

TEST(ViewControlDrawing, TheMidiLearnMarkerFillsAssignedParameters) {
    Editor editor;
    editor.host.addColour(new QV_Colour(&editor.host, "CC unset", 0x0000FFFFu));
    editor.host.addColour(new QV_Colour(&editor.host, "CC set", 0x00FF00FFu));
    QV_ParameterInfo* level = editor.engine.add("Osc", parameter(8, "Lvl", "Osc Level", 1));
    TableControl* knob = editor.add({0, 0, 20, 20}, {.ports = {port(0, "value")}});
    ControlCanvas unbound(20, 20, 1);
    knob->drawMidiLearnState(&unbound.context);
    EXPECT_EQ(unbound.context.countNonZero(), 0);  // no editable parameter: no marker

    ASSERT_TRUE(knob->connectParameterPort(0, level));
    ControlCanvas unassigned(20, 20, 1);
    knob->drawMidiLearnState(&unassigned.context);
    EXPECT_EQ(unassigned.context.pixel(1, 10), pixelWordOf(0x0000FFFFu));
    EXPECT_EQ(unassigned.context.pixel(10, 10), 0u);

    // Assignments are kept by parameter ID, and 8 is the ID bound above. A fresh canvas for each
    // state makes sure that no pixel is left over from the one before.
    editor.host.assigned.insert(8);
    ControlCanvas assigned(20, 20, 1);
    knob->drawMidiLearnState(&assigned.context);
    EXPECT_EQ(assigned.context.pixel(1, 10), pixelWordOf(0x0000FFFFu));
    EXPECT_EQ(assigned.context.pixel(10, 10), pixelWordOf(0x00FF00FFu));
}

}  // namespace ViewControlDrawingTests
