// Golden images of the segment envelope (main, hexagon clip with hovered tools, magnifier) and of the segment
// selector (both layouts, square and circle handles, a gradient row, hover and key-focus frames), scale 1 and 2.
#include <gtest/gtest.h>

#include "support/GoldenImage.h"
#include "tests/QV_View/Controls/Envelopes/SegmentFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace SegmentFixtures {

namespace SegmentGoldenTests {

namespace {

// Draws the same control twice, each time into a fresh context, so any state the test has set must
// still hold for the second scale. A mismatch at scale 1 is recorded without ending the loop, so
// scale 2 is still compared.
void expectGolden(QV_ViewControl& control, const char* name) {
    for (int scale : {1, 2}) {
        SoftwareContext context;
        paint(control, context, scale);
        EXPECT_TRUE(GoldenImage::matchesReference(context, "controls", name, scale)) << name << " @" << scale << "x";
    }
}

// The control receives raw pointers to colours that the editor holds in its own list, so the
// editor has to outlive every draw. Slots 3 and 6 are left unset.
void colourEnvelope(SegmentEditor& editor, QV_View_SegmentEnvelope& env) {
    env.setColour(editor.colour("bg", 0x1C2230FF), 0);
    env.setColour(editor.colour("border", 0x5A6478FF), 1);
    env.setColour(editor.colour("segLeft", 0x3A4458FF), 2);
    env.setColour(editor.colour("line", 0x4FC3F7FF), 4);
    env.setColour(editor.colour("lineSel", 0xFFB74DFF), 5);
    env.setColour(editor.colour("tool", 0x9E9E9EFF), 7);
    env.setColour(editor.colour("toolSel", 0xFFFFFFFF), 8);
}

}  // namespace

TEST(SegmentGolden, MainEnvelopeInitialAndWithHexagonClipAndHoveredTools) {
    SegmentEditor editor;
    QV_View_SegmentEnvelope* env = editor.envelope("main");
    colourEnvelope(editor, *env);
    // Has to come before the record is edited, because the second image reuses this control.
    expectGolden(*env, "segment-envelope-initial");

    QV_SegmentEnvelopeRecord& r = env->record;
    r.active[9] = r.active[10] = 1;
    r.shape[8] = 1;
    r.shape[9] = 2;
    r.ratchet[10] = 2.5f;
    r.shape[16] = 2;
    r.curve[16] = 0.6f;
    r.ratchet[20] = 3.75f;
    r.minLevel[24] = 0.3f;
    r.maxLevel[24] = 0.8f;
    env->hexagonClip = 8.0f;
    env->usageProfile = 2;
    // The pointer position comes from the control's own geometry, asked for once record, clip and
    // profile are set, so the hover aims at the middle of the tool without fixed coordinates.
    const QV_Rect curveTool = env->getToolRect(16, QV_View_SegmentEnvelope::PartCurveTool);
    env->mouseHover({curveTool.x + curveTool.w / 2.0f, curveTool.y + curveTool.h / 2.0f}, 0);
    env->selectedSegment = 4;
    env->setEditFlags(env->getEditFlags() | QV_ViewControl::kEditable);
    expectGolden(*env, "segment-envelope-hexagon-tools");
}

TEST(SegmentGolden, MagnifierWithItsNeighbours) {
    SegmentEditor editor;
    QV_View_SegmentEnvelope* main = editor.envelope("main");
    QV_View_SegmentEnvelope* mag = editor.envelope("mag", {0, 0, 256, 96});
    colourEnvelope(editor, *mag);
    main->record.shape[12] = 1;
    main->record.curve[12] = 0.4f;
    main->record.ratchet[8] = 2.0f;
    // The edits above go to the main envelope's record; the magnifier reaches them through this
    // link. Only the magnifier is coloured, since only it is painted.
    mag->setMagnifyStep(main, 12);
    const QV_Rect shown = mag->getSegmentRect(12);
    // One pixel inside the segment's left edge and half a handle below the handle's top, so the
    // pointer is on the maximum level's handle.
    mag->mouseHover({shown.x + 1.0f, mag->handleTop(shown, main->record.maxLevel[12]) + mag->handleHeight / 2.0f}, 0);
    expectGolden(*mag, "segment-envelope-magnifier");
}

TEST(SegmentGolden, SelectorLayoutsShapesGradientAndFrames) {
    SegmentEditor editor;
    QV_View_SegmentSelector* sel = editor.selector({0, 0, 256, 64});
    sel->setColour(editor.colour("bg", 0x202020FF), 0);
    sel->setColour(editor.colour("border", 0x808080FF), 1);
    sel->setColour(editor.colour("frame", 0xFFEB3BFF), 2);
    sel->setColour(editor.colour("row1", 0xE57373FF), 3);
    sel->setColour(editor.colour("row2", 0x81C784FF), 4);
    QV_Colour* ramp = editor.colour("ramp", 0x3060FFFF);
    auto* end = new QV_Colour(nullptr, "rampEnd", 0xFFFFFFFFu);
    end->setLocation(1.0f);
    end->setElement(true);
    ramp->add(end);
    sel->setColour(ramp, 5);
    // Bit n switches column n: 0x55 gives columns 0, 2, 4 and 6, and 0x81 gives columns 0 and 7.
    const float masks[4] = {0x55, 0x0F, 0xF0, 0x81};
    for (int r = 0; r < 4; ++r) sel->setParameterValue(r, &masks[r]);
    // Written directly because the fixture connects only the four row ports, not the meters. The
    // fixed number of fade steps keeps the image independent of a running timer.
    sel->meterStep[1] = 6;
    for (int tick = 0; tick < 3; ++tick) sel->stepFade();
    sel->handleWidth = 80;
    sel->handleHeight = 70;
    // False asks for the whole cell, not its pinched handle. In layout 1 this cell is 16 x 32 at
    // (96, 32), so the pointer goes to (104, 48).
    const QV_Rect hovered = sel->getCellRect(3, 2, false);
    sel->mouseHover({hovered.x + hovered.w / 2.0f, hovered.y + hovered.h / 2.0f}, 0);
    sel->selectedRow = 1;
    editor.host.setPreferenceValue("AllViews", "KeyControl", "YES", 0, 1, false);
    editor.host.setMouseControl(sel, false);
    expectGolden(*sel, "segment-selector-2x2-square");

    // Masks, colours, selected row and host settings carry over from the first image.
    sel->layout = 0;
    sel->handleShape = 1;
    sel->pinchX = 20;
    sel->pinchY = 10;
    sel->handleWidth = 90;
    sel->handleHeight = 90;
    // Without soft fade each cell is drawn at its level.
    sel->softFade = 0.0f;
    expectGolden(*sel, "segment-selector-rows-circle");
}

}  // namespace SegmentGoldenTests

}  // namespace SegmentFixtures
