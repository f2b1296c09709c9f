// The timer tick, the invalidation store, the redraw pass around an excluded region and the overlay list.
#include <gtest/gtest.h>

#include <chrono>

#include "QV_View/Controls/Base/QV_Animation.h"

#include "tests/QV_View/ViewMan/EditorTickFixtures.h"
#include "QV_Files/EditorServices/QV_TimerClient.h"
#include "support/LogCapture.h"

namespace EditorTickTests {

using namespace EditorTickFixtures;
// Another test's header holds a recording context of its own at global scope.
using EditorTickFixtures::RecordingContext;

namespace {

// Counts its ticks and answers with `keep`. `onTick` runs before the answer is read, so a test can
// change the client list, or `keep` itself, from inside a pass.
class TickCountingClient : public QV_TimerClient {
public:
    bool timerTick() override {
        ++ticks;
        if (onTick) onTick();
        return keep;
    }
    int ticks = 0;
    bool keep = true;
    std::function<void()> onTick;
};

// The engine is declared before the editor because the editor is built on its address; members go
// in reverse order, so the engine also outlives the editor.
struct EditorTick : ::testing::Test {
    ViewManFixtures::FakeEngineInterface engine;
    TickEditor editor{&engine};
};

}  // namespace

TEST_F(EditorTick, ANotConnectedInterfaceStopsTheTickBeforeAnything) {
    editor.addPendingPresetSteps(3);
    editor.requestInterfaceResync();
    editor.connected = false;
    editor.onTimer();
    // All three steps are still queued, so the refused tick took none. The first connected tick
    // below then leaves 2, which shows that the work was only put off and not lost.
    EXPECT_EQ(editor.getPendingPresetSteps(), 3);
    EXPECT_EQ(editor.resyncs, 0);
    EXPECT_EQ(editor.polls, 0);
    EXPECT_TRUE(editor.presetSteps.empty());
    EXPECT_EQ(editor.endsOfTick, 0);

    editor.connected = true;
    editor.onTimer();
    EXPECT_EQ(editor.resyncs, 1);
    EXPECT_EQ(editor.polls, 1);
    EXPECT_EQ(editor.endsOfTick, 1);
    EXPECT_EQ(editor.getPendingPresetSteps(), 2);
    ASSERT_EQ(editor.modulatorUpdates.size(), 1u);
    // The tick that made the one modulator update also leaves the request cleared, so an update is
    // not repeated for an old request.
    EXPECT_FALSE(editor.isModulatorActivityRequested());
}

TEST_F(EditorTick, PendingPresetStepsTakeOneStepPerTickInEitherDirection) {
    editor.addPendingPresetSteps(100);
    for (int i = 0; i < 100; ++i) editor.onTimer();
    EXPECT_EQ(editor.getPendingPresetSteps(), 0);
    // Each queued step gives one entry, true for forwards. The 101st tick finds the count at 0 and
    // must add nothing, so the size stays at 100.
    EXPECT_EQ(editor.presetSteps, std::vector<bool>(100, true));
    editor.onTimer();
    EXPECT_EQ(editor.presetSteps.size(), 100u);

    // A negative count steps backwards and is used up towards 0: two ticks add two false entries,
    // 100 + 2 = 102.
    editor.addPendingPresetSteps(-2);
    editor.onTimer();
    editor.onTimer();
    EXPECT_EQ(editor.presetSteps.back(), false);
    EXPECT_EQ(editor.presetSteps.size(), 102u);
}

TEST_F(EditorTick, TimerClientsAreKeptOnceDroppedWhenTheyAnswerFalseAndMayRemoveOthersDuringThePass) {
    TickCountingClient quitting, remover, removed;
    quitting.keep = false;
    remover.onTick = [&] { editor.removeTimerClient(&removed); };
    // `remover` is passed twice on purpose. After two passes it must have 2 ticks; a list that
    // kept the duplicate would have given it 4.
    for (QV_TimerClient* client : {static_cast<QV_TimerClient*>(&quitting), static_cast<QV_TimerClient*>(&remover),
                                   static_cast<QV_TimerClient*>(&removed), static_cast<QV_TimerClient*>(&remover)})
        editor.addTimerClient(client);
    editor.onTimer();
    editor.onTimer();
    EXPECT_EQ(quitting.ticks, 1);
    EXPECT_EQ(remover.ticks, 2);
    // Either count is allowed: 1 if this client had its turn before `remover` in the first pass, 0
    // if it was taken out first. The second pass must not reach it, so 2 would be wrong.
    EXPECT_LE(removed.ticks, 1);
    EXPECT_FALSE(editor.hasTimerClient(&removed));
    EXPECT_FALSE(editor.hasTimerClient(&quitting));
}

TEST_F(EditorTick, AClientDeletedEarlierInThePassIsNotCalled) {
    // Clients leave the list from their destructors, as the preset lists do; one client's tick may delete another.
    struct SelfRemovingClient final : TickCountingClient {
        // Joining in the constructor and leaving in the destructor keeps the list free of dangling
        // pointers, provided that the host outlives the client.
        explicit SelfRemovingClient(QV_ViewMan& host) : host(host) { host.addTimerClient(this); }
        ~SelfRemovingClient() { host.removeTimerClient(this); }
        QV_ViewMan& host;
    };
    TickCountingClient deleter, last;
    editor.addTimerClient(&deleter);
    auto* doomed = new SelfRemovingClient(editor);
    // The doomed client is added between the deleter and `last`, so the list changes in the middle
    // of a pass. `last` must still get exactly one tick, neither skipped nor called twice.
    editor.addTimerClient(&last);
    deleter.onTick = [&] {
        delete doomed;
        // Cleared so that a further call of this lambda would delete null, which does nothing, and
        // so that the check below can tell that the deletion took place.
        doomed = nullptr;
    };
    editor.onTimer();
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(last.ticks, 1);
    EXPECT_TRUE(editor.hasTimerClient(&deleter));
    EXPECT_TRUE(editor.hasTimerClient(&last));
}

TEST_F(EditorTick, TheTimerChainRunsItsFlaggedControlsOutOfEditModeAfterARebuild) {
    RecordingControl* root = editor.makeRoot(400, 300);
    auto* ticking = new RecordingControl(&editor, {10, 10, 20, 20});
    auto* editing = new RecordingControl(&editor, {40, 10, 20, 20});
    root->addControl(ticking, QV_ViewControl::kAllLayers, false);
    root->addControl(editing, QV_ViewControl::kAllLayers, false);
    root->setVisible(true, QV_ViewControl::kAllLayers, false);
    ticking->setEditable(false);  // controls start in edit mode until the editor leaves it
    ticking->setTimerEnabled(true);
    editing->setTimerEnabled(true);
    editor.onTimer();
    editor.onTimer();
    // Both controls are visible and have their timers enabled; they differ only in edit mode. Two
    // ticks therefore give 2 calls to one and none to the other.
    EXPECT_EQ(ticking->timerCalls, 2);
    EXPECT_EQ(editing->timerCalls, 0);
}

// A control whose timer says when it is due next, recording the ticks it ran on.
class ScheduledControl : public RecordingControl {
public:
    // The control keeps a reference to the test's tick counter, not a copy. The test has to
    // advance that same variable, and it must exist whenever the timer runs.
    ScheduledControl(QV_ControlHost* host, const QV_Rect& bounds, const int& tick)
        : RecordingControl(host, bounds), tick_(tick) {}
    void timer() override {
        // Recorded before the plan runs, so a tick on which the control puts itself to sleep still
        // counts as one it ran on.
        ranAt.push_back(tick_);
        if (plan) plan(*this);
    }
    std::function<void(ScheduledControl&)> plan;
    std::vector<int> ranAt;

private:
    const int& tick_;
};

// Each control of the chain runs on the ticks it is due: one that says nothing on every tick, one asleep until
// something wakes it, the chain is rebuilt or it shows again, one due in n ticks n ticks on; a control woken or
// put to sleep by another one's timer is due from the next tick on, and one put to sleep later in the same tick
// does not run.
TEST_F(EditorTick, EachTimerOfTheChainRunsOnlyOnTheTicksItIsDue) {
    using Control = ScheduledControl;
    // `plan` runs inside the control's timer and `between` after the whole tick has returned.
    // Either may be null: a null plan leaves the control silent about when it is due, and a null
    // `between` leaves the run undisturbed.
    struct Case {
        const char* name;
        std::function<void(Control&)> plan;
        // After the tick of that number, outside the run.
        std::function<void(TickEditor&, Control&, int)> between;
        std::vector<int> ranAt;
    };
    const auto sleep = [](Control& c) { c.sleepTimer(); };
    // The expected ticks follow from the last run. Due in 3: it runs on 1, then 1 + 3 = 4, and 7
    // lies past the six ticks. Due in 5 and woken after tick 2: it would have been due on 6, runs
    // on 3 instead, and its next turn, 3 + 5 = 8, is again out of range.
    const std::vector<Case> cases = {
        {"silent", nullptr, nullptr, {1, 2, 3, 4, 5, 6}},
        {"asleep", sleep, nullptr, {1}},
        {"due in 3", [](Control& c) { c.timerDueIn(3); }, nullptr, {1, 4}},
        {"asleep, woken after tick 3", sleep, [](TickEditor&, Control& c, int t) { if (t == 3) c.wakeTimer(); },
         {1, 4}},
        {"due in 5, woken after tick 2", [](Control& c) { c.timerDueIn(5); },
         [](TickEditor&, Control& c, int t) { if (t == 2) c.wakeTimer(); }, {1, 3}},
        {"asleep, chain rebuilt after tick 4", sleep,
         [](TickEditor& e, Control&, int t) { if (t == 4) e.scheduleTimerChainUpdate(); }, {1, 5}},
        {"asleep while hidden: hidden after tick 1, shown after tick 3",
         [](Control& c) { if (!c.isVisible()) c.sleepTimer(); },
         [](TickEditor&, Control& c, int t) {
             // Hides after tick 1 and shows after tick 3. Hiding alone does not stop the timer: it
             // runs on tick 2, finds itself hidden and goes to sleep, misses tick 3, and showing
             // wakes it for tick 4.
             if (t == 1 || t == 3) c.setVisible(t == 3, QV_ViewControl::kAllLayers, false);
         },
         {1, 2, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has an engine and editor of its own, hiding the fixture's, so that no chain or
        // due tick carries over from the case before.
        ViewManFixtures::FakeEngineInterface engine;
        TickEditor editor{&engine};
        int tick = 0;
        RecordingControl* root = editor.makeRoot(400, 300);
        auto* control = new Control(&editor, {10, 10, 20, 20}, tick);
        root->addControl(control, QV_ViewControl::kAllLayers, false);
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        control->setEditable(false);
        control->setTimerEnabled(true);
        control->plan = c.plan;
        // The loop advances the outer `tick` instead of declaring its own, because the control
        // reads that variable through its reference.
        for (tick = 1; tick <= 6; ++tick) {
            editor.onTimer();
            if (c.between) c.between(editor, *control, tick);
        }
        EXPECT_EQ(control->ranAt, c.ranAt);
    }

    int tick = 0;
    RecordingControl* root = editor.makeRoot(400, 300);
    auto* waker = new Control(&editor, {10, 10, 20, 20}, tick);
    auto* sleeper = new Control(&editor, {40, 10, 20, 20}, tick);
    auto* early = new Control(&editor, {70, 10, 20, 20}, tick);
    // The order of this list matters: it gives the chain order that the expectations below depend
    // on.
    for (Control* control : {early, waker, sleeper}) {
        root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setEditable(false);
        control->setTimerEnabled(true);
    }
    root->setVisible(true, QV_ViewControl::kAllLayers, false);
    // `early` comes first in the chain, then `waker`, then `sleeper`.
    early->plan = sleep;
    // On tick 2 `early` has already had its turn, so waking it takes effect on tick 3, where its
    // plan puts it back to sleep. On tick 4 `sleeper` is still to come, so it loses that very tick
    // and its last run is 3.
    waker->plan = [&](Control&) {
        if (tick == 2) early->wakeTimer();
        if (tick == 4) sleeper->sleepTimer();
    };
    for (tick = 1; tick <= 6; ++tick) editor.onTimer();
    EXPECT_EQ(early->ranAt, (std::vector<int>{1, 3}));
    EXPECT_EQ(waker->ranAt, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sleeper->ranAt, (std::vector<int>{1, 2, 3}));
}

TEST_F(EditorTick, InvalidationMergesIntoEightSlotsWithinTheRoot) {
    editor.makeRoot(1000, 1000);
    const QV_Rect whole{0, 0, 1000, 1000};
    struct Case {
        const char* name;
        std::vector<QV_Rect> invalidated;
        std::vector<QV_Rect> slots;
    };
    // Slots are compared in order. Clipping {950, 980, 100, 100} to the 1000 by 1000 root leaves
    // 50 by 20. The rectangle at y 999.5 keeps only half a pixel of height inside the root, so it
    // is dropped as too thin. The two strips of 100 by 10 share an edge, so their union covers no
    // area that was not already dirty.
    const Case cases[] = {
        {"inside a slot", {{100, 100, 50, 50}, {110, 110, 10, 10}}, {{100, 100, 50, 50}}},
        {"outside or thin", {{1200, 10, 50, 50}, {10, 10, 0.5f, 40}, {10, 999.5f, 40, 50}}, {}},
        {"clipped to the root", {{950, 980, 100, 100}}, {{950, 980, 50, 20}}},
        {"cheap union", {{0, 0, 100, 10}, {0, 10, 100, 10}}, {{0, 0, 100, 20}}},
        {"whole view collapses", {{0, 0, 10, 10}, {500, 500, 10, 10}, {900, 0, 10, 10}, {0, 0, 1000, 1000}}, {whole}},
    };
    for (const Case& c : cases) {
        // A new editor for each case, since a slot left over from an earlier one would merge with
        // the next rectangles.
        TickEditor fresh(&engine);
        fresh.makeRoot(1000, 1000);
        for (const QV_Rect& r : c.invalidated) fresh.invalidateRect(r);
        const std::vector<QV_Rect> slots = fresh.dirtyRects();
        // Stops the test on a different count, because the loop below indexes both lists by the
        // same number.
        ASSERT_EQ(slots.size(), c.slots.size()) << c.name;
        for (size_t i = 0; i < slots.size(); ++i) EXPECT_TRUE(sameRect(slots[i], c.slots[i])) << c.name;
    }

    // Nine far-apart squares: the ninth merges into the slot that grows least.
    for (int i = 0; i < 9; ++i) editor.invalidateRect({float(i % 3) * 400, float(i / 3) * 400, 10, 10});
    const std::vector<QV_Rect> slots = editor.dirtyRects();
    EXPECT_EQ(slots.size(), 8u);
    float covered = 0;
    for (const QV_Rect& r : slots) covered += r.w * r.h;
    // The squares stand 400 apart. Joining the ninth to a direct neighbour gives a slot of 410 by
    // 10, so the total is about 4,800. The limit is half of the root's area, which a merge into a
    // distant slot or the whole view would break or come far closer to.
    EXPECT_LT(covered, 500000.0f);
}

TEST_F(EditorTick, AnExclusionInTheMiddlePaintsFourBandsAndNeverTheExcludedArea) {
    RecordingControl* root = editor.makeRoot(300, 300);
    // The editor owns the context; the redraw pass paints into it during the tick.
    editor.context = std::make_unique<RecordingContext>();
    const QV_Rect excluded{100, 100, 100, 100};
    editor.setExclusionRect(&excluded);
    editor.invalidateView();
    editor.onTimer();
    // The upper and lower bands take the full width, and the side bands only the height of the
    // excluded square, so no pixel is painted twice: 2 x 30,000 + 2 x 10,000 = 90,000 - 10,000.
    // The order counts too, as the bands are compared by index.
    const QV_Rect bands[] = {{0, 0, 300, 100}, {0, 200, 300, 100}, {0, 100, 100, 100}, {200, 100, 100, 100}};
    ASSERT_EQ(root->painted.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(sameRect(root->painted[i], bands[i])) << i;
    // The pass empties the store, so the next tick does not paint the same area again.
    EXPECT_TRUE(editor.dirtyRects().empty());

    // Without the exclusion a rectangle is snapped outwards to whole pixels, one more on each side.
    root->painted.clear();
    editor.setExclusionRect(nullptr);
    editor.invalidateRect({10.5f, 20.25f, 30, 40});
    editor.onTimer();
    ASSERT_EQ(root->painted.size(), 1u);
    // Left 10.5 goes down to 10, then 9; top 20.25 to 20, then 19. Right 40.5 goes up to 41, then
    // 42; bottom 60.25 to 61, then 62. That makes 42 - 9 = 33 wide and 62 - 19 = 43 high.
    EXPECT_TRUE(sameRect(root->painted[0], {9, 19, 33, 43}));
}

TEST_F(EditorTick, AFullOverlayListRefusesALowerOverlayAndHidingCountsUpAndDown) {
    RecordingControl* root = editor.makeRoot(300, 300);
    std::vector<RecordingControl*> overlays;
    for (int i = 0; i < QV_ViewMan::kMaxOverlays; ++i) {
        overlays.push_back(new RecordingControl(&editor, {0, 0, 10, 10}));
        // The draw layer is set before the overlay is added, because the place in the list, and
        // who gives way when it is full, depend on it.
        overlays.back()->setDrawLayer(5);
        root->addControl(overlays.back(), QV_ViewControl::kAllLayers, false);
        editor.addOverlay(overlays.back(), true, false);
    }
    auto* refused = new RecordingControl(&editor, {0, 0, 10, 10});
    refused->setDrawLayer(5);
    root->addControl(refused, QV_ViewControl::kAllLayers, false);
    editor.addOverlay(refused, true, false);
    // With the list full, a newcomer of the same layer as the others gets no place, and it is not
    // told of any change either.
    EXPECT_EQ(editor.findOverlay(refused), -1);
    EXPECT_TRUE(refused->changes.empty());

    auto* below = new RecordingControl(&editor, {0, 0, 10, 10});
    below->setDrawLayer(1);
    root->addControl(below, QV_ViewControl::kAllLayers, false);
    editor.addOverlay(below, true, false);
    // Layer 1 sorts before the layer 5 overlays, so this one enters at index 0 even though the
    // list is full, and the last entry drops out to make room.
    EXPECT_EQ(editor.findOverlay(below), 0);
    EXPECT_EQ(editor.findOverlay(overlays.back()), -1);
    EXPECT_EQ(below->changes, std::vector<bool>{true});

    below->takesRect = true;
    EXPECT_TRUE(editor.overlaysCoverRect({0, 0, 5, 5}));
    editor.context = std::make_unique<RecordingContext>();
    editor.hideOverlays(true);
    // Taken after the first hide, which may itself repaint. The count then goes to 2 and back to
    // 1; the overlays stay hidden throughout, so nothing may be painted.
    const size_t paintsAfterHiding = root->painted.size();
    editor.hideOverlays(true);
    editor.hideOverlays(false);
    EXPECT_FALSE(editor.overlaysCoverRect({0, 0, 5, 5}));
    EXPECT_EQ(root->painted.size(), paintsAfterHiding);
    editor.hideOverlays(false);
    EXPECT_TRUE(editor.overlaysCoverRect({0, 0, 5, 5}));
    // Only the step from 1 to 0 shows the overlays again. The repaint may reach the root or the
    // overlay itself, so both counters are added up.
    EXPECT_GT(root->painted.size() + size_t(below->overlayPaints), paintsAfterHiding);
    // One call more than there were hides: the count stays at 0 instead of going negative, which
    // would swallow the next hide.
    editor.hideOverlays(false);
    EXPECT_EQ(editor.getOverlaysHiddenCount(), 0);

    // A deleted overlay leaves the list.
    EXPECT_TRUE(editor.removeOverlay(below));
    EXPECT_FALSE(editor.removeOverlay(below));
}

TEST_F(EditorTick, EachTickMovesTheAnimationsOnByTheManagersClockThenCompletesThem) {
    RecordingControl* root = editor.makeRoot(100, 100);
    QV::Animation::Manager* animations = editor.getAnimationManager();
    ASSERT_NE(animations, nullptr);
    int64_t nowMs = 1000;
    // The clock reads `nowMs` by reference, so time moves only where the test adds to it, and the
    // values below are exact.
    animations->setNow([&nowMs] { return QV::Animation::Clock::time_point(std::chrono::milliseconds(nowMs)); });
    std::vector<float> applied;
    int completions = 0;
    animations->start(animations->create(
        root, [&applied](QV_ViewControl*, float t) { applied.push_back(t); }, [](float x) { return x; },
        [&completions](QV_ViewControl*, QV::Animation::Manager*) { ++completions; }, 0));
    // Starting applies the value for 0 at once, without waiting for a tick.
    ASSERT_EQ(applied, std::vector<float>{0.0f});

    nowMs += 100;
    editor.onTimer();
    // 100 ms bring it to 0.5, so the whole animation takes 200 ms. The easing function returns its
    // argument, so the values are the plain share of time gone.
    EXPECT_EQ(applied, (std::vector<float>{0.0f, 0.5f}));
    // A tick that stops before its work moves nothing.
    editor.connected = false;
    nowMs += 100;
    editor.onTimer();
    EXPECT_EQ(applied.size(), 2u);
    editor.connected = true;
    // Progress follows the clock and not the number of ticks: the time that passed while
    // disconnected counts, and this one tick goes from 0.5 straight to 1.0.
    editor.onTimer();
    EXPECT_EQ(applied, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(completions, 0);
    // Completion comes on the tick after the final value was applied, even though the clock has
    // not moved since.
    editor.onTimer();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(animations->isAnimating(root));
}

}  // namespace EditorTickTests
