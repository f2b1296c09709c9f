// Golden images of the step editor at scale 1 and 2: the three step styles with a selection, the current step
// and the hover ring (square and circle; dots, caps and stadiums), grid and base line; and the wave display with
// its trail after eight position updates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/GoldenImage.h"
#include "tests/QV_View/Controls/StepEditor/StepFixtures.h"

namespace StepFixtures {

namespace StepGoldenTests {

namespace {

// Colours in slot order: Background, Border, Dot, Line, Text, SelectDot, Meter, Fill, SelectStep, MeterStep,
// GridLines, BaseLine.
void colourSteps(StepEditor& editor, QV_View_GenericStep& c) {
    const uint32_t colours[] = {0x1A1E26FF, 0x5A6478FF, 0xE0E0E0FF, 0x4FC3F7FF, 0, 0xFFB74DFF,
                                0x81C784FF, 0x4FC3F755, 0xFF7043FF, 0x26A69AFF, 0x3A4458FF, 0x8090A0FF};
    for (int slot = 0; slot < 12; ++slot)
        if (colours[slot]) c.setColour(editor.colour("c", colours[slot]), slot);
}

QV_View_GenericStep* pattern(StepEditor& editor, int steps, int stepMode, int shape) {
    QV_View_GenericStep* c = editor.control(120, 60);
    colourSteps(editor, *c);
    c->numSteps = steps;
    for (int i = 0; i < QV_View_GenericStep::kMaxSteps; ++i)
        c->stepValues[i] = 0.9f * std::sin(float(i) * 6.2831853f / float(steps) + 0.4f);
    c->stepMode = stepMode;
    c->dotShape = shape;
    c->selected[2] = c->selected[3] = 1;
    c->selectionActive = true;
    c->meterStep = 5;
    // The pointer on step 1's dot.
    c->computeStepWidth();
    c->mouseHover({c->area.x + 1.5f * c->stepWidth, c->valueY(c->stepValues[1])}, 0);
    return c;
}

}  // namespace

TEST(StepGolden, StepStylesWithSelectionCurrentStepAndHoverRing) {
    const struct {
        const char* name;
        int steps, mode, shape;
    } cases[] = {{"step-editor-staircase-square", 12, 0, 0}, {"step-editor-linear-circle", 12, 1, 1},
                 {"step-editor-bars-caps-square", 8, 2, 0},  {"step-editor-bars-stadium-circle", 8, 2, 1},
                 {"step-editor-bars-dots-circle", 32, 2, 1}};
    for (const auto& k : cases) {
        for (int scale : {1, 2}) {
            StepEditor editor;
            QV_View_GenericStep* c = pattern(editor, k.steps, k.mode, k.shape);
            SoftwareContext context;
            StepEditor::paint(*c, context, scale);
            EXPECT_TRUE(GoldenImage::matchesReference(context, "controls", k.name, scale)) << k.name << " @" << scale;
        }
    }
}

TEST(StepGolden, WaveDisplayWithItsTrail) {
    for (int scale : {1, 2}) {
        StepEditor editor;
        QV_View_GenericStep* c = editor.control(120, 60, -1);
        colourSteps(editor, *c);
        c->waveMode = 0;
        SoftwareContext context;
        for (int k = 0; k < 8; ++k) {
            c->wavePhase = 0.1f + 0.1f * float(k);
            c->waveValue = 0.8f * std::cos(float(k) * 0.7f);
            StepEditor::paint(*c, context, scale);
        }
        EXPECT_TRUE(GoldenImage::matchesReference(context, "controls", "step-editor-wave-trail", scale)) << scale;
    }
}

}  // namespace StepGoldenTests

}  // namespace StepFixtures
