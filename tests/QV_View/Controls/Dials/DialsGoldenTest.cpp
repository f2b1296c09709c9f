// Golden images at scale 1 and 2 of the dials with vector test graphics whose frame follows the painted value:
// the direction pad with arrows, label and a pressed arrow; its window menu pane with five buttons, one selected;
// the snapshot dial with eight snapshots, the third selected and a meter; the RGB encoder as ring and pad,
// pressed and not; the radius dial with ball and meter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Dials/QV_View_DPad.h"
#include "QV_View/Controls/Dials/QV_View_EncoderRGB.h"
#include "QV_View/Controls/Dials/QV_View_RadiusDial.h"
#include "QV_View/Controls/Dials/QV_View_SnapshotDial.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Controls/Dials/DialFixture.h"

namespace DialsGoldenTests {

namespace {

// A framed graphic: a filled rectangle whose outline marks the frame the value picks (a dot travelling round
// its rectangle, as a knob strip's frames would).
class DialFrameGraphic : public QV_Graphic {
public:
    // The size is stored on the graphic itself, while paint() works from the rectangle it is
    // handed. Colours are packed as RGBA with alpha in the lowest byte, so a fill of 0x00000000 is
    // fully transparent and leaves just the mark to see.
    DialFrameGraphic(float w, float h, uint32_t fill, uint32_t mark) : fill_(fill), mark_(mark) {
        setWidth(w);
        setHeight(h);
    }
    // The place of the dot carries the value into the image: 0 puts it at the top, 0.5 at the
    // right and 1 at the bottom, since y grows downwards and the cosine is subtracted. A dial that
    // passes on a different value moves the dot and so changes the picture. Without a context or a
    // target nothing is painted.
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float, float) override {
        if (!context || !context->hasTarget()) return;
        context->setColour(fill_);
        context->fillRect(*rect);
        const float angle = value * 3.1415927f;  // half a turn, so that frames 0 and 1 differ
        // The shorter side sets the orbit, so it stays inside an oblong rectangle too. A 64 x 64
        // graphic gives r = 25.6 and a dot of radius 4.6; a 14 x 14 one gives r = 5.6, where 0.18
        // r is about 1.0 and the lower limit of 1.5 takes over.
        const float r = std::min(rect->w, rect->h) * 0.4f;
        context->setColour(mark_);
        context->fillCircle({rect->x + rect->w / 2 + std::sin(angle) * r, rect->y + rect->h / 2 - std::cos(angle) * r},
                            std::max(1.5f, r * 0.18f));
    }

private:
    uint32_t fill_;
    uint32_t mark_;
};

// Ten 32-bit words in the machine's own byte order make 40 bytes, the same figure that the pad
// test gives as the maximum of its Matrix parameter. Keep the two in step when the table grows.
std::vector<char> goldenPadTable() {
    const int32_t words[] = {2, 4, -1, 1, -1, -1, 2, 3, 4, 5};
    std::vector<char> bytes(sizeof words);
    std::memcpy(bytes.data(), words, sizeof words);
    return bytes;
}

// Runs draw once per scale, each time on a fresh bitmap. setScale() maps the logical size onto
// scale times as many pixels, so draw uses the same coordinates in both passes: a 72 x 72 picture
// fills 72 and then 144 pixels a side. The control is not reset in between, so drawing must not
// change what the second pass shows.
void renderDial(const char* name, float width, float height, const std::function<void(QV_Context*)>& draw) {
    for (int scale : {1, 2}) {
        QV_CG_Context bitmap(int(width) * scale, int(height) * scale);
        bitmap.setScale(float(scale), width * float(scale), height * float(scale));
        // An opaque ground goes down first, so that transparent parts of the graphics show a
        // defined colour.
        bitmap.setColour(0xE8E8E8FFu);
        bitmap.fillRect({0, 0, width, height});
        draw(&bitmap);
        bitmap.setFont(nullptr);
        // EXPECT instead of ASSERT lets scale 2 be compared even when scale 1 differs.
        EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "dials", name, scale)) << name << " " << scale;
    }
}

// Owns the colours and the font that controls are given as raw pointers. Declare the bench first
// in a test: locals are destroyed in reverse order, so the controls then go before the things they
// point to.
struct DialGoldenBench : KnobFixture::HostBench {
    QV_Colour* colour(const char* name, uint32_t rgba) {
        // Each colour is a heap object of its own, so a pointer handed out earlier stays valid
        // when the vector grows. The vector is destroyed before the HostBench base, hence while
        // the host still exists.
        colours.push_back(std::make_unique<QV_Colour>(host.get(), name, rgba));
        return colours.back().get();
    }
    std::vector<std::unique_ptr<QV_Colour>> colours;
    QV_Font font{"DejaVuSans", kDejaVuSansPath};
};

TEST(DialsGolden, DirectionPadAndItsMenuPane) {
    DialGoldenBench b;
    const int mode = b.addParameter("Mode", 0, 0, 7, 0);
    const int coord = b.addParameter("Coord", 4, 0, 8, 0);
    const int matrix = b.addParameter("Matrix", 4, 0, 40, 0);
    b.open();
    const std::vector<char> table = goldenPadTable();
    // Writes the table straight into the engine's text buffer, which must already hold at least 40
    // bytes; memcpy does not enlarge it.
    std::memcpy(b.engine.texts[size_t(matrix)].data(), table.data(), table.size());
    QV_View_Pane root(b.host.get(), {0, 0, 200, 160});
    root.setVisible(true, QV_ViewControl::kAllLayers, false);
    auto* pad = new QV_View_DPad::Control(b.host.get(), {4, 4, 64, 64});
    root.addControl(pad, QV_ViewControl::kAllLayers, false);
    auto* pane = new QV_View_Pane(b.host.get(), {4, 76, 190, 80});
    root.addControl(pane, QV_ViewControl::kAllLayers, false);
    pane->setVisible(false, QV_ViewControl::kAllLayers, false);
    DialFrameGraphic arrow(14, 14, 0x3A4450FFu, 0xF0C040FFu);
    DialFrameGraphic value(30, 30, 0x283038FFu, 0x60D0F0FFu);
    DialFrameGraphic off(35, 35, 0x505A64FFu, 0xA0A0A0FFu);
    DialFrameGraphic on(35, 35, 0x2C6AE0FFu, 0xFFFFFFFFu);
    for (int slot : {QV_View_DPad::Control::kUpGraphic, QV_View_DPad::Control::kDownGraphic,
                     QV_View_DPad::Control::kLeftGraphic, QV_View_DPad::Control::kRightGraphic})
        pad->setGraphic(&arrow, slot);
    pad->setGraphic(&value, QV_View_DPad::Control::kValue);
    pad->setGraphic(&off, QV_View_DPad::Control::kButton1Desel);
    pad->setGraphic(&on, QV_View_DPad::Control::kButton1Sel);
    pad->setColour(b.colour("Text", 0x101010FFu), QV_View_DPad::Control::kText);
    pad->setFont(&b.font);
    pad->setFontSize(9.0f);
    // The button size repeats the 35 x 35 of the off and on graphics.
    pad->setProperty("Button Width", 0, "35");
    pad->setProperty("Button Height", 0, "35");
    pad->menuPane = pane;
    pad->setProperty("Menu Mode", 0, "Window");
    pad->connectParameterPort(QV_View_DPad::Control::kModePort, b.parameter(mode));
    pad->connectParameterPort(QV_View_DPad::Control::kCoordPort, b.parameter(coord));
    pad->connectParameterPort(QV_View_DPad::Control::kMatrixPort, b.parameter(matrix));
    pad->setParameterValue(QV_View_DPad::Control::kMatrixPort, b.engine.texts[size_t(matrix)].data());
    pad->valueNames = {"Ladder LP 24", "Comb", "SVF HP", "Notch", "Formant", "Phaser", "Bypass", "Vowel"};
    // Entry 3 of valueNames, counted from 0, is "Notch". The mode arrives after the port is
    // connected and the names are in place.
    b.engineValue(mode, 3);
    pad->layoutAreas();
    // The areas are read after layoutAreas() and are relative to the pad. The pad sits at (4, 4),
    // so the press adds 4 to each coordinate, and 2 more to land inside the right arrow instead of
    // on its edge.
    const QV_Rect right = pad->areas.at(QV_View_DPad::Control::kRight);
    pad->mouseDown({4 + right.x + 2, 4 + right.y + 2}, 0);
    pad->toggleMenu();
    // Ends the test before any picture is compared if the menu has a different number of buttons.
    ASSERT_EQ(pad->generatedButtons().size(), 5u);
    renderDial("dpad", 200, 160, [&](QV_Context* c) {
        pad->draw(c);
        for (QV_ViewControl* button : pad->generatedButtons()) button->draw(c);
    });
    // The graphics are declared after root and therefore destroyed before it. Clearing the slots
    // first keeps the pad from pointing at dead graphics.
    for (int slot = 0; slot < 14; ++slot) pad->setGraphic(nullptr, slot);
    pad->setColour(nullptr, QV_View_DPad::Control::kText);
}

TEST(DialsGolden, SnapshotDial) {
    DialGoldenBench b;
    const int position = b.addParameter("Pos", 1, 0, 8, 0);
    b.open();
    QV_View_SnapshotDial dial(b.host.get(), {4, 4, 64, 64});
    dial.connectParameterPort(QV_View_SnapshotDial::kPositionPort, b.parameter(position));
    DialFrameGraphic background(64, 64, 0x202428FFu, 0x202428FFu);
    // This graphic and the ones after it have a transparent fill, so stacked layers of the same 64
    // x 64 size stay visible and each adds a dot in its own colour.
    DialFrameGraphic select(64, 64, 0x00000000u, 0x5A6470FFu);
    DialFrameGraphic highlite(64, 64, 0x00000000u, 0x8090A0FFu);
    DialFrameGraphic downlite(64, 64, 0x00000000u, 0xF0C040FFu);
    DialFrameGraphic meter(64, 64, 0x00000000u, 0x40F080FFu);
    DialFrameGraphic circ(64, 64, 0x00000000u, 0xFFFFFFFFu);
    dial.setGraphic(&background, QV_View_SnapshotDial::kBackgroundGraphic);
    dial.setGraphic(&select, QV_View_SnapshotDial::kSelectCirc);
    dial.setGraphic(&highlite, QV_View_SnapshotDial::kDialHighlite);
    dial.setGraphic(&downlite, QV_View_SnapshotDial::kDialDownlite);
    dial.setGraphic(&meter, QV_View_SnapshotDial::kDialMeter);
    dial.setGraphic(&circ, QV_View_SnapshotDial::kDialCirc);
    dial.setColour(b.colour("Border", 0x5A6470FFu), QV_View_SnapshotDial::kBorderColour);
    // The state is set directly on the dial and no timer runs, so the picture does not depend on
    // polling. A position of 2.25 lies a quarter of the way from snapshot 2 to 3.
    dial.currentStep = 3;
    dial.meterValue = 5.5f;
    dial.position = 2.25f;
    renderDial("snapshotdial", 72, 72, [&](QV_Context* c) { dial.draw(c); });
    for (int slot = 0; slot < 7; ++slot) dial.setGraphic(nullptr, slot);
    dial.setColour(nullptr, QV_View_SnapshotDial::kBorderColour);
}

TEST(DialsGolden, EncoderRingAndPadPressedAndNot) {
    DialGoldenBench b;
    b.open();
    DialFrameGraphic background(64, 64, 0x202428FFu, 0x808080FFu);
    std::vector<std::unique_ptr<QV_View_EncoderRGB>> encoders;
    for (int i = 0; i < 4; ++i) {
        // Encoders 64 wide at a pitch of 68 start at x = 4, 72, 140 and 208. The last ends at 272,
        // which with a margin of 4 gives the picture width of 276.
        encoders.push_back(std::make_unique<QV_View_EncoderRGB>(b.host.get(), QV_Rect{4.0f + 68.0f * float(i), 4, 64, 64}));
        QV_View_EncoderRGB& e = *encoders.back();
        e.setGraphic(&background, 0);
        // The index picks the state: 0 is an idle ring, 1 a pressed ring, 2 an idle pad, 3 a
        // pressed pad. Green rises from 0.3 to 0.9 along the row, so swapped encoders would show.
        e.padMode = i >= 2;
        // Pressed by a click whose pulse lasts: no tick runs before the picture.
        if (i % 2 == 1) e.mouseDown({4.0f + 68.0f * float(i) + 32.0f, 36.0f}, 0);
        e.red = 0.9f;
        e.green = 0.3f + 0.2f * float(i);
        e.blue = 0.2f;
    }
    renderDial("encoderrgb", 276, 72, [&](QV_Context* c) {
        for (auto& e : encoders) e->draw(c);
    });
    for (auto& e : encoders) e->setGraphic(nullptr, 0);
}

TEST(DialsGolden, RadiusDialWithBallAndMeter) {
    DialGoldenBench b;
    b.open();
    QV_View_RadiusDial dial(b.host.get(), {4, 4, 64, 64});
    DialFrameGraphic background(64, 64, 0x303038FFu, 0x606070FFu);
    DialFrameGraphic ball(14, 14, 0xF0F0F0FFu, 0x202020FFu);
    DialFrameGraphic meter(8, 8, 0x40C0F0FFu, 0x40C0F0FFu);
    dial.setGraphic(&background, QV_View_RadiusDial::kBackgroundGraphic);
    dial.setGraphic(&ball, QV_View_RadiusDial::kBallGraphic);
    dial.setGraphic(&meter, QV_View_RadiusDial::kMeterGraphic);
    // No port is bound here, so these values come from the test alone. Ball and meter get
    // different angles and radii to keep them apart in the picture.
    dial.angle = 30;
    dial.radius = 80;
    dial.angleMeter = 70;
    dial.radiusMeter = 50;
    renderDial("radiusdial", 72, 72, [&](QV_Context* c) { dial.draw(c); });
    for (int slot = 0; slot < 3; ++slot) dial.setGraphic(nullptr, slot);
}

}  // namespace

}  // namespace DialsGoldenTests
