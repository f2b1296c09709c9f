// Golden images of the multi-stage envelope editor (loop band, shadows, fill, phase line, the three edit-mode
// icons and a selected segment; the loop marker of a one-point loop in circle dots) and of the scaling-curve view
// in key and velocity mode with a hovered point, scale 1 and 2.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Fonts/QV_Font.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "QV_View/SVG/QV_View_SVG.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Controls/Envelopes/MultiStageFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace MultiStageFixtures {

namespace MultiStageGoldenTests {

namespace {

void expectStageGolden(QV_ViewControl& control, const char* name) {
    QV_Font font("DejaVuSans", kDejaVuSansPath);
    const QV_Rect b = control.getBounds();
    for (int scale : {1, 2}) {
        const int w = int(b.x + b.w), h = int(b.y + b.h);
        QV_CG_Context bitmap(w * scale, h * scale);
        bitmap.setScale(float(scale), float(w * scale), float(h * scale));
        bitmap.setColour(0x000000FFu);
        bitmap.fillRect({0, 0, float(w), float(h)});
        bitmap.setFont(&font);
        bitmap.setTextAntialiasing(true);
        control.draw(&bitmap);
        EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "controls", name, scale)) << name << " @" << scale << "x";
    }
}

const std::vector<uint32_t> kStageColours = {0x141A22FFu, 0x5A6478FFu, 0xE0E6F0FFu, 0x4FC3F7FFu, 0x9AA4B4FFu,
                                             0xFFB74DFFu, 0x2C3440FFu, 0x81C784FFu, 0x2A4A66FFu, 0x56657AFFu,
                                             0xE57373FFu, 0xFFEB3BFFu, 0x607080FFu, 0x1B3A52FFu};

// Three 14 x 10 icons: a dot, a bar and a wave, two frames each (the second dimmer) stacked downwards.
std::string iconSvg(const char* shape) {
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"14\" height=\"10\">") + shape + "</svg>";
}

}  // namespace

TEST(MultiStageGolden, EditorWithLoopShadowsFillPhaseIconsAndSelection) {
    StageEditor editor;
    for (int e = 0; e < 3; ++e) {
        QV_MultiStageEnvelope& r = editor.engine.record(e);
        r.numSegments = 6;
        const float times[7] = {0, 1.5f, 3, 5, 8, 10.5f, 13.25f};
        for (int i = 0; i <= 6; ++i) {
            r.points[i].time = times[i] + float(e) * 0.5f;
            r.points[i].level = 0.5f + 0.45f * std::sin(float(i + e * 2) * 1.3f);
            r.points[i].sCurve = 0.0f;
            r.points[i].bend = i % 2 == 0 ? -0.6f : 0.5f;
        }
        r.points[3].sCurve = -0.8f;
        r.loopStart = 2;
        r.loopEnd = 5;
        r.modeAndSnaps = 1;
    }
    TestStage* stage = editor.stage({0, 1, 2}, {0, 0, 220, 110});
    editor.colourSlots(*stage, kStageColours);
    // The background is filled after the inactive icons: a translucent one lets them show.
    stage->setColour(editor.colour("Background", 0x0C1016A0u), 0);
    QV_View_SVG dot(iconSvg("<circle cx=\"7\" cy=\"5\" r=\"3.5\" fill=\"#C8D0E0\"/>"));
    QV_View_SVG bar(iconSvg("<rect x=\"2\" y=\"3\" width=\"10\" height=\"4\" fill=\"#C8D0E0\"/>"));
    QV_View_SVG wave(
        iconSvg("<path d=\"M1 8 Q4 0 7 5 T13 2\" stroke=\"#C8D0E0\" fill=\"none\" stroke-width=\"1.5\"/>"));
    stage->setGraphic(&dot, 1);
    stage->setGraphic(&bar, 2);
    stage->setGraphic(&wave, 3);
    stage->setProperty("alpha icon off", 0, "40");
    char m1[] = "MSEG1", m2[] = "MSEG2", m3[] = "MSEG3";
    stage->receiveMessage(nullptr, QV_ControlMessage::kModuleState, 1, m1);
    stage->receiveMessage(nullptr, QV_ControlMessage::kModuleState, 1, m2);
    stage->receiveMessage(nullptr, QV_ControlMessage::kModuleState, 1, m3);
    editor.engine.values[size_t(phaseParameter(0))] = 6.3f;
    stage->timer();
    // Point 4 stays lit after its menu was dismissed.
    stage->mouseDown(stage->screenPoint(stage->current().points[4]), QV_Keys::kControl);
    QV_MultiStageTestPoser::selectSegment(*stage, 3);
    expectStageGolden(*stage, "multistage-editor");
    for (int m = 1; m <= 3; ++m) stage->setGraphic(nullptr, m);
}

TEST(MultiStageGolden, OnePointLoopDrawsTheTriangleMarker) {
    StageEditor editor;
    QV_MultiStageEnvelope& r = editor.engine.record(0);
    r.loopStart = r.loopEnd = 6;
    for (int i = 0; i <= 16; ++i) r.points[i].level = float(i % 4) / 3.0f;
    TestStage* stage = editor.stage({0}, {0, 0, 200, 100});
    editor.colourSlots(*stage, kStageColours);
    stage->setProperty("dot shape", 0, "circle");
    stage->setProperty("line width", 0, "1.5");
    stage->targetUnits = 30;
    stage->deriveSpan();
    expectStageGolden(*stage, "multistage-loop-marker");
}

TEST(MultiStageGolden, Scale4InKeyAndVelocityModeWithAHoveredPoint) {
    StageEditor editor;
    editor.engine.curves() = {0x243C5064u, 0x28506478u, 0x10305070u, 0x20406078u};
    QV_View_Scale4* scale = editor.scale({0, 0, 132, 68});
    editor.colourSlots(*scale, {0x141A22FFu, 0x5A6478FFu, 0xE0E6F0FFu, 0x4FC3F7FFu, 0, 0, 0, 0x1B3A52FFu});
    scale->mouseMoved(scale->pointPosition(2), 0);
    expectStageGolden(*scale, "scale4-key-hover");
    scale->velocityMode = 1;
    scale->dotShape = 1;
    scale->lineWidth = 2.0f;
    scale->mouseMoved(scale->pointPosition(1), 0);
    expectStageGolden(*scale, "scale4-velocity-hover");
}

}  // namespace MultiStageGoldenTests

}  // namespace MultiStageFixtures
