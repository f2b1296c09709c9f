/*
 * Lets tests drive the editor's timer, painting and messages without a window or a real engine.
 * The editor class overrides the calls that would reach out, and the overrides count calls or keep
 * arguments in public members for the test to read afterwards. A test may hook into the poll to
 * feed messages at that point of the tick, and the recording control can serve as the root whose
 * paint calls are checked.
 */
#pragma once
// A headless editor whose engine seams, draw context and alerts are recorded, over a root control that records
// the areas it is asked to paint.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "tests/QV_View/Interface/ViewManFixtures.h"

namespace EditorTickFixtures {

class RecordingContext : public QV_Context {
public:
    bool hasTarget() override { return false; }
    // Copies the rectangle at once, so rect must not be null.
    void finishRect(const QV_Rect* rect, bool) override { finished.push_back(*rect); }
    void beginDraw(void*) override { ++begins; }
    void endDraw(void*) override { ++ends; }
    std::vector<QV_Rect> finished;
    int begins = 0;
    int ends = 0;
};

class RecordingControl : public QV_ViewControl {
public:
    RecordingControl(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {}
    // Does not call the base class, so nothing is drawn and only the clip is kept.
    void paintInRect(QV_Context*, const QV_Rect& clip, bool, bool, bool) override { painted.push_back(clip); }
    void drawAsOverlay(QV_Context*) override { ++overlayPaints; }
    bool overlayNeedsRedraw(const QV_Rect&) override { return takesRect; }
    void overlayListChanged(QV_ViewControl**, void**, bool inserted, bool) override {
        changes.push_back(inserted);
    }
    void timer() override { ++timerCalls; }

    std::vector<QV_Rect> painted;
    std::vector<bool> changes;
    int overlayPaints = 0;
    int timerCalls = 0;
    bool takesRect = false;
};

class TickEditor : public ViewManFixtures::ProductViewMan {
public:
    explicit TickEditor(QV_View_Interface* engine) : ProductViewMan(engine) {}

    bool interfaceIsConnected() override { return connected; }
    void interfaceResync() override { ++resyncs; }
    void interfacePollComs() override {
        // Counted before the callback, so onPoll sees 1 during the first poll.
        ++polls;
        if (onPoll) onPoll(*this);
    }
    void interfaceEndOfTimerTick() override { ++endsOfTick; }
    void interfaceUpdateModulatorActivity(bool flag, int32_t argument) override {
        modulatorUpdates.push_back({flag, argument});
    }
    void stepPresetList(bool next) override { presetSteps.push_back(next); }
    // Null until a test fills context.
    QV_Context* getDrawContext() override { return context.get(); }
    // Returns at once with 0, so an alert never blocks the test.
    int runModalAlert(const AlertRequest& request) override {
        alerts.push_back(request);
        return 0;
    }
    void runPostedKey(int key, uint32_t modifiers) override { postedKeys.push_back({key, modifiers}); }

    // A root control of that size, owned by the editor.
    RecordingControl* makeRoot(float width, float height) {
        auto* root = new RecordingControl(this, {0.0f, 0.0f, width, height});
        addControlToTree(root, nullptr);
        return root;
    }
    std::vector<QV_Rect> dirtyRects() const {
        std::vector<QV_Rect> rects;
        // Slots covering less than one unit of area are skipped: 4 by 0.2 is 0.8 and left out, 4
        // by 0.25 is 1 and kept.
        for (int k = 0; k < kDirtyRectCount; ++k)
            if (getDirtyRects()[k].w * getDirtyRects()[k].h >= 1.0f) rects.push_back(getDirtyRects()[k]);
        return rects;
    }

    bool connected = true;
    int resyncs = 0;
    int polls = 0;
    int endsOfTick = 0;
    std::vector<std::pair<bool, int32_t>> modulatorUpdates;
    std::vector<bool> presetSteps;
    std::vector<AlertRequest> alerts;
    std::vector<std::pair<int, uint32_t>> postedKeys;
    std::function<void(TickEditor&)> onPoll;
    std::unique_ptr<RecordingContext> context;
};

// Compares the floats exactly, with no tolerance for rounding.
inline bool sameRect(const QV_Rect& a, const QV_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace EditorTickFixtures
