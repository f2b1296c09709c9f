// A knob of the product's editor turned as a user turns it: the pointer goes to the knob, the button goes down, the
// mouse moves 40 pixels up in four steps and the button comes up; then 40 pixels down in one step. The knob hides
// the pointer while it turns and puts it back where the drag began after every move, so each move of the mouse
// counts from there. The knob and the engine's parameter follow the 40 pixels whatever the steps, and the way
// down brings both back to where they started: in the viewer's X11 window (the test's own X server) and through
// the harness's event script, whose points are where the hand takes the mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Platform/AppKit/NativeWindow.h"
#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "product_editor/ProductEditorRig.h"
#include "support/XvfbDisplay.h"

// Brings Xlib, whose macros would rename the project's own names: it comes last.
#include "product_editor/X11Pointer.h"

namespace KnobX11Tests {

namespace {

using namespace ProductEditor;

// The oscillator's pitch knob on show in an opened editor.
QV_ViewControl* pitchKnob(EditorHarness::Harness& harness) {
    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(harness, "PageTabs"));
    if (!tabs || !tabs->selectLayerByName("OSC")) return nullptr;
    harness.tick(2);
    return controlNamed(harness, "OscPitch");
}

// One gesture: the button down at the knob, the moves (in window pixels, negative up), the button up.
struct Gesture {
    const char* name;
    int moves[4];
    int count;
};
constexpr Gesture kUpInFourSteps{"40 up in four steps", {-10, -10, -10, -10}, 4};
constexpr Gesture kDownInOneStep{"40 down in one step", {40}, 1};

// Turns the knob up and down again through `turn` and checks what the knob and the engine show after each.
void upAndDownAgain(EditorHarness::Harness& harness, QV_ViewControl& knob,
                    const std::function<void(const Gesture&)>& turn) {
    const float start = knob.getValue(0);
    ASSERT_EQ(harness.parameterValue("OSC1:Pitch"), start);
    turn(kUpInFourSteps);
    const float up = knob.getValue(0);
    EXPECT_GT(up, start) << "the knob did not turn up";
    EXPECT_LT(up, 48.0f) << "40 pixels took the knob to its top";
    EXPECT_EQ(harness.parameterValue("OSC1:Pitch"), up) << "the engine has another value";
    turn(kDownInOneStep);
    EXPECT_EQ(knob.getValue(0), start) << "40 pixels down did not undo 40 pixels up";
    EXPECT_EQ(harness.parameterValue("OSC1:Pitch"), start) << "the engine has another value";
}

TEST(ProductEditorKnobUnderX11, AKnobTurnsWithTheMouseInTheViewersWindow) {
    VOXARUM_START_XVFB(xvfb);
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE("GUI scale " + std::to_string(scale));
        EditorHarness::HarnessOptions options = productOptions();
        options.x11 = true;
        options.scale = scale;
        OpenedEditor opened = openProductEditor(options);
        ASSERT_TRUE(opened.harness) << opened.error;
        EditorHarness::Harness& harness = *opened.harness;
        QV_ViewControl* knob = pitchKnob(harness);
        ASSERT_NE(knob, nullptr);
        ASSERT_NE(harness.window(), nullptr);
        Display* display = XOpenDisplay(xvfb.name().c_str());
        ASSERT_NE(display, nullptr);
        X11Pointer pointer{display, Window(harness.window()->handle())};
        const auto pump = [&harness] {
            harness.pumpWindow();
            harness.tick();
        };
        const QV_Rect b = knob->getBounds();
        const int x = int(std::lround((b.x + b.w / 2) * scale)), y = int(std::lround((b.y + b.h / 2) * scale));
        upAndDownAgain(harness, *knob, [&](const Gesture& gesture) {
            SCOPED_TRACE(gesture.name);
            pointer.moveTo(x, y);
            pump();
            pointer.press(x, y);
            pump();
            for (int i = 0; i < gesture.count; ++i) {
                pointer.moveBy(0, int(std::lround(gesture.moves[i] * scale)));
                pump();
            }
            pointer.release(x, y);
            pump();
        });
        XCloseDisplay(display);
    }
}

TEST(ProductEditorKnobUnderX11, AKnobTurnsWithTheHarnessEventScript) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    QV_ViewControl* knob = pitchKnob(harness);
    ASSERT_NE(knob, nullptr);
    const QV_Rect b = knob->getBounds();
    const int x = int(b.x + b.w / 2), y = int(b.y + b.h / 2);
    upAndDownAgain(harness, *knob, [&](const Gesture& gesture) {
        SCOPED_TRACE(gesture.name);
        std::string script = "press " + std::to_string(x) + " " + std::to_string(y) + "\n";
        int at = y;
        for (int i = 0; i < gesture.count; ++i) {
            at += gesture.moves[i];
            script += "drag " + std::to_string(x) + " " + std::to_string(at) + "\n";
        }
        script += "release " + std::to_string(x) + " " + std::to_string(at) + "\ntick 2\n";
        EXPECT_EQ(harness.run(script), "");
    });
}

}  // namespace

}  // namespace KnobX11Tests
