/*
 * Checks the timing, speeds, completion callbacks and refusals of the animation manager, and the
 * ready-made functions that move and size controls. The timing tests run on AnimationRig, whose
 * clock moves only when a test sets it, so results depend on exact times and not on the machine.
 * An animation is created, started and then driven by update calls, while the rig records the
 * progress values and counts the completions. The movement functions are called directly with a
 * progress value, without a manager.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_Animation.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"
#include "support/LogCapture.h"

namespace AnimationTests {

namespace {

using namespace std::chrono_literals;
using QV::Animation::Clock;
using QV::Animation::Manager;

// A manager on a clock the test moves, and the progress values its animations applied.
struct AnimationRig {
    // One hour past the epoch, so a start time taken from it differs from a default time_point.
    Clock::time_point now = Clock::time_point{} + 1h;
    // The lambda holds the address of the rig, so a rig must not be copied or moved. It reads
    // `now`, which is declared first and therefore initialised before the manager.
    Manager manager{[this] { return now; }};
    std::vector<float> applied;
    int finished = 0;

    void start(QV_ViewControl* target = nullptr) {
        manager.start(manager.create(
            target, [this](QV_ViewControl*, float t) { applied.push_back(t); }, QV::Animation::easeOut,
            [this](QV_ViewControl*, Manager*) { ++finished; }, 7));
    }
    // The time is given from the start of the animation and not from the last tick, so successive
    // calls do not add up.
    void tickAt(std::chrono::milliseconds sinceStart, Clock::time_point started) {
        now = started + sinceStart;
        manager.update();
    }
};

// A parent that keeps the messages its children send it.
class AnimationParent : public QV_ViewControl {
public:
    using QV_ViewControl::QV_ViewControl;
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        // Recorded before the base class handles it, so the list shows messages in the order they
        // arrived.
        received.push_back({sender, type});
        QV_ViewControl::receiveMessage(sender, type, argument, data);
    }
    std::vector<std::pair<QV_Object*, uint32_t>> received;
};

}  // namespace

TEST(AnimationManager, RunsTwoHundredMillisecondsEasedThenCallsBackOnTheNextTick) {
    AnimationRig rig;
    const Clock::time_point t0 = rig.now;
    rig.start();
    // Starting applies progress 0 at once, without waiting for an update.
    EXPECT_EQ(rig.applied, std::vector<float>{0.0f});
    EXPECT_EQ(rig.manager.getSpeed(), 1.0f);

    rig.tickAt(100ms, t0);
    // Half of the 200 ms has passed, and the easing gives 1 - (1 - 0.5)^3 = 0.875. The value is
    // exact in a float, so it can be compared for equality.
    EXPECT_EQ(rig.applied.back(), 0.875f);
    rig.tickAt(199ms, t0);
    EXPECT_LT(rig.applied.back(), 1.0f);
    EXPECT_TRUE(rig.manager.isAnimating(nullptr));
    rig.tickAt(200ms, t0);
    EXPECT_EQ(rig.applied.back(), 1.0f);
    EXPECT_EQ(rig.finished, 0) << "the completion callback waits for the next tick";
    EXPECT_FALSE(rig.manager.isAnimating(nullptr));
    // Remembers the count to show that the tick that runs the callback applies no further
    // progress.
    const size_t applies = rig.applied.size();
    rig.tickAt(216ms, t0);
    EXPECT_EQ(rig.finished, 1);
    EXPECT_EQ(rig.applied.size(), applies);
    // One more tick shows that the callback runs once and not on every later update.
    rig.tickAt(232ms, t0);
    EXPECT_EQ(rig.finished, 1);
}

TEST(AnimationManager, SpeedsComeFromTheTableAndThePreference) {
    // For each speed index, a time at which the animation must still be short of its end and one
    // at which it must have reached it. Index 1 has speed 2, so 200 ms shrink to 100 ms. Index 0
    // is already done at a tick 16 ms after the start.
    const struct {
        int index;
        std::chrono::milliseconds lastRunning, end;
    } cases[] = {{1, 99ms, 100ms}, {0, 0ms, 16ms}, {2, 199ms, 200ms}};
    for (const auto& c : cases) {
        AnimationRig rig;
        rig.manager.setSpeed(c.index);
        const Clock::time_point t0 = rig.now;
        rig.start();
        rig.tickAt(c.lastRunning, t0);
        EXPECT_LT(rig.applied.back(), 1.0f) << "speed index " << c.index;
        rig.tickAt(c.end, t0);
        EXPECT_EQ(rig.applied.back(), 1.0f) << "speed index " << c.index;
    }

    Manager manager;
    manager.setSpeed(1);
    // Indices outside the table are ignored, so the speed 2 set by index 1 stays.
    for (int ignored : {3, -1}) manager.setSpeed(ignored);
    EXPECT_EQ(manager.getSpeed(), 2.0f);

    const struct {
        const char* value;
        // The match is case-sensitive: "fast" is not "Fast" and gets index 2, as a null value
        // does.
        int index;
    } preferences[] = {{"None", 0}, {"Fast", 1}, {"Smooth", 2}, {"fast", 2}, {nullptr, 2}};
    for (const auto& p : preferences)
        EXPECT_EQ(Manager::speedIndexForPreference(p.value), p.index) << (p.value ? p.value : "null");
}

TEST(AnimationManager, FinishingAppliesTheEndButKeepsRunning) {
    AnimationRig rig;
    // Made-up addresses that serve only to tell two targets apart. No object is behind them, so
    // nothing in this test may dereference a target.
    QV_ViewControl* a = reinterpret_cast<QV_ViewControl*>(0x10);
    QV_ViewControl* b = reinterpret_cast<QV_ViewControl*>(0x20);
    const Clock::time_point t0 = rig.now;
    rig.start(a);
    rig.start(b);
    rig.applied.clear();

    rig.manager.finish(b);
    // Finishing b applies the end value once, for b alone. finishAll below applies it for both.
    EXPECT_EQ(rig.applied, std::vector<float>{1.0f});
    rig.applied.clear();

    rig.manager.finishAll();
    rig.tickAt(50ms, t0);
    // At 50 of 200 ms the progress is 0.25, and 1 - 0.75^3 = 0.578125. The two end values are thus
    // followed by two ordinary ones, because finishing did not stop either animation.
    const float quarter = 0.578125f;  // easing(0.25)
    EXPECT_EQ(rig.applied, (std::vector<float>{1.0f, 1.0f, quarter, quarter}));
    EXPECT_TRUE(rig.manager.isAnimating(a));
    EXPECT_TRUE(rig.manager.isAnimating(b));
}

TEST(AnimationManager, ACompletionCallbackMayStartTheNextAnimation) {
    AnimationRig rig;
    const Clock::time_point t0 = rig.now;
    int chained = 0;
    rig.manager.start(rig.manager.create(
        nullptr, [](QV_ViewControl*, float) {}, QV::Animation::easeOut,
        [&](QV_ViewControl*, Manager* manager) {
            // Calls back into the manager from inside the callback, first to finish what is
            // running and then to start a successor.
            manager->finishAll();
            manager->start(manager->create(
                nullptr, [&](QV_ViewControl*, float t) { chained += t == 0.0f ? 1 : 0; }, QV::Animation::easeOut,
                nullptr, 0));
        },
        0));
    // The first tick applies the end value, and the second runs the completion callback, which
    // starts the next animation.
    rig.tickAt(200ms, t0);
    rig.tickAt(216ms, t0);  // would deadlock if the callback ran under the manager's lock
    EXPECT_GE(chained, 1);
    EXPECT_TRUE(rig.manager.isAnimating(nullptr));
}

TEST(AnimationManager, RefusesAnimationsWithoutApplyOrEasing) {
    AnimationRig rig;
    LogCapture log;
    // Three bad starts give three log lines: one without an apply function, one without an easing
    // function and one without an animation.
    rig.manager.start(rig.manager.create(nullptr, nullptr, QV::Animation::easeOut, nullptr, 0));
    rig.manager.start(rig.manager.create(nullptr, [](QV_ViewControl*, float) {}, nullptr, nullptr, 0));
    rig.manager.start(nullptr);
    EXPECT_FALSE(rig.manager.isAnimating(nullptr));
    EXPECT_EQ(log.count("animation without apply or easing function ignored"), 3u);
    // Updating after nothing but refused starts must also work.
    rig.manager.update();
}

TEST(AnimationFunctions, MoveAndSizeControls) {
    ViewManStandIn host;
    auto* parent = new AnimationParent(&host, {10, 20, 200, 200});
    auto* child = new QV_ViewControl(&host, {0, 0, 30, 40});
    QV_ViewControl orphan(&host, {1, 2, 3, 4});
    parent->addControl(child, QV_ViewControl::kAllLayers, false);

    // The absolute move ignores the parent: half of (100, 50) is (50, 25). The relative one adds
    // the parent's origin (10, 20), which gives (60, 45).
    QV::Animation::AnimFunc::createTranslateTo({0, 0}, {100, 50})(child, 0.5f);
    EXPECT_EQ(child->getBounds().x, 50.0f);
    EXPECT_EQ(child->getBounds().y, 25.0f);
    QV::Animation::AnimFunc::createTranslateToRelative({0, 0}, {100, 50})(child, 0.5f);
    EXPECT_EQ(child->getBounds().x, 60.0f);
    EXPECT_EQ(child->getBounds().y, 45.0f);

    // These take the progress as given, with no easing: 30 + (90 - 30) * 0.5 = 60, and 40 + (0 -
    // 40) * 0.25 = 30.
    QV::Animation::AnimFunc::createSizeHorizontal(30, 90)(child, 0.5f);
    QV::Animation::AnimFunc::createSizeVertical(40, 0)(child, 0.25f);
    EXPECT_EQ(child->getBounds().w, 60.0f);
    EXPECT_EQ(child->getBounds().h, 30.0f);
    // Four functions were applied, but the parent has received only two messages.
    ASSERT_EQ(parent->received.size(), 2u);
    EXPECT_EQ(parent->received[0], (std::pair<QV_Object*, uint32_t>{child, QV_ControlMessage::kBoundsChanged}));

    // Without a parent only the absolute move does something.
    for (const auto& apply : {QV::Animation::AnimFunc::createTranslateToRelative({0, 0}, {9, 9}),
                              QV::Animation::AnimFunc::createSizeHorizontal(0, 9),
                              QV::Animation::AnimFunc::createSizeVertical(0, 9)})
        apply(&orphan, 1.0f);
    EXPECT_EQ(orphan.getBounds().x, 1.0f);
    EXPECT_EQ(orphan.getBounds().w, 3.0f);
    EXPECT_EQ(orphan.getBounds().h, 4.0f);
    delete parent;
}

TEST(AnimationManager, TheEditorKeepsOneInItsContext) {
    ControlFixtures::Editor editor;
    QV::Animation::Manager* manager = editor.host.getAnimationManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, &editor.host.getContext()->getAnimationManager());
    ViewManStandIn light;
    // The light host has no manager and returns null, so code that takes a manager from its host
    // must allow for that.
    EXPECT_EQ(light.getAnimationManager(), nullptr);
}

}  // namespace AnimationTests
