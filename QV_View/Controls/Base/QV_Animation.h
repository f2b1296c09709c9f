#pragma once
// Smooth moves and resizes of controls. An animation sets its control's state for an eased progress between 0 and
// 1; the editor's manager (one per editor, kept in the view manager's context) starts animations, advances them
// on every view-timer tick by elapsed steady-clock time and calls their completion callbacks.
//
// Locking: every operation takes the manager's mutex. Apply and easing functions run under it and must never call
// back into the manager. Completion callbacks run after the mutex is released, so they may start, finish or query
// animations of the manager they receive.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "VoxarumFrame/Geometry/vecT.h"

class QV_ViewControl;

namespace QV::Animation {

class Manager;

using Clock = std::chrono::steady_clock;
// Sets the control's state for an eased progress.
using ApplyFunction = std::function<void(QV_ViewControl*, float)>;
// Maps the linear progress to the eased one.
using EasingFunction = std::function<float(float)>;
using FinishedFunction = std::function<void(QV_ViewControl*, Manager*)>;

inline constexpr float kDurationMs = 200.0f;

// The standard easing, a cubic ease-out: 1 - (1 - x)^3.
float easeOut(float x);

// One running animation.
struct Animation {
    QV_ViewControl* target = nullptr;
    ApplyFunction apply;
    EasingFunction easing;
    FinishedFunction onFinished;  // may be empty
    uint64_t tag = 0;             // the creator's; the manager never reads it
    Clock::time_point start{};
    float duration = kDurationMs;
};

// The animation functions: each captures its arguments and applies them for an eased progress t.
namespace AnimFunc {
// Moves the control to from + (to - from) * t.
ApplyFunction createTranslateTo(vecT<float> from, vecT<float> to);
// The same point taken relative to the parent's origin; changes nothing for a control without a parent.
ApplyFunction createTranslateToRelative(vecT<float> from, vecT<float> to);
// Sets the width (height) to from + (to - from) * t and tells the parent that the bounds changed; only for a
// control with a parent.
ApplyFunction createSizeHorizontal(float from, float to);
ApplyFunction createSizeVertical(float from, float to);
}  // namespace AnimFunc

class Manager {
public:
    using Now = std::function<Clock::time_point()>;

    // Speeds by index: animations run that many times faster; 1000 ends them on the first tick.
    static constexpr float kSpeeds[3] = {1000.0f, 2.0f, 1.0f};

    // The clock is the steady clock unless a caller (a test) gives its own.
    explicit Manager(Now now = &Clock::now);
    // Replaces the clock; only while no animation runs (tests of an editor's own manager).
    void setNow(Now now);
    // The time on the manager's clock.
    Clock::time_point now() const { return now_(); }
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // A new animation of these parts, not yet running.
    std::unique_ptr<Animation> create(QV_ViewControl* target, ApplyFunction apply, EasingFunction easing,
                                      FinishedFunction onFinished, uint64_t tag);
    // Applies progress 0, stamps the start and runs the animation. One without apply or easing is refused.
    void start(std::unique_ptr<Animation>&& animation);
    // One tick: the completion callbacks of the animations that ended on the previous tick, then every running
    // animation's progress by whole elapsed milliseconds. The view timer calls it on every tick.
    void update();
    // Applies the end state to every running animation of the control (all of them for finishAll). They keep
    // running and end on later ticks, so the next update applies their current progress again.
    void finish(QV_ViewControl* control);
    void finishAll();
    bool isAnimating(QV_ViewControl* control) const;
    // Drops every animation of the control, running or ended, without applying or completing it: the control is
    // going away.
    void forget(QV_ViewControl* control);
    // Index into kSpeeds; any other index keeps the speed.
    void setSpeed(int index);
    float getSpeed() const;

    // The speed index of the editor preference "Animations": 0 for "None", 1 for "Fast", 2 for anything else.
    static int speedIndexForPreference(const char* value);

private:
    mutable std::mutex mutex_;
    float speed_ = 1.0f;
    std::vector<std::unique_ptr<Animation>> running_;
    std::vector<std::unique_ptr<Animation>> finished_;
    Now now_;
};

}  // namespace QV::Animation
