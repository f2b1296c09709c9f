// Golden images of the pads at scale 1 and 2: a meta range over a bipolar and over a unipolar target with its
// handles and axis line, an XY pad with a puck and one with the fallback square, a multi-XY pad with focused,
// normal and switched-off handles drawn with and without handle graphics, and meta XY pads showing a pan width
// and a grab feedback.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QV_View/Controls/XYPads/QV_View_MetaRange.h"
#include "QV_View/Controls/XYPads/QV_View_MetaXY.h"
#include "QV_View/Controls/XYPads/QV_View_MultiXY.h"
#include "QV_View/Controls/XYPads/QV_View_XY.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "support/GoldenImage.h"
#include "tests/QV_View/Controls/XYPads/MetaFixture.h"

namespace PadsGoldenTests {

namespace {

using KnobFixture::ValueShapeGraphic;

// Collects the controls of one picture with the graphics and colours they use. A test adds
// parameters, opens the editor, adds controls and sets their state; expectGolden() draws them all
// at the end.
struct PadsGoldenScene : MetaFixture::CoreBench {
    template <typename Control>
    Control* add(const QV_Rect& bounds) {
        // The scene owns the control and hands out a plain pointer, which stays valid while more
        // are added, since the vector moves only the owning pointers.
        controls.push_back(std::make_unique<Control>(host.get(), bounds));
        controls.back()->setVisible(true, QV_ViewControl::kAllLayers, false);
        return static_cast<Control*>(controls.back().get());
    }
    ValueShapeGraphic* graphic(ValueShapeGraphic::Shape shape, uint32_t rgba, float w, float h) {
        graphics.push_back(std::make_unique<ValueShapeGraphic>("g", shape, rgba));
        graphics.back()->setWidth(w);
        graphics.back()->setHeight(h);
        return graphics.back().get();
    }
    QV_Colour* colour(uint32_t rgba) {
        colours.push_back(std::make_unique<QV_Colour>(nullptr, "c", rgba));
        return colours.back().get();
    }
    void paintSlots(QV_ViewControl& control, std::initializer_list<uint32_t> rgba) {
        int slot = 0;
        for (uint32_t c : rgba) control.setColour(colour(c), slot++);
    }
    void expectGolden(const char* name, int width, int height) {
        // Width and height are unscaled: at scale 2 a 176 x 112 picture has 352 x 224 pixels,
        // while controls and background keep their coordinates. Controls are painted in the order
        // they were added. A mismatch at scale 1 does not stop scale 2 from being compared.
        for (int scale : {1, 2}) {
            QV_CG_Context bitmap(width * scale, height * scale);
            bitmap.setScale(float(scale), float(width * scale), float(height * scale));
            bitmap.setColour(0x303030FFu);
            bitmap.fillRect({0, 0, float(width), float(height)});
            for (const auto& control : controls) control->draw(&bitmap);
            EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "xypads", name, scale)) << name << " @" << scale << "x";
        }
    }
    // Graphics and colours are declared before the controls and so destroyed after them, because
    // the controls are given plain pointers to both.
    std::vector<std::unique_ptr<ValueShapeGraphic>> graphics;
    std::vector<std::unique_ptr<QV_Colour>> colours;
    std::vector<std::unique_ptr<QV_ViewControl>> controls;
};

TEST(PadsGolden, MetaRangesXYPadsAndMultiXY) {
    PadsGoldenScene scene;
    const int bipolar = scene.addParameter("Bi", 1, -24, 24, 0);
    const int unipolar = scene.addParameter("Uni", 1, 0, 100, 0);
    std::vector<int> xs, ys, states;
    for (int i = 0; i < 4; ++i) {
        xs.push_back(scene.addParameter(("HX" + std::to_string(i)).c_str(), 1, 0, 127, 64));
        ys.push_back(scene.addParameter(("HY" + std::to_string(i)).c_str(), 1, 0, 127, 64));
        states.push_back(scene.addParameter(("HS" + std::to_string(i)).c_str(), 0, 0, 1, 1));
    }
    const int focus = scene.addParameter("Focus", 0, 0, 7, 0);
    scene.openAs("Talvin3");

    // Meta ranges on links 1 and 2 of axis 1, the axis at 60.
    for (int k = 1; k <= 2; ++k) {
        // The ranges are 80 wide and start 84 apart, at x 4 and 88. Both get both graphics, so the
        // target's range, -24..24 or 0..100, decides which one applies.
        auto* range = scene.add<QV_View_MetaRange>({4.0f + float(k - 1) * 84, 4, 80, 40});
        scene.paintSlots(*range, {0x202830FFu, 0xA0A0A0FFu, 0xF0C040FFu, 0x40F080FFu});
        range->setGraphic(scene.graphic(ValueShapeGraphic::Bar, 0x4080F0FFu, 60, 12), QV_View_MetaRange::kUniPolar);
        range->setGraphic(scene.graphic(ValueShapeGraphic::Bar, 0xF04080FFu, 60, 12), QV_View_MetaRange::kBiPolar);
        range->connectParameterPort(0, scene.parameter(scene.linkId(MetaFixture::CoreBench::ML, 1, k)));
        range->connectParameterPort(1, scene.parameter(scene.linkId(MetaFixture::CoreBench::MR, 1, k)));
        range->connectParameterPort(2, scene.parameter(scene.linkId(MetaFixture::CoreBench::MT, 1, k)));
        scene.engineValue(k == 1 ? bipolar : unipolar, k == 1 ? 6 : 30);
        // The link names its target by number: the parameter id is stored as a float in the link's
        // own parameter.
        scene.engineValue(scene.linkId(MetaFixture::CoreBench::MT, 1, k), float(k == 1 ? bipolar : unipolar));
        scene.engineValue(scene.linkId(MetaFixture::CoreBench::ML, 1, k), k == 1 ? 20 : 50);
        scene.engineValue(scene.linkId(MetaFixture::CoreBench::MR, 1, k), k == 1 ? -30 : -10);
    }
    // No port of the ranges is bound to the axis, so its value is put straight into the engine and
    // a timer tick follows. The loop reaches only the two ranges, as no other control exists yet.
    scene.engine.values[size_t(scene.axes[0])] = 60;
    for (auto& control : scene.controls) control->timer();

    // XY pads: one with a puck, one with the square.
    for (int p = 0; p < 2; ++p) {
        auto* pad = scene.add<QV_View_XY>({4.0f + float(p) * 52, 48, 48, 48});
        scene.paintSlots(*pad, {0x182028FFu, 0x808890FFu, 0xF0F0F0FFu});
        if (p == 0) pad->setGraphic(scene.graphic(ValueShapeGraphic::Disc, 0x40C0F0FFu, 10, 10), QV_View_XY::kPuckGraphic);
        // Pad 0 uses axes 0 and 1, pad 1 axes 2 and 3. Axis 0 was 60 for the ranges and goes to
        // -50 here, after their tick; another tick further down would run with the new value.
        pad->connectParameterPort(QV_View_XY::kXPort, scene.parameter(scene.axes[2 * p]));
        pad->connectParameterPort(QV_View_XY::kYPort, scene.parameter(scene.axes[2 * p + 1]));
        scene.engineValue(scene.axes[2 * p], p == 0 ? -50 : 60);
        scene.engineValue(scene.axes[2 * p + 1], p == 0 ? 50 : -20);
    }

    // Multi-XY: handle 1 focused with a graphic, 2 normal with a graphic, 3 off (invisible), 4 normal fallback.
    auto* multi = scene.add<QV_View_MultiXY>({112, 48, 60, 60});
    multi->setProperty("Handle Radius", 0, "6");
    // Without this a state of 0 would show as highlighted instead of off.
    multi->setProperty("Allow Disable", 0, "YES");
    multi->setGraphic(scene.graphic(ValueShapeGraphic::Square, 0x283038FFu, 60, 60), 0);
    multi->setGraphic(scene.graphic(ValueShapeGraphic::Square, 0x384858FFu, 60, 60), 1);
    // The discs are 12 wide to match the radius of 6. The fourth handle is given none, which
    // brings out the fallback shape, and each disc has its own colour so that a swap would show.
    multi->setGraphic(scene.graphic(ValueShapeGraphic::Disc, 0xF0A040FFu, 12, 12), 2);
    multi->setGraphic(scene.graphic(ValueShapeGraphic::Disc, 0x40A0F0FFu, 12, 12), 3);
    multi->setGraphic(scene.graphic(ValueShapeGraphic::Disc, 0xA040F0FFu, 12, 12), 4);
    // Parameter values in 0..127, X then Y, not pixels. Y grows upwards, so the first handle, at
    // 20 and 100, sits near the top left.
    const float at[4][2] = {{20, 100}, {64, 64}, {100, 20}, {120, 120}};
    for (int i = 0; i < 4; ++i) {
        multi->connectParameterPort(multi->xPort(i), scene.parameter(xs[size_t(i)]));
        multi->connectParameterPort(multi->yPort(i), scene.parameter(ys[size_t(i)]));
        multi->connectParameterPort(multi->statePort(i), scene.parameter(states[size_t(i)]));
        scene.engineValue(xs[size_t(i)], at[i][0]);
        scene.engineValue(ys[size_t(i)], at[i][1]);
        scene.engineValue(states[size_t(i)], i == 2 ? 0 : 1);
    }
    multi->connectParameterPort(QV_View_MultiXY::kFocusPort, scene.parameter(focus));
    // The focus counts from 0, so this is the handle called 1 above.
    scene.engineValue(focus, 0);

    // The multi-XY pad ends at x 172 and y 108, which leaves the same margin of 4 as at the left
    // and top.
    scene.expectGolden("pads", 176, 112);
}

TEST(PadsGolden, MetaXYPanWidthAndGrabFeedback) {
    PadsGoldenScene scene;
    // The two ranges differ, so the values set below, -30 and 40, lie at 0.35 and 0.4 of them.
    const int pan = scene.addParameter("Pan", 1, -100, 100, 0);
    const int width = scene.addParameter("Width", 1, 0, 100, 0);
    const int x = scene.addParameter("GX", 1, 0, 127, 64);
    const int y = scene.addParameter("GY", 1, 0, 127, 64);
    scene.openAs("Talvin3");
    auto* panWidth = scene.add<QV_View_MetaXY>({4, 4, 56, 40});
    panWidth->setProperty("displayMode", 0, "1");  // pan and width
    panWidth->setProperty("displayPaddingSides", 0, "3");
    panWidth->setProperty("displayPaddingHigh", 0, "4");
    panWidth->setGraphic(scene.graphic(ValueShapeGraphic::Square, 0x202830FFu, 56, 40), QV_View_MetaXY::kBackground);
    scene.paintSlots(*panWidth, {0x40C0F0FFu});
    panWidth->connectParameterPort(0, scene.parameter(pan));
    panWidth->connectParameterPort(4, scene.parameter(width));
    scene.engineValue(pan, -30);
    scene.engineValue(width, 40);

    // Grab feedback with the pointer dragged a little up and left of the press: the graphic follows it, partly
    // faded; the right-hand indicators light.
    auto* grab = scene.add<QV_View_MetaXY>({68, 4, 40, 40});
    grab->setProperty("displayMode", 0, "2");  // grab feedback
    grab->setGraphic(scene.graphic(ValueShapeGraphic::Square, 0x283038FFu, 40, 40), QV_View_MetaXY::kBackground);
    grab->setGraphic(scene.graphic(ValueShapeGraphic::Square, 0x384858FFu, 40, 40), QV_View_MetaXY::kActiveState);
    grab->setGraphic(scene.graphic(ValueShapeGraphic::Disc, 0xF0A040FFu, 16, 16), QV_View_MetaXY::kGrabFeedbackGraphic);
    // The indicators are addressed by counting on from the first, so their four constants must
    // stay consecutive.
    for (int i = 0; i < 4; ++i)
        grab->setGraphic(scene.graphic(ValueShapeGraphic::Disc, 0x40F080FFu, 8, 8), QV_View_MetaXY::kIndicator1 + i);
    grab->connectParameterPort(0, scene.parameter(x));
    grab->connectParameterPort(4, scene.parameter(y));
    scene.engineValue(x, 64);
    scene.engineValue(y, 64);
    // (88, 24) is the middle of the pad at (68, 4), a central press that grabs. No release
    // follows, so the picture shows the pad while it is held.
    grab->mouseDown({88, 24}, 0);
    grab->mouseDrag({78, 14}, 0);
    // Set after the drag, which moves both parameters itself, at half a step per pixel from 64 to
    // 59 and 69. In the other order the drag would change 110 and 100.
    scene.engineValue(x, 110);
    scene.engineValue(y, 100);

    // The same at rest after the release, faded back in for two ticks.
    auto* rest = scene.add<QV_View_MetaXY>({116, 4, 40, 40});
    rest->setProperty("displayMode", 0, "2");  // grab feedback
    rest->setGraphic(scene.graphic(ValueShapeGraphic::Square, 0x283038FFu, 40, 40), QV_View_MetaXY::kBackground);
    rest->setGraphic(scene.graphic(ValueShapeGraphic::Disc, 0xF0A040FFu, 16, 16), QV_View_MetaXY::kGrabFeedbackGraphic);
    // This pad gets no press and no parameters, so the ticks act on the state it was built in.
    // Their number is part of the picture, as the fade moves on with the timer.
    rest->timer();
    rest->timer();

    scene.expectGolden("metaxy", 160, 48);
}

}  // namespace

}  // namespace PadsGoldenTests
