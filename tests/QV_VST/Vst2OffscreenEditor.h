#pragma once
// The product's own editor in a VST 2 host that gives it no window: the product skin, the editor offscreen on a
// fake clock that the host's idle calls advance, and presses delivered as the window system delivers them. The
// fixtures of the whole-product editor tests derive from it and open the editor when they are ready.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "EditorHarness/SkinRoot.h"
#include "Platform/AppKit/InputEvent.h"
#include "Platform/AppKit/PopupMenu.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "QV_VST/common/QV_VST_Editor.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "Vst2TestSupport.h"

struct Vst2OffscreenEditor : ::testing::Test {
    using RunLoop = Platform::CoreFoundation::RunLoop;
    Vst2OffscreenEditor() : loop([this] { return now; }), current(loop) {}

    // The instance, once the product skin it shows is in place; its editor is not open yet.
    void SetUp() override {
        QV_PluginDefinitions::clear();
        QV_PluginDefinitions::add(Pindra3_Statics::definition());
        {
            Vst2Instance describing;
            std::string error;
            skin = EditorHarness::SkinRoot::make(PINDRA3_PRODUCT_SKIN_DIR, *describing.engine().getPluginInfo(),
                                                 error);
            ASSERT_TRUE(skin) << error;
        }
        instance = std::make_unique<Vst2Instance>();
        Platform::AppKit::headlessMenuChooser().clear();
    }
    void TearDown() override {
        if (instance) instance->host.closeEditor(instance->effect);
        instance.reset();
        Platform::AppKit::headlessMenuChooser().clear();
    }

    // The host opens the editor without a window, and idles it for half a second.
    bool openEditor() {
        if (!instance->host.openEditor(instance->effect, 0)) return false;
        idleFrames(30);
        return true;
    }
    QV_VST_Editor& editor() { return *static_cast<QV_VST_Editor*>(instance->plugin().getEditor()); }
    QV_ViewControl* root() { return editor().getViewMan()->getRootViewControl(); }
    QV_ViewControl* named(const char* name) {
        return root() ? dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root(), name)) : nullptr;
    }
    // The host's idle calls at 60 Hz, each a frame later on the editor's clock.
    void idleFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            now += std::chrono::microseconds(16667);
            instance->host.idleEditor(instance->effect);
        }
    }
    // A press and release of the button at a point of the editor, where the window shows it at the editor's size,
    // well apart in time from the last.
    void click(float x, float y, int button = 1) {
        QV_ViewMan& viewMan = *editor().getViewMan();
        const vecT<float> shown = viewMan.localToGlobal(vecT<float>{x, y} * viewMan.getGUIScale());
        eventTime += 1.0;
        for (Platform::AppKit::EventKind kind :
             {Platform::AppKit::EventKind::ButtonPress, Platform::AppKit::EventKind::ButtonRelease}) {
            Platform::AppKit::InputEvent event;
            event.kind = kind;
            event.x = shown.x;
            event.y = shown.y;
            event.button = button;
            event.time = eventTime;
            editor().getView()->handleEvent(event);
        }
        idleFrames(3);
    }
    // The same at the middle of the control.
    void clickOn(QV_ViewControl& control, int button = 1) {
        const QV_Rect& r = control.getBounds();
        click(std::floor(r.x + r.w / 2), std::floor(r.y + r.h / 2), button);
    }

    RunLoop::TimePoint now{};
    RunLoop loop;
    Platform::CoreFoundation::ScopedCurrentRunLoop current;
    std::unique_ptr<EditorHarness::SkinRoot> skin;
    std::unique_ptr<Vst2Instance> instance;
    double eventTime = 0.0;
};
