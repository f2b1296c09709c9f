// Golden images of the slider family at scale 1 and 2: a vertical slider with a handle graphic, its value bar and
// a modulation beam; a horizontal slider whose insets show in edit mode; a fader box with one highlighted fader;
// range sliders with shade, bar, triangles (plain and flipped) and key focus; a meter bar with markers, and VU
// cells.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "QV_View/Controls/Sliders/QV_View_FaderBox.h"
#include "QV_View/Controls/Sliders/QV_View_Meter.h"
#include "QV_View/Controls/Sliders/QV_View_RangeSlider.h"
#include "QV_View/Controls/Sliders/QV_View_Slider.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "support/ControlGolden.h"
#include "tests/QV_View/Controls/Sliders/SliderFixture.h"
#include "tests/QV_View/Controls/Knobs/KnobViewManBench.h"

namespace SlidersGoldenTests {

namespace {

using SliderFixture::ShadeGraphic;

// Reports whatever the editMode field holds, so a test can choose the mode on the view manager
// before a control is built on it.
class EditModeViewMan : public ViewInterfaceFixture::RecordingViewMan {
public:
    using RecordingViewMan::RecordingViewMan;
    bool getEditMode() override { return editMode; }
    bool editMode = false;
};

// An open editor whose edit mode the test can switch on, with colours it owns.
template <typename Control>
struct GoldenBench : SliderFixture::Bench<Control, KnobFixture::Bench> {
    // Builds the control under a new view manager. The modules are published first, so the tests
    // add their parameters before calling this and bind ports to the control only afterwards.
    Control& make(const QV_Rect& bounds, bool editMode = false) {
        this->engine.publishModules();
        this->engine.reflect = true;
        auto editor = std::make_unique<EditModeViewMan>(&this->engine);
        editor->editMode = editMode;
        // The mode has to be set before this move, because host takes over the editor and the
        // control below is constructed with host's pointer.
        this->host = std::move(editor);
        this->made = std::make_unique<Control>(this->host.get(), bounds);
        this->made->setVisible(true, QV_ViewControl::kAllLayers, false);
        return *this->made;
    }
    // The bench owns the colour and hands out a plain pointer. Each colour has its own allocation,
    // so pointers given out earlier stay valid when the vector grows.
    QV_Colour* colour(uint32_t rgba) {
        colours.push_back(std::make_unique<QV_Colour>(nullptr, nullptr, rgba));
        return colours.back().get();
    }
    std::vector<std::unique_ptr<QV_Colour>> colours;
};

constexpr uint32_t kSliderGround = 0x262A30FFu, kSliderBorder = 0x707880FFu, kSliderValue = 0x3C9CE0FFu;

TEST(SlidersGolden, VerticalSliderWithHandleValueBarAndBeam) {
    GoldenBench<QV_View_Slider> bench;
    const int id = bench.addParameter("Level", 1, 0, 1, 0);
    QV_View_Slider& s = bench.make({0, 0, 24, 103});
    bench.bind(QV_View_Slider::kValuePort, id);
    ShadeGraphic track(24, 103, 0x1C2026u), handle(24, 10, 0xE8E8E8u);
    s.setGraphic(&track, QV_View_Slider::kBackgroundGraphic);
    s.setGraphic(&handle, QV_View_Slider::kHandleGraphic);
    s.setColour(bench.colour(0x3C9CE080u), QV_View_Slider::kValueColour);
    s.setColour(bench.colour(kSliderBorder), QV_View_Slider::kBorderColour);
    bench.engineValue(id, 0.4f);
    QV_Colour* beam = bench.colour(0xE08A2CFFu);
    QV_Colour* highlight = bench.colour(0xFFD8A0FFu);
    // The beam is painted by a call of its own after draw, so this test passes a lambda that runs
    // both on one context. The order matters, since the beam goes over the finished slider.
    expectPaintedGolden("sliders", "slider-vertical-beam", s.getBounds(), [&](QV_Context* context) {
        s.draw(context);
        s.drawModulationDepth(context, 0, beam, highlight, 35.0f);
    });
    // The graphics are locals declared after the bench, so they are destroyed before the bench and
    // its slider. Clearing both slots first keeps the slider from pointing at graphics that are
    // gone.
    s.setGraphic(nullptr, QV_View_Slider::kBackgroundGraphic);
    s.setGraphic(nullptr, QV_View_Slider::kHandleGraphic);
}

TEST(SlidersGolden, HorizontalSliderShowsItsInsetsInEditMode) {
    GoldenBench<QV_View_Slider> bench;
    const int id = bench.addParameter("Pan", 1, 0, 100, 0);
    QV_View_Slider& s = bench.make({0, 0, 120, 20}, true);
    bench.bind(QV_View_Slider::kValuePort, id);
    s.setProperty("direction", 0, "horizontal");
    // With 6 on the left and right and 3 at the top and bottom, the insets leave 108 by 14 inside
    // the bounds of 120 by 20.
    KnobFixture::setStyle(s, "leftInset", 6);
    KnobFixture::setStyle(s, "rightInset", 6);
    KnobFixture::setStyle(s, "topInset", 3);
    KnobFixture::setStyle(s, "bottomInset", 3);
    ShadeGraphic handle(8, 20, 0xE8E8E8u);
    s.setGraphic(&handle, QV_View_Slider::kHandleGraphic);
    s.setColour(bench.colour(kSliderGround), QV_View_Slider::kBackgroundColour);
    s.setColour(bench.colour(kSliderBorder), QV_View_Slider::kBorderColour);
    s.setColour(bench.colour(kSliderValue), QV_View_Slider::kValueColour);
    bench.engineValue(id, 65);
    expectControlGolden("sliders", "slider-horizontal-edit", s);
    s.setGraphic(nullptr, QV_View_Slider::kHandleGraphic);
}

TEST(SlidersGolden, FaderBoxWithAHighlightedFader) {
    GoldenBench<QV_View_FaderBox> bench;
    const int step = bench.addParameter("Step", 3, 0, 100, 0);
    int ids[16] = {};
    for (int k = 0; k < 16; ++k) ids[k] = bench.addParameter(("F" + std::to_string(k)).c_str(), 1, -1, 1, 0);
    QV_View_FaderBox& box = bench.make({0, 0, 258, 80});
    // Port 0 takes the step parameter, which shifts the faders up by one: fader k is bound to port
    // k + 1.
    bench.bind(0, step);
    for (int k = 0; k < 16; ++k) {
        bench.bind(k + 1, ids[k]);
        // The values repeat every five faders in steps of 0.4, with odd faders raised by 0.1 and
        // even ones lowered by 0.05. Fader 0 gets -0.8 - 0.05 = -0.85 and fader 9 gets 0.8 + 0.1 =
        // 0.9, the two extremes, so the whole set stays inside the parameter range of -1 to 1.
        bench.engineValue(ids[k], float(k % 5 - 2) * 0.4f + (k % 2 ? 0.1f : -0.05f));
    }
    box.setColour(bench.colour(kSliderGround), QV_View_FaderBox::kBackgroundColour);
    box.setColour(bench.colour(kSliderBorder), QV_View_FaderBox::kBorderColour);
    box.setColour(bench.colour(kSliderValue), QV_View_FaderBox::kValueColour);
    box.setColour(bench.colour(0xE08A2CFFu), QV_View_FaderBox::kHiliteColour);
    ShadeGraphic handle(14, 3, 0xF0F0F0u);
    box.setGraphic(&handle, QV_View_FaderBox::kHandleGraphic);
    bench.engine.values[size_t(step)] = 17;  // 17 of 16 faders highlights fader 1
    // The step value was written straight into the engine's table, so the timer has to poll it
    // before the highlight can appear in the image.
    box.timer();
    ASSERT_EQ(box.highlighted, 1);
    expectControlGolden("sliders", "faderbox-highlight", box);
    box.setGraphic(nullptr, QV_View_FaderBox::kHandleGraphic);
}

TEST(SlidersGolden, RangeSlidersWithShadeBarTrianglesAndFocus) {
    // The four cases pair each orientation with plain and flipped triangles. Focus is spread so
    // that each orientation, and each triangle direction, is painted once with it and once
    // without.
    const struct {
        const char* name;
        bool vertical, flipped, focused;
    } cases[] = {
        {"rangeslider-vertical", true, false, false},
        {"rangeslider-vertical-flipped-focus", true, true, true},
        {"rangeslider-horizontal-focus", false, false, true},
        {"rangeslider-horizontal-flipped", false, true, false},
    };
    for (const auto& c : cases) {
        // Each case gets its own bench, so range, focus and colours of one image cannot carry over
        // into the next.
        GoldenBench<QV_View_RangeSlider> bench;
        QV_View_RangeSlider& s = bench.make(c.vertical ? QV_Rect{0, 0, 24, 112} : QV_Rect{0, 0, 112, 24});
        s.setProperty("Vertical", 0, c.vertical ? "YES" : "NO");
        s.setProperty("Flip Triangles", 0, c.flipped ? "YES" : "NO");
        s.SetMinMax(&s, 25, 70);
        s.setColour(bench.colour(kSliderGround), QV_View_RangeSlider::kBackgroundColour);
        s.setColour(bench.colour(kSliderBorder), QV_View_RangeSlider::kBorderColour);
        s.setColour(bench.colour(0xE8E8E8FFu), QV_View_RangeSlider::kValueColour);
        s.setColour(bench.colour(0x3C9CE0A0u), QV_View_RangeSlider::kBarColour);
        s.setColour(bench.colour(0x00000080u), QV_View_RangeSlider::kShadeColour);
        if (c.focused) {
            ASSERT_TRUE(s.handleKeyEvent('s', 0));  // the whole range takes the keys
            // setKeyControl takes no control as an argument, so the slider is made the host's
            // mouse control before key control is switched on.
            bench.host->setMouseControl(&s, false);
            bench.host->setKeyControl(true);
        }
        expectControlGolden("sliders", c.name, s);
        // The host lets go of the slider here, before both are destroyed at the end of this pass
        // through the loop.
        if (c.focused) bench.host->setMouseControl(nullptr, false);
    }
}

struct GoldenMeterBench : GoldenBench<QV_View_Meter> {
    // Writes a meter record into the parameter's bytes: the levels from offset 0, one byte each,
    // then the divisions as a 32-bit integer at offset 8. At most eight levels fit, because the
    // divisions are written last and would overwrite a ninth. A shorter list leaves the remaining
    // level bytes as they were.
    void setRecord(int id, std::initializer_list<uint8_t> levels, int32_t divisions) {
        char* bytes = this->bytes(id);
        size_t i = 0;
        for (uint8_t level : levels) bytes[i++] = char(level);
        // Copying the bytes avoids storing an int32_t through a char pointer that may not be
        // aligned for it.
        std::memcpy(bytes + 8, &divisions, 4);
    }
};

TEST(SlidersGolden, MeterBarWithMarkersAndVuCells) {
    GoldenMeterBench bench;
    const int level = bench.addParameter("Level", 3, 0, 1, 0);
    const int multi = bench.addParameter("Multi", 260, 0, 16, 0);
    QV_View_Meter& m = bench.make({0, 0, 103, 16});
    bench.bind(QV_View_Meter::kValuePort, level);
    bench.bind(QV_View_Meter::kMultiMeterPort, multi);
    // Marker k takes colour slot k + 2: the first shares the value colour, so it sits beyond the bar.
    bench.setRecord(multi, {230, 40, 160, 255, 255, 255, 255, 255}, 254);
    // The bar reaches 0.62 of the range. Of 254 divisions, 230 is about 0.91, past the end of the
    // bar, while 40 is about 0.16 and falls inside it.
    bench.engine.values[size_t(level)] = 0.62f;
    m.setColour(bench.colour(kSliderGround), QV_View_Meter::kBackgroundColour);
    m.setColour(bench.colour(kSliderBorder), QV_View_Meter::kBorderColour);
    m.setColour(bench.colour(0x3CB04AFFu), QV_View_Meter::kValueColour);
    // By the k + 2 rule, slots 3 and 4 colour markers 1 and 2.
    m.setColour(bench.colour(0xE0C030FFu), 3);
    m.setColour(bench.colour(0xE05030FFu), 4);
    // Both the level and the record were put directly into the engine's storage, so the meter must
    // poll them before it is painted.
    m.timer();
    expectControlGolden("sliders", "meter-markers", m);

    // The cells get a second bench, since parameters have to be added before make publishes the
    // modules. Only the surround port is bound here, so the image depends on the record alone and
    // not on a level.
    GoldenMeterBench vu;
    const int surround = vu.addParameter("Surround", 260, 0, 16, 0);
    QV_View_Meter& v = vu.make({0, 0, 103, 16});
    vu.bind(QV_View_Meter::kSurroundPort, surround);
    vu.setRecord(surround, {0xF3, 0xC8, 0x9A, 0x64, 0x3F, 0x1D, 0x80, 0x0F}, 0);
    ShadeGraphic cells(13, 8, 0x3CB04Au);
    v.setGraphic(&cells, QV_View_Meter::kValueGraphic);
    v.setColour(vu.colour(kSliderGround), QV_View_Meter::kBackgroundColour);
    v.timer();
    expectControlGolden("sliders", "meter-vu-cells", v);
    // The cell graphic is destroyed before the meter, so it is detached first.
    v.setGraphic(nullptr, QV_View_Meter::kValueGraphic);
}

}  // namespace

}  // namespace SlidersGoldenTests
