// The animation manager and the standard animation functions.
#include "QV_View/Controls/Base/QV_Animation.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV::Animation {

// Starts fast and slows towards the end: x = 0.5 leaves rest = 0.5, whose cube is 0.125, so the
// result is 0.875. 0 and 1 map to themselves.
float easeOut(float x) {
    const float rest = 1.0f - x;
    return 1.0f - rest * rest * rest;
}

namespace AnimFunc {

ApplyFunction createTranslateTo(vecT<float> from, vecT<float> to) {
    return [from, to](QV_ViewControl* control, float t) { control->moveTo(from + (to - from) * t, false); };
}

ApplyFunction createTranslateToRelative(vecT<float> from, vecT<float> to) {
    // The parent's origin is read on every call, not captured, so a parent that moves during the
    // animation carries the path along.
    return [from, to](QV_ViewControl* control, float t) {
        const QV_ViewControl* parent = control->getParentControl();
        if (!parent) return;
        const QV_Rect& origin = parent->getBounds();
        control->moveTo(from + (to - from) * t + vecT<float>{origin.x, origin.y}, false);
    };
}

namespace {
// The member pointer selects width or height, so both size animations share this code. Going from
// 100 to 60, t = 0.5 sets 80. The other bounds are read afresh each time and stay as they are.
ApplyFunction createAnimSize(float from, float to, float QV_Rect::*extent) {
    return [from, to, extent](QV_ViewControl* control, float t) {
        QV_ViewControl* parent = control->getParentControl();
        if (!parent) return;
        QV_Rect bounds = control->getBounds();
        bounds.*extent = from + (to - from) * t;
        control->setBounds(bounds);
        // Sent after setBounds, so the parent finds the new size when it handles the message.
        parent->receiveMessage(control, QV_ControlMessage::kBoundsChanged, 0, nullptr);
    };
}
}  // namespace

ApplyFunction createSizeHorizontal(float from, float to) { return createAnimSize(from, to, &QV_Rect::w); }
ApplyFunction createSizeVertical(float from, float to) { return createAnimSize(from, to, &QV_Rect::h); }

}  // namespace AnimFunc

Manager::Manager(Now now) : now_(std::move(now)) {}

void Manager::setNow(Now now) {
    std::lock_guard<std::mutex> lock(mutex_);
    now_ = std::move(now);
}

Manager::~Manager() = default;

// Both lists have to be searched: an animation in finished_ still has its callback ahead and would
// hand it the pointer of a control that is gone.
void Manager::forget(QV_ViewControl* control) {
    std::lock_guard lock(mutex_);
    auto ofControl = [control](const std::unique_ptr<Animation>& animation) { return animation->target == control; };
    running_.erase(std::remove_if(running_.begin(), running_.end(), ofControl), running_.end());
    finished_.erase(std::remove_if(finished_.begin(), finished_.end(), ofControl), finished_.end());
}

std::unique_ptr<Animation> Manager::create(QV_ViewControl* target, ApplyFunction apply, EasingFunction easing,
                                           FinishedFunction onFinished, uint64_t tag) {
    // Touches nothing the mutex guards.
    auto animation = std::make_unique<Animation>();
    animation->target = target;
    animation->apply = std::move(apply);
    animation->easing = std::move(easing);
    animation->onFinished = std::move(onFinished);
    animation->tag = tag;
    return animation;
}

// A refused animation is not moved from, so it stays with the caller. An accepted one belongs to
// the manager.
void Manager::start(std::unique_ptr<Animation>&& animation) {
    if (!animation || !animation->apply || !animation->easing) {
        QV_STD::printMessage(
            "ERROR: QV::Animation::Manager::start: animation without apply or easing function ignored");
        return;
    }
    std::lock_guard lock(mutex_);
    animation->apply(animation->target, 0.0f);
    // Stamped after the first apply, so the time that call takes does not count as animation time.
    animation->start = now_();
    running_.push_back(std::move(animation));
}

void Manager::update() {
    // Read before the callbacks run. An animation started by one of them has a later start than
    // this, so its elapsed time can be negative; the clamp below turns that into progress 0.
    const Clock::time_point now = now_();

    // Callbacks run unlocked: they receive the manager and commonly start the next animation.
    std::vector<std::unique_ptr<Animation>> ended;
    {
        std::lock_guard lock(mutex_);
        ended.swap(finished_);
    }
    for (const std::unique_ptr<Animation>& animation : ended)
        if (animation->onFinished) animation->onFinished(animation->target, this);
    // Destroys the ended animations, and whatever their functions captured, before the mutex is
    // taken again.
    ended.clear();

    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < running_.size();) {
        Animation& animation = *running_[i];
        const int64_t elapsedMs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - animation.start).count() / 1000000;
        // With the default 200 ms, 50 ms at speed 2 give 50 * 2 / 200 = 0.5. Speed scales the
        // whole elapsed time, so changing it in mid-animation makes the progress jump.
        const float x = float(elapsedMs) * speed_ / animation.duration;
        const float progress = x >= 1.0f ? 1.0f : x < 0.0f ? 0.0f : x;
        animation.apply(animation.target, animation.easing(progress));
        if (progress >= 1.0f) {
            finished_.push_back(std::move(running_[i]));
            // The erase moves the next animation into slot i, so i must not advance here or that
            // one would miss this tick.
            running_.erase(running_.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

// Several animations of one control are applied in the order they were started, so the last one
// decides where they set the same thing.
void Manager::finish(QV_ViewControl* control) {
    std::lock_guard lock(mutex_);
    for (const std::unique_ptr<Animation>& animation : running_)
        if (animation->target == control) animation->apply(animation->target, 1.0f);
}

void Manager::finishAll() {
    std::lock_guard lock(mutex_);
    for (const std::unique_ptr<Animation>& animation : running_) animation->apply(animation->target, 1.0f);
}

// Counts running animations only. One that has ended and waits for its callback no longer counts.
bool Manager::isAnimating(QV_ViewControl* control) const {
    std::lock_guard lock(mutex_);
    return std::any_of(running_.begin(), running_.end(),
                       [control](const std::unique_ptr<Animation>& animation) { return animation->target == control; });
}

void Manager::setSpeed(int index) {
    if (index < 0 || index > 2) return;
    std::lock_guard lock(mutex_);
    speed_ = kSpeeds[index];
}

float Manager::getSpeed() const {
    std::lock_guard lock(mutex_);
    return speed_;
}

// The comparison is exact and case-sensitive; a null value, such as a missing preference, gives
// normal speed.
int Manager::speedIndexForPreference(const char* value) {
    if (!value) return 2;
    if (std::strcmp(value, "None") == 0) return 0;
    if (std::strcmp(value, "Fast") == 0) return 1;
    return 2;
}

}  // namespace QV::Animation
