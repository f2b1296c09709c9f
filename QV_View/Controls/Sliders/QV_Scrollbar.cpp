/*
 * Turns presses, drags and wheel steps into a scroll position from 0 to the content length less
 * the visible length, and paints the bar for it. Layout changes and page presses only mark the
 * handle as stale; it is derived again before it is hit-tested, read or painted. Drags and wheel
 * steps derive it at once. A drag lasts from a press on the handle, which records the point and
 * the position, to mouseUp, which forgets both. A wheel step also records the time from which
 * updateFade decides whether the bar shows.
 */
#include "QV_View/Controls/Sliders/QV_Scrollbar.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "QV_View/Drawing/QV_Context.h"

namespace {

// Below this a step is no step: rounding to it would divide by (almost) zero.
constexpr float kScrollMinimumStep = 0.001f;

// Steady time cannot be set back, so a change of the system time does not disturb the elapsed time
// in updateFade.
int64_t scrollbarSteadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

QV_Scrollbar::QV_Scrollbar(int32_t direction, int32_t visibility, int32_t placement, int32_t handleStyle)
    : direction_(direction),
      visibility_(visibility),
      placement_(placement),
      handleStyle_(handleStyle),
      clock_(&scrollbarSteadyNow) {}

// --- Geometry.

float QV_Scrollbar::visibleLength() const { return (direction_ == kVertical ? viewport_.h : viewport_.w) - 3.0f; }

// A viewport 203 high has a visible length of 200; content of 1000 then scrolls up to 800. Content
// that fits gives 0, not a negative limit.
float QV_Scrollbar::maxPosition() const { return std::max(0.0f, contentLength_ - visibleLength()); }

bool QV_Scrollbar::isScrollable() const {
    // A viewport of 3 units or less shows nothing to scroll by (and drags would divide by it).
    const float visible = visibleLength();
    // Adding the 3 units back compares the content with the whole viewport: with a viewport of
    // 203, content of 202 does not scroll although it exceeds the visible 200.
    return visible > 0.0f && contentLength_ > 0.0f && (visible + 3.0f) / contentLength_ < 1.0f;
}

// With step 20, 47 becomes 40 and 50 becomes 60. Until a usable step is set, values pass
// unrounded.
float QV_Scrollbar::roundToStep(float x) const {
    if (step_ < kScrollMinimumStep) return x;
    return step_ * std::round(x / step_);
}

float QV_Scrollbar::clampPosition(float x) const {
    if (x < 0.0f) return 0.0f;
    const float maximum = maxPosition();
    return x > maximum ? maximum : x;
}

// The handle takes the share of the bar that the view takes of the content. Visible 200 of 1000
// gives ratio 0.2 and length 40; position 400 moves it by 80, and the last position, 800, by 160,
// so that it ends at 200.
void QV_Scrollbar::deriveHandle() {
    handle_ = {track_.x + 0.5f, track_.y + 0.5f, track_.w - 1.0f, track_.h - 1.0f};
    const float visible = visibleLength();
    const float ratio = contentLength_ > 0.0f ? std::clamp(visible / contentLength_, 0.0f, 1.0f) : 1.0f;
    const float length = ratio * std::max(visible, 0.0f);
    if (direction_ == kVertical) {
        handle_.y += position_ * ratio;
        handle_.h = length;
    } else {
        handle_.x += position_ * ratio;
        handle_.w = length;
    }
    handleDirty_ = false;
}

const QV_Rect& QV_Scrollbar::getHandle() {
    updateHandle();
    return handle_;
}

// --- Settings.

void QV_Scrollbar::setBounds(const QV_Rect& viewport, const QV_Rect& barRect, float step) {
    if (step >= kScrollMinimumStep) step_ = step;
    barRect_ = barRect;
    viewport_ = viewport;
    track_ = {barRect.x + 2.5f, barRect.y + 2.5f, barRect.w - 5.0f, barRect.h - 5.0f};
    handleDirty_ = true;
}

void QV_Scrollbar::setStep(float step) {
    if (step >= kScrollMinimumStep) step_ = step;
}

void QV_Scrollbar::setContentLength(float length) {
    length = std::max(length, 0.0f);
    if (length == contentLength_) return;
    contentLength_ = length;
    handleDirty_ = true;
    const float trackLength = direction_ == kVertical ? track_.h : track_.w;
    // When what lies beyond the position no longer fills the track, the position moves back: at
    // 400 with a track of 198, a new length of 500 gives 302.
    if (length - position_ <= trackLength) position_ = std::max(0.0f, length - trackLength);
}

void QV_Scrollbar::setPosition(float position) {
    if (position == position_) return;
    // Rounding comes before clamping, so an end that is no multiple of the step stays reachable.
    // With step 20 and maximum 790, a request for 789 rounds to 780 and the next check lifts it to
    // 790.
    position_ = clampPosition(roundToStep(position));
    // A request near the end reaches the end although rounding fell short of it.
    if (position > position_ && position > maxPosition() - step_) position_ = maxPosition();
    handleDirty_ = true;
}

// --- Mouse and wheel.

bool QV_Scrollbar::mouseDown(vecT<float> point, bool& handleHit) {
    handleHit = false;
    if (!isScrollable()) return false;
    updateHandle();
    if (handle_.x <= point.x && point.x <= handle_.x + handle_.w && handle_.y <= point.y &&
        point.y <= handle_.y + handle_.h) {
        handleHit = true;
        pressPoint_ = point;
        dragStartPosition_ = position_;
        return false;
    }
    if (point.x < track_.x || point.x > track_.x + track_.w || point.y < track_.y || point.y > track_.y + track_.h)
        return false;
    const float handleStart = direction_ == kVertical ? handle_.y : handle_.x;
    // Presses on the handle have returned already, so the press pages back if the handle starts
    // after it and forward otherwise, by one visible length.
    const float target = handleStart > along(point) ? position_ - visibleLength() : position_ + visibleLength();
    if (target == position_) return true;
    position_ = clampPosition(roundToStep(target));
    if (target > position_ && target > maxPosition() - step_) position_ = maxPosition();
    handleDirty_ = true;
    return true;
}

bool QV_Scrollbar::mouseDrag(vecT<float> point) {
    handleDirty_ = true;
    if (!pressPoint_ || !dragStartPosition_) return false;
    const float travel = along(point) - along(*pressPoint_);
    const float visible = visibleLength();
    if (travel == 0.0f || visible <= 0.0f) return false;
    const float before = position_;
    // Measured from the press, not from the last move, so rounding errors do not add up. A travel
    // of 10 with content 1000 and visible 200 is 50 units; from 400 that makes 450, or 460 with
    // step 20.
    position_ = clampPosition(roundToStep(travel * contentLength_ / visible + *dragStartPosition_));
    if (position_ == before) return false;
    deriveHandle();
    return true;
}

bool QV_Scrollbar::mouseUp(vecT<float> point) {
    // The last move has to be applied before the resets, as mouseDrag does nothing without the
    // press point and start position.
    const bool result = mouseDrag(point);
    dragStartPosition_.reset();
    pressPoint_.reset();
    return result;
}

bool QV_Scrollbar::mouseWheel(int dx, int dy, bool invertHorizontal, bool twoDimensional) {
    if (!isScrollable()) return false;
    float delta = float(dy);
    if (direction_ == kHorizontal) {
        delta = float(twoDimensional ? dx : dy);
        if (invertHorizontal) delta = -delta;
    }
    // A positive delta moves towards the start: from 100 with step 20, a delta of 1 gives 80. The
    // result is not rounded, so a position between steps keeps its offset.
    position_ = clampPosition(position_ - delta * step_);
    deriveHandle();
    lastWheelTime_ = clock_();
    return true;
}

bool QV_Scrollbar::updateFade() {
    // A bar that never took a wheel step has nothing to show, whatever the clock reads.
    const int64_t elapsed = lastWheelTime_ == 0 ? INT64_MAX : (clock_() - lastWheelTime_) / 1000000;
    // Elapsed time is in milliseconds and the limit is inclusive: with 300 the bar still shows at
    // 300 and is hidden from 301.
    const bool show = elapsed <= int64_t(showDuration_);
    if (show == shown_) return false;
    shown_ = show;
    return true;
}

// --- Drawing.

void QV_Scrollbar::draw(QV_Context& context, QV_Colour* backgroundColour, QV_Colour* frameColour,
                        QV_Colour* handleColour) {
    // Without a handle colour nothing is painted, not even background or frame.
    if (!handleColour) return;
    if (visibility_ == kIfRequired && contentLength_ <= visibleLength()) return;
    updateHandle();
    context.saveState();
    // The clip is the whole bar, 2.5 units wider than the track on each side, which leaves room
    // for the frame's stroke.
    context.setClipRect(barRect_);
    if (backgroundColour) {
        context.setColour(backgroundColour);
        context.fillRect(track_);
    }
    if (frameColour) {
        context.setColour(frameColour);
        context.strokeRect(track_, 1.0f);
    }
    const bool scrollable = isScrollable();
    // kAlways paints the handle even when there is nothing to scroll; the other two modes also
    // need scrollable content, and kOnScroll a recent wheel step.
    const bool paintHandle = visibility_ == kAlways || (visibility_ == kIfRequired && scrollable) ||
                             (visibility_ == kOnScroll && shown_ && scrollable);
    if (paintHandle) fillRoundedBar(context, handleColour, handle_, handleStyle_ != kSquare, direction_ != kVertical);
    context.restoreState();
}

void fillRoundedBar(QV_Context& context, QV_Colour* colour, const QV_Rect& rect, bool rounded, bool horizontal) {
    context.setColour(colour);
    if (!rounded) {
        context.fillRect(rect);
        return;
    }
    // The context sweeps an arc from its start angle to its end angle; each cap sweeps clockwise half a turn.
    if (horizontal) {
        const float r = rect.h / 2.0f;
        // With a width of 60 and height of 8 the radius is 4 and the body 48 long, so the second
        // cap ends at 56.
        const float body = rect.w - (rect.h + 4.0f);
        context.fillRect({rect.x + r, rect.y, body, rect.h});
        context.fillArc({rect.x + r, rect.y + r}, 0.0f, r, 180.0f, 360.0f);
        context.fillArc({rect.x + r + body, rect.y + r}, 0.0f, r, 0.0f, 180.0f);
    } else {
        const float r = rect.w / 2.0f;
        const float body = rect.h - (rect.w + 4.0f);
        context.fillRect({rect.x, rect.y + r, rect.w, body});
        context.fillArc({rect.x + r, rect.y + r}, 0.0f, r, -90.0f, 90.0f);
        context.fillArc({rect.x + r, rect.y + r + body}, 0.0f, r, 90.0f, 270.0f);
    }
}
