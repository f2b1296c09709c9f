/*
 * Draws corner brackets around the control that has the key focus, and is itself a button that
 * switches key control on and off. The timer does the work: it asks the host for the focused
 * control, moves currentRect_ from startRect_ to targetRect_ as progress_ runs from 0 to 1, and
 * invalidates what changed. drawAsOverlay paints the brackets at currentRect_, while draw paints
 * only the button. tracked_ is the control being framed, and the overlay is registered with the
 * host while it is set.
 */
#include "QV_View/Controls/Utilities/QV_KeyFocusVisualizer.h"

#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
const QV_ViewControl::SlotName kKeyFocusColours[] = {"Background off", "Background on", "Border off", "Border on",
                                                     "Focus Frame"};
const QV_ViewControl::SlotName kKeyFocusGraphics[] = {"KeyFocusBackground", "KeyFocusForeground", "KeyFocusOff",
                                                      "KeyFocusOn"};
// The frame's arms shrink when 2.5 of them would not fit along a side.
constexpr float kArmsPerSide = 2.5f;

// Grows the rectangle on all four sides: a width of 100 with an excess of 5 becomes 110, starting
// 5 further left.
QV_Rect frameAround(const QV_Rect& r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

QV_Rect interpolated(const QV_Rect& from, const QV_Rect& to, float t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.w + (to.w - from.w) * t,
            from.h + (to.h - from.h) * t};
}
}  // namespace

QV_ViewControl* QV_KeyFocusVisualizer::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_KeyFocusVisualizer(host, bounds);
}

QV_KeyFocusVisualizer::QV_KeyFocusVisualizer(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    setNumberedName("KeyFocusVisualizer");
    initControl(0, 0, nullptr, 0, nullptr, 5, kKeyFocusColours, 4, kKeyFocusGraphics, true);
    // The host's own focus frame is held off for this object's lifetime; the destructor releases
    // the hold.
    controlHost().holdPlainFocusFrameOff(true);
}

QV_KeyFocusVisualizer::~QV_KeyFocusVisualizer() {
    // The host must not keep an overlay that points to a destroyed control.
    if (isOverlay()) controlHost().removeOverlay(this);
    controlHost().holdPlainFocusFrameOff(false);
}

int QV_KeyFocusVisualizer::getAttributeNames(QV_View_Property* out) {
    int n = QV_ViewControl::getAttributeNames(out);
    out[n++] = QV_View_Property::floatValue("Speed", &speed, 1, 100, 8, 1);
    out[n++] = QV_View_Property::floatValue("Excess", &excess, 0, 20, 5, 1);
    out[n++] = QV_View_Property::floatValue("Frame", &frameWidth, 1, 10, 3, 0.1f);
    out[n++] = QV_View_Property::floatValue("Corner", &cornerLength, 1, 100, 12, 1);
    out[n++] = QV_View_Property::floatValue("Border", &borderWidth, 0, 4, 1, 0.1f);
    return n;
}

bool QV_KeyFocusVisualizer::isKeyControlOn() const { return controlHost().isKeyControlOn(); }

void QV_KeyFocusVisualizer::invalidateFrame() {
    if (dirtyRect_.w > 0 && dirtyRect_.h > 0) controlHost().invalidateRect(dirtyRect_);
}

void QV_KeyFocusVisualizer::timer() {
    QV_ViewControl* target = nullptr;
    if (QV_ViewControl* focus = controlHost().getMouseControl()) {
        focusHasValue_ = focus->wantsValueHint();
        // With key control off or the focused control hidden the target stays null, which takes
        // the frame away below.
        if (isKeyControlOn() && focus->isVisible()) target = focus;
    }
    if (target != tracked_) {
        if (target) {
            // Starting from the current position lets a focus change in the middle of a glide
            // continue smoothly from there.
            startRect_ = currentRect_;
            targetRect_ = frameAround(target->getRect(), excess);
            progress_ = 0.0f;
        } else {
            controlHost().removeOverlay(this);
        }
        // With nothing framed before, there is no position to glide from, so the frame appears at
        // its target at once.
        if (!tracked_ && target) {
            controlHost().addOverlay(this, true, false);
            currentRect_ = targetRect_;
            progress_ = 1.0f;
        }
        tracked_ = target;
    } else if (progress_ >= 1.0f) {
        // Same target and glide finished: nothing has moved, so the tick ends without a redraw.
        return;
    }
    if (progress_ < 1.0f) {
        // dirtyRect_ still holds the previous position here. It is invalidated before the move and
        // the new one after it; without this call old brackets would stay on screen.
        invalidateFrame();
        // Speed is the percentage of the way covered per tick: 8 adds 0.08, so a glide takes 13
        // ticks.
        progress_ += speed * 0.01f;
        // A focus set by the pointer skips the glide, and the clamp keeps the frame from
        // overshooting.
        if (progress_ > 1.0f || controlHost().isMouseControlFromPointer()) progress_ = 1.0f;
    }
    currentRect_ = interpolated(startRect_, targetRect_, progress_);
    // Assigning the target removes any rounding left by the interpolation.
    if (progress_ >= 1.0f) currentRect_ = targetRect_;
    dirtyRect_ = currentRect_;
    invalidateFrame();
}

// The focus can disappear between two ticks, so drawing checks for it as well. Resetting tracked_
// makes the timer treat the next focus as a first appearance.
void QV_KeyFocusVisualizer::dropLostFocus() {
    if (!tracked_ || controlHost().getMouseControl()) return;
    controlHost().removeOverlay(this);
    tracked_ = nullptr;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool QV_KeyFocusVisualizer::overlayNeedsRedraw(const QV_Rect& area) {
    return area.x < dirtyRect_.x + dirtyRect_.w && dirtyRect_.x < area.x + area.w &&
           area.y < dirtyRect_.y + dirtyRect_.h && dirtyRect_.y < area.y + area.h;
}

// Lines are drawn centred on their path, so insetting by half the width keeps them inside the
// frame. A 110 by 30 frame with width 3 and corner 12 gives 107 by 27; 2.5 arms need 30, so the
// vertical arm shrinks to 10.8 and the horizontal one stays 12.
QV_KeyFocusVisualizer::Brackets QV_KeyFocusVisualizer::bracketsFor(const QV_Rect& frame, float lineWidth,
                                                                  float cornerLength) {
    const float half = lineWidth / 2;
    Brackets b{{frame.x + half, frame.y + half, frame.w - lineWidth, frame.h - lineWidth}, cornerLength,
               cornerLength};
    if (kArmsPerSide * cornerLength > b.rect.w) b.horizontalArm = b.rect.w / kArmsPerSide;
    if (kArmsPerSide * cornerLength > b.rect.h) b.verticalArm = b.rect.h / kArmsPerSide;
    return b;
}

void QV_KeyFocusVisualizer::drawAsOverlay(QV_Context* context) {
    dropLostFocus();
    QV_Colour* colour = getColour(kFocusFrame);
    if (!colour) return;
    // A focused control that wants no value hint stays tracked, but its brackets are drawn fully
    // transparent.
    if (tracked_ && !focusHasValue_) context->setColour(0.0f, 0.0f, 0.0f, 0.0f);
    else context->setColour(colour);
    const Brackets b = bracketsFor(currentRect_, frameWidth, cornerLength);
    const float left = b.rect.x, top = b.rect.y, right = b.rect.x + b.rect.w, bottom = b.rect.y + b.rect.h;
    // dx and dy point from each corner into the frame, so one loop serves all four brackets.
    const struct {
        float x, y, dx, dy;
    } corners[] = {{left, top, 1, 1}, {right, top, -1, 1}, {left, bottom, 1, -1}, {right, bottom, -1, -1}};
    for (const auto& c : corners) {
        context->drawLine({c.x, c.y}, {c.x + c.dx * b.horizontalArm, c.y}, frameWidth);
        context->drawLine({c.x, c.y}, {c.x, c.y + c.dy * b.verticalArm}, frameWidth);
    }
}

void QV_KeyFocusVisualizer::draw(QV_Context* context) {
    const bool on = isKeyControlOn();
    // The "on" colour is used only when key control is on and that slot is set; otherwise the
    // "off" colour serves both states.
    const auto pick = [&](int onSlot, int offSlot) -> QV_Colour* {
        QV_Colour* onColour = getColour(onSlot);
        return on && onColour ? onColour : getColour(offSlot);
    };
    if (QV_Colour* fill = pick(kBackgroundOn, kBackgroundOff)) {
        context->setColour(fill);
        // The fill stops at the inner edge of the border. The stroke below is inset by only half
        // its width because it is centred on its path.
        context->fillRect({bounds_.x + borderWidth, bounds_.y + borderWidth, bounds_.w - 2 * borderWidth,
                           bounds_.h - 2 * borderWidth});
    }
    if (QV_Colour* border = pick(kBorderOn, kBorderOff)) {
        const float half = borderWidth / 2;
        context->setColour(border);
        context->strokeRect({bounds_.x + half, bounds_.y + half, bounds_.w - borderWidth, bounds_.h - borderWidth},
                            borderWidth);
    }
    const struct {
        int slot;
        float value;
        bool shown;
    } layers[] = {{kBackgroundGraphic, 1.0f, true},
                  {kForegroundGraphic, on ? 1.0f : 0.0f, true},
                  {kOffGraphic, 1.0f, !on},
                  {kOnGraphic, 1.0f, on}};
    for (const auto& layer : layers)
        if (QV_Graphic* graphic = getGraphic(layer.slot); graphic && layer.shown)
            graphic->paint(context, &bounds_, 0, 0, layer.value, 0.0f, 1.0f);
}

bool QV_KeyFocusVisualizer::mouseDown(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    // Stores the opposite of the present state as a text preference; no copy of the state is kept
    // here.
    controlHost().preferences().setPreferenceValue(QV_PreferenceKeys::kKeyControl.group, QV_PreferenceKeys::kKeyControl.key, isKeyControlOn() ? "NO" : "YES", 0, 1,
                                                   true);
    redraw();
    return false;
}

bool QV_KeyFocusVisualizer::wantsDoubleClick(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    QV_STD::printMessage("NO");
    return false;
}
