// Golden images of the wave-set editor (closed, open and value mode, each with a morphed curve; selected dots and
// a rubber band) and of the wave-order strip (previews, the selected frame and tween frames), scale 1 and 2.
#include <gtest/gtest.h>

#include <cmath>

#include "QV_View/Objects/QV_ModifierBits.h"
#include "support/GoldenImage.h"
#include "tests/QV_View/Controls/WaveSets/WaveSetFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace WaveSetFixtures {

namespace WaveSetsGoldenTests {

namespace {

void expectWaveSetGolden(QV_ViewControl& control, const char* name) {
    for (int scale : {1, 2}) {
        SoftwareContext context;
        paint(control, context, scale);
        EXPECT_TRUE(GoldenImage::matchesReference(context, "controls", name, scale)) << name << " @" << scale << "x";
    }
}

QV_View_Multipoint* colouredSet(WaveSetEditor& editor) {
    QV_View_Multipoint* mp = editor.multipoint();
    const uint32_t colours[8] = {0x1C2230FF, 0x5A6478FF, 0xB0BEC5FF, 0x4FC3F7FF,
                                 0x9E9E9EFF, 0xFFB74DFF, 0xE57373FF, 0x4FC3F740};
    for (int i = 0; i < 8; ++i) mp->setColour(editor.colour("c", colours[i]), i);
    // Wave 1 differs from wave 0, so the curve morphed at 0.5 lies between them.
    mp->waveSet.y[1][1] = -0.6f;
    mp->waveSet.y[1][3] = 0.4f;
    for (int i = 0; i < 4; ++i) mp->waveSet.inShape[1][i] = mp->waveSet.outShape[1][i] = 1.0f / 3.0f;
    mp->wavePosition = 0.5f;
    mp->selected[1] = mp->selected[2] = 1;
    mp->selectedCount = 2;
    return mp;
}

}  // namespace

TEST(WaveSetGolden, ClosedOpenAndValueModes) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = colouredSet(editor);
    // A rubber band from (61, 31) to (129, 79) that adds to the selection; released there it adds nothing, the
    // one point inside being selected already.
    ASSERT_TRUE(mp->mouseDown({61, 31}, QV_Keys::kShift));
    mp->mouseDrag({129, 79}, 0);
    expectWaveSetGolden(*mp, "multipoint-closed");
    mp->mouseUp({129, 79}, 0);
    mp->setProperty("dot shape", 0, "circle");
    mp->mode = QV_View_Multipoint::kOpen;
    expectWaveSetGolden(*mp, "multipoint-open");
    mp->mode = QV_View_Multipoint::kValues;
    for (int k = 0; k < 128; ++k) {
        mp->waveValues.values[0][k] = 0.8f * std::sin(2.0f * 3.14159265f * float(k) / 128.0f);
        mp->waveValues.values[1][k] = k < 64 ? 0.6f : -0.6f;
    }
    expectWaveSetGolden(*mp, "multipoint-values");
}

TEST(WaveSetGolden, StripWithPreviewsSelectionAndTweens) {
    WaveSetEditor editor;
    QV_View_Multipoint* mp = editor.multipoint();
    for (int w = 0; w < 16; ++w) mp->waveSet.y[w][1] = -1.0f + float(w) / 8.0f;
    QV_View_MultiOrder* strip = editor.strip("strip", {0, 0, 240, 20});
    strip->setColour(editor.colour("bg", 0x101418FF), 0);
    strip->setColour(editor.colour("border", 0x808080FF), 1);
    strip->setColour(editor.colour("select", 0xFFA000FF), 5);
    strip->setColour(editor.colour("tween", 0xFFFF00FF), 6);
    strip->linkClient(mp);
    for (int k = 0; k < 40; ++k) strip->timer();
    strip->selectedWave = 9;
    strip->shownWave = 6;
    expectWaveSetGolden(*strip, "multiorder-tween");
}

}  // namespace WaveSetsGoldenTests

}  // namespace WaveSetFixtures
