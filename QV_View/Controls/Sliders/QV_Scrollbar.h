#pragma once
// The scroll bar that scrolling controls embed by value: no control of its own, no place in the control tree. The
// owner lays it out, forwards presses, drags, releases and wheel steps, asks it to paint itself in its own drawing
// pass and, after every change the bar reports, shifts its content back by the bar's position (content units, 0
// at the start). Allocates nothing; main thread only.
#include <cstdint>
#include <optional>

#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_Colour;
class QV_Context;

class QV_Scrollbar {
public:
    enum Direction : int32_t { kVertical = 0, kHorizontal = 1 };
    enum Visibility : int32_t { kAlways = 0, kIfRequired = 1, kOnScroll = 2 };
    enum Placement : int32_t { kNextToView = 0, kOverlay = 1 };
    enum HandleStyle : int32_t { kSquare = 0, kRounded = 1 };
    // Steady-clock nanoseconds; tests put a clock of their own in its place.
    using Clock = int64_t (*)();

    QV_Scrollbar(int32_t direction, int32_t visibility, int32_t placement, int32_t handleStyle);

    // A step below 0.001 keeps the earlier step. The position is not clamped again.
    void setBounds(const QV_Rect& viewport, const QV_Rect& barRect, float step);
    void setStep(float step);
    void setContentLength(float length);
    void setPosition(float position);
    float getPosition() const { return position_; }
    bool isScrollable() const;
    bool isDragging() const { return dragStartPosition_.has_value(); }

    // True when the press was taken as a page step; handleHit is true only when it started a handle drag.
    bool mouseDown(vecT<float> point, bool& handleHit);
    // True when the position changed; the owner calls them only while dragging.
    bool mouseDrag(vecT<float> point);
    bool mouseUp(vecT<float> point);
    // dx and dy as the view manager delivers them; true when the bar took the step (also at a limit).
    bool mouseWheel(int dx, int dy, bool invertHorizontal, bool twoDimensional);
    // Called on every view-timer tick: true when the on-scroll visibility changed and the owner must redraw.
    bool updateFade();
    void draw(QV_Context& context, QV_Colour* backgroundColour, QV_Colour* frameColour, QV_Colour* handleColour);

    int32_t getDirection() const { return direction_; }
    int32_t getVisibility() const { return visibility_; }
    int32_t getPlacement() const { return placement_; }
    int32_t getHandleStyle() const { return handleStyle_; }
    float getStep() const { return step_; }
    float getContentLength() const { return contentLength_; }
    const QV_Rect& getTrack() const { return track_; }
    // The handle, derived again first when something changed it.
    const QV_Rect& getHandle();
    bool isShown() const { return shown_; }
    int64_t getLastWheelTime() const { return lastWheelTime_; }
    void setClock(Clock clock) { clock_ = clock; }

    static constexpr int32_t kShowDuration = 300;

private:
    float visibleLength() const;
    float maxPosition() const;
    float along(vecT<float> point) const { return direction_ == kVertical ? point.y : point.x; }
    float roundToStep(float x) const;
    float clampPosition(float x) const;
    void deriveHandle();
    void updateHandle() {
        if (handleDirty_) deriveHandle();
    }

    int32_t direction_;
    int32_t visibility_;
    int32_t placement_;
    int32_t handleStyle_;
    float position_ = 0.0f;
    float step_ = 0.0f;
    float contentLength_ = 0.0f;
    QV_Rect barRect_{};
    QV_Rect viewport_{};
    QV_Rect track_{};
    QV_Rect handle_{};
    std::optional<vecT<float>> pressPoint_;
    std::optional<float> dragStartPosition_;
    bool handleDirty_ = false;
    bool shown_ = false;
    int32_t showDuration_ = kShowDuration;
    int64_t lastWheelTime_ = 0;
    Clock clock_;
};

// Fills the bar: a plain rectangle, or (rounded) half discs that cap both ends, the bar ending 4 units early along
// its axis.
void fillRoundedBar(QV_Context& context, QV_Colour* colour, const QV_Rect& rect, bool rounded, bool horizontal);
