// Golden images of the knob (graphics, rotated pointer, matrix spot and ring at 40 % depth), the inactive knob,
// the rotary switch at its minimum and maximum and the step-recording knob while it records, at scale 1 and 2.
#include <gtest/gtest.h>

#include <memory>

#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Controls/Knobs/QV_View_KnobInt.h"
#include "QV_View/Controls/Knobs/QV_View_Rec_Knob.h"
#include "QV_View/Controls/Modulation/QV_View_ModAssigner.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "support/GoldenImage.h"
#include "tests/QV_View/Controls/Knobs/KnobFixture.h"

namespace KnobsGoldenTests {

namespace {

using KnobFixture::ValueShapeGraphic;

// An assigner with its two colour slots filled.
class KnobGoldenAssigner : public QV_View_ModAssigner {
public:
    // The two passed to initControl is the number of names in kSlots, and the setColour calls then
    // fill exactly slots 0 and 1. A third slot would need a name, a larger count and a colour of
    // its own. The colours are members, so they are already constructed when this body passes
    // their addresses.
    explicit KnobGoldenAssigner(QV_ControlHost* host) : QV_View_ModAssigner(host, {0, 0, 1, 1}) {
        static const SlotName kSlots[] = {"ModColour", "BeamHighlight"};
        initControl(0, 0, nullptr, 0, nullptr, 2, kSlots, 0, nullptr, false);
        setColour(&beam, 0);
        setColour(&highlight, 1);
    }
    QV_Colour beam{nullptr, "beam", 0xF08020FFu};
    QV_Colour highlight{nullptr, "highlight", 0xFFF0C0FFu};
};

// Parameters are added first, then open() runs, and the assigner comes last because it needs
// host.get(). Controls and graphics are added by the test afterwards.
struct KnobGoldenScene : KnobFixture::HostBench {
    KnobGoldenScene() {
        value = addParameter("Cut", 1, 0, 100, 50);
        depth = addParameter("Depth1", 1, -100, 100, 0, matrixModule);
        wave = addParameter("Wave", 0, 0, 4, 0);
        wave2 = addParameter("Wave2", 0, 0, 4, 0);
        recParam = addParameter("Step", 1, 0, 10, 0);
        open();
        assigner = std::make_unique<KnobGoldenAssigner>(host.get());
    }
    // The vector holds pointers, so the returned control stays at its address while later calls
    // make the vector grow. The position in controls follows the order of the calls, which the
    // test uses to find the second knob.
    template <typename Control>
    Control* add(const QV_Rect& bounds) {
        controls.push_back(std::make_unique<Control>(host.get(), bounds));
        controls.back()->setVisible(true, QV_ViewControl::kAllLayers, false);
        return static_cast<Control*>(controls.back().get());
    }
    ValueShapeGraphic* graphic(ValueShapeGraphic::Shape shape, uint32_t rgba) {
        graphics.push_back(std::make_unique<ValueShapeGraphic>("g", shape, rgba));
        return graphics.back().get();
    }
    // Draws in points on a bitmap of width * scale by height * scale pixels: 204 by 56 becomes 408
    // by 112 at scale 2, while the fill still covers 204 by 56. Each control is followed directly
    // by its own overlay, so where two overlap, the later one covers the earlier one's overlay.
    void expectGolden(const char* name, int width, int height) {
        for (int scale : {1, 2}) {
            QV_CG_Context bitmap(width * scale, height * scale);
            bitmap.setScale(float(scale), float(width * scale), float(height * scale));
            bitmap.setColour(0x303030FFu);
            bitmap.fillRect({0, 0, float(width), float(height)});
            for (const auto& control : controls) {
                control->draw(&bitmap);
                control->drawOverlay(&bitmap);
            }
            EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "knobs", name, scale)) << name << " @" << scale << "x";
        }
    }
    int value = 0, depth = 0, wave = 0, wave2 = 0, recParam = 0;
    // Members are destroyed in reverse order, so the controls go before the graphics and the
    // assigner they were given pointers to. Keep controls declared last.
    std::unique_ptr<KnobGoldenAssigner> assigner;
    std::vector<std::unique_ptr<ValueShapeGraphic>> graphics;
    std::vector<std::unique_ptr<QV_ViewControl>> controls;
};

TEST(KnobsGolden, KnobsSwitchesAndRecordingKnob) {
    KnobGoldenScene scene;
    // Both knobs sit on the same value and depth parameter and get the same four graphics, so the
    // active port set below is what tells their pictures apart.
    for (float x : {4.0f, 56.0f}) {
        auto* knob = scene.add<QV_View_Knob>({x, 4, 48, 48});
        knob->connectParameterPort(0, scene.parameter(scene.value));
        knob->setGraphic(scene.graphic(ValueShapeGraphic::Disc, 0x5A6A7AFFu), QV_View_Knob::kBackground);
        knob->setGraphic(scene.graphic(ValueShapeGraphic::Bar, 0x40C0F0FFu), QV_View_Knob::kForeground);
        knob->setGraphic(scene.graphic(ValueShapeGraphic::Square, 0xFFFFFFFFu), QV_View_Knob::kPointer);
        knob->setGraphic(scene.graphic(ValueShapeGraphic::Disc, 0x404040FFu), QV_View_Knob::kInactiveForeground);
        knob->receiveMessage(scene.assigner.get(), QV_ControlMessage::kModulationLink, scene.value,
                             scene.parameter(scene.depth));
    }
    // The depth goes straight into the engine's value table, before the value 30 is sent to the
    // knobs. On the range -100 to 100 it stands for the 40 % of the ring.
    scene.engine.values[size_t(scene.depth)] = 40;
    scene.engineValue(scene.value, 30);
    const float off = 0;
    // Index 1 is the knob at x 56, the second one added. The port takes its value by address, and
    // 0 makes the knob inactive.
    static_cast<QV_View_Knob*>(scene.controls[1].get())->setParameterValue(QV_View_Knob::kActivePort, &off);

    for (float x : {108.0f, 140.0f}) {
        auto* rotary = scene.add<QV_View_KnobInt>({x, 14, 28, 28});
        // Each switch has its own parameter, since one must show the minimum and the other the
        // maximum in the same picture.
        rotary->connectParameterPort(0, scene.parameter(x < 120 ? scene.wave : scene.wave2));
        rotary->setGraphic(scene.graphic(ValueShapeGraphic::Disc, 0x6A5A4AFFu), 0);
        rotary->setGraphic(scene.graphic(ValueShapeGraphic::Bar, 0xF0C040FFu), 1);
        // With 10 and 90 the switch uses frames from 0.1 to 0.9 of the graphic, so neither end
        // falls on the graphic's first or last frame.
        rotary->setProperty("angleValue1", 0, "10");
        rotary->setProperty("angleValueN", 0, "90");
    }
    scene.engineValue(scene.wave, 0);
    scene.engineValue(scene.wave2, 4);

    auto* rec = scene.add<QV_View_Rec_Knob>({172, 14, 28, 28});
    rec->connectParameterPort(2, scene.parameter(scene.recParam));
    rec->setGraphic(scene.graphic(ValueShapeGraphic::Disc, 0x7A4A4AFFu), 0);
    rec->setGraphic(scene.graphic(ValueShapeGraphic::Bar, 0xF04040FFu), 1);
    rec->mouseDown({186, 28}, 8);
    // The pointer moves up from y 28 to 16, and no mouseUp follows: the knob must still be held
    // when it is drawn, or the picture would not show it recording.
    rec->mouseDrag({186, 16}, 0);

    // The size is the controls' extent plus a margin of 4: 172 + 28 + 4 = 204 across and 4 + 48 +
    // 4 = 56 down.
    scene.expectGolden("knobs", 204, 56);
}

}  // namespace

}  // namespace KnobsGoldenTests
