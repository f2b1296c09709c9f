#pragma once
// A Linux editor with no window system: an offscreen window owned by the native view, the Linux view manager over
// a fake engine (owned by the view), a run loop on a fake clock, and a view manager that records what the native
// view hands it.
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "Platform/AppKit/OffscreenWindow.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "tests/QV_View/ViewMan/EditorTickFixtures.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "tests/QV_View/Interface/ViewManFixtures.h"

namespace LinuxEditorRig {

class RecordingLinuxViewMan : public QV_Linux_ViewMan {
public:
    struct Press {
        vecT<float> point;
        uint32_t modifiers;
    };
    struct Wheel {
        float dx, dy;
        uint32_t modifiers;
    };
    struct Key {
        uint32_t code, modifiers;
    };

    using QV_Linux_ViewMan::QV_Linux_ViewMan;

    // The editor's own press handling (key window, text input) runs unless a test records presses only.
    bool handleMouseDown(vecT<float>* point, uint32_t modifiers) override {
        presses.push_back({*point, modifiers});
        if (passPresses) return QV_Linux_ViewMan::handleMouseDown(point, modifiers);
        return acceptPresses;
    }
    void handleMouseDrag(vecT<float>* point) override { drags.push_back(*point); }
    void handleMouseUp(vecT<float>*) override { ++releases; }
    void handleMouseWheel(vecT<float>*, uint32_t modifiers, float dx, float dy, int32_t) override {
        wheels.push_back({dx, dy, modifiers});
    }
    bool handleKeyEvent(uint32_t code, uint32_t modifiers) override {
        keys.push_back({code, modifiers});
        if (passKeys) return QV_Linux_ViewMan::handleKeyEvent(code, modifiers);
        return true;
    }
    bool wantsDoubleClick(vecT<float>*, uint32_t) override { return true; }
    void handleDoubleClick(vecT<float>*, uint32_t) override { ++doubleClicks; }
    void onTimer() override {
        ++ticks;
        QV_Linux_ViewMan::onTimer();
    }

    bool acceptPresses = true;
    bool passPresses = false;
    // The editor's own key handling (modifier latches, focused control) runs unless a test records keys only.
    bool passKeys = false;
    std::vector<Press> presses;
    std::vector<vecT<float>> drags;
    int releases = 0;
    std::vector<Wheel> wheels;
    std::vector<Key> keys;
    int doubleClicks = 0;
    int ticks = 0;
};

class Rig {
public:
    using Clock = Platform::CoreFoundation::RunLoop::Clock;

    explicit Rig(double width = 400.0, double height = 300.0, double refreshRate = 60.0)
        : view(makeWindow(width, height, refreshRate)) {
        host = new RecordingLinuxViewMan(&engine, 0, &view, view.getWindow(), &loop);
        view.setViewMan(host, true);
        QV_ProcessDescription description{};
        std::strcpy(description.manufacturer, "vost");
        std::strcpy(description.main, "Pindra3");
        std::strcpy(description.sub, "Pindra3");
        host->setProcessDescription(&description);
        QV_Linux_ViewMan::resetUpdateStrategy();
    }

    // A root control over the whole window, owned by the editor.
    EditorTickFixtures::RecordingControl* makeRoot() {
        const Platform::CoreGraphics::Size size = window->size();
        auto* root = new EditorTickFixtures::RecordingControl(host, {0.0f, 0.0f, float(size.width),
                                                                        float(size.height)});
        host->addControlToTree(root, nullptr);
        return root;
    }
    // "SMOOTH": the native view collects update rectangles; "ECO": each goes to the window system at once.
    void useStrategy(const char* word) {
        host->setPreferenceValue("AllViews", "Cocoa View Updates", word, 0, 1, false);
        QV_Linux_ViewMan::resetUpdateStrategy();
    }
    void advance(double seconds) {
        now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        loop.pump();
    }

    Clock::time_point now{};
    Platform::CoreFoundation::RunLoop loop{[this] { return now; }};
    ViewManFixtures::FakeEngineInterface engine;
    Platform::AppKit::OffscreenWindow* window = nullptr;
    QV_LinuxView view;
    RecordingLinuxViewMan* host = nullptr;

private:
    std::unique_ptr<Platform::AppKit::NativeWindow> makeWindow(double width, double height, double refreshRate) {
        auto made = std::make_unique<Platform::AppKit::OffscreenWindow>(Platform::CoreGraphics::Size{width, height},
                                                                        1.0);
        made->setRefreshRate(refreshRate);
        window = made.get();
        return made;
    }
};

}  // namespace LinuxEditorRig
