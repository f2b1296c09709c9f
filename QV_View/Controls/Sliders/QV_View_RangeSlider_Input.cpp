// The range slider's input and timer: grabbing handles or the bar, drags, the auto slide, the zoom toggle, the
// wheel, keys, and the ticks that follow "Fixed Max" and "Fixed Bar".
#include <cmath>

#include "QV_View/Controls/Sliders/QV_View_RangeSlider.h"
#include "QV_View/Controls/Sliders/iRangeSliderClient.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
constexpr int kBackspace = 8;
constexpr int kUpArrow = 30;
constexpr int kDownArrow = 31;

// The right and bottom edges are excluded, so a rectangle of zero width or height contains no
// point.
bool inside(const QV_Rect& r, vecT<float> p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }
}  // namespace

// Works from dragStartMin and dragStartMax, not the current values, so delta is the whole movement
// since those were set and repeated drags don't add up. It sends the two ends; telling the clients
// and sending zoom and scroll is left to the caller.
void QV_View_RangeSlider::moveRange(int mode, float delta) {
    if (mode == kDragNothing) return;
    // The least width the range may shrink to. If neither a fixed bar nor a minimum span sets it,
    // equal offsets between the two ends' limits do: lower end 0 to 90 and upper end 10 to 100
    // differ by 10 at both limits, so the width stays at least 10.
    float wMin = 0.0f;
    if (fixedBar >= 0.0f) wMin = fixedBar;
    else if (minimumSpan > 0.0f) wMin = minimumSpan;
    else if (maxHigh - minHigh == maxLow - minLow) wMin = maxLow - minLow;
    const bool lower = mode == kDragBoth || mode == kDragLower;
    const bool upper = mode == kDragBoth || mode == kDragUpper;
    // The end that leads the movement goes first, because its limit shortens delta for the other
    // and so keeps the width. With minLow 0, moving 10 to 40 by -25 stops the lower end at 0, cuts
    // delta to -10 and puts the upper end at 30.
    if (delta < 0.0f) {
        float newMin = dragStartMin;
        if (lower) {
            newMin = dragStartMin + delta;
            if (newMin < minLow) {
                newMin = minLow;
                delta = minLow - dragStartMin;
            }
            sendEnd(kMinPort, newMin);
        }
        if (upper) {
            float newMax = dragStartMax + delta;
            const float floor = (mode == kDragBoth ? newMin : dragStartMin) + wMin;
            if (newMax < floor) newMax = floor;
            if (newMax < maxLow) newMax = maxLow;
            sendEnd(kMaxPort, newMax);
        }
    } else {
        float newMax = dragStartMax;
        if (upper) {
            newMax = dragStartMax + delta;
            if (newMax > maxHigh) {
                newMax = maxHigh;
                delta = maxHigh - dragStartMax;
            }
            sendEnd(kMaxPort, newMax);
        }
        if (lower) {
            float newMin = dragStartMin + delta;
            // A lower handle dragged alone stops wMin short of the upper end: from 20 to 50 with
            // wMin 5, a delta of 40 gives 45, not 60.
            const float ceiling = (mode == kDragBoth ? newMax : dragStartMax) - wMin;
            if (newMin > ceiling) newMin = ceiling;
            if (newMin > minHigh) newMin = minHigh;
            sendEnd(kMinPort, newMin);
        }
    }
    redraw();
}

// Sets the element and its port together: '+' and '-' go by selectedElement, so changing one
// without the other would let the keys disagree about what they move.
void QV_View_RangeSlider::selectElement(int element, int port) {
    selectedElement = element;
    keyPort_ = uint8_t(port);
    redraw();
}

bool QV_View_RangeSlider::mouseDown(vecT<float> point, uint32_t modifiers) {
    // With both the width and the upper end pinned there is nothing left to drag, so the press is
    // refused before any drag state changes.
    if (fixedBar > 0.0f && fixedMax > 0.0f) return false;
    // A new press stops a running slide. The speed is cleared too, since doubleClick takes a
    // nonzero speed as the sign that a press started a slide.
    autoSliding = false;
    autoSlideSpeed = 0.0f;
    const float p = vertical ? point.y : point.x;
    // Takes the pointer's own coordinate across the track, so the offset to a handle has a part
    // along the track and none across it.
    const auto axisPoint = [&](float along) { return vertical ? vecT<float>{point.x, along} : vecT<float>{along, point.y}; };
    const auto offsetTo = [&](vecT<float> centre) { return vecT<float>{centre.x - point.x, centre.y - point.y}; };
    selectedElement = kZoomElement;
    keyPort_ = kZoomPort;
    const float dMin = std::fabs(p - lowerCentre());
    const float dMax = std::fabs(p - upperCentre());
    dragMode = kDragNothing;
    // The nearer handle wins and a tie goes to the lower one. Distance counts along the track
    // alone and must be less than glueDistance: at 12, a press 11.9 away grabs and one exactly 12
    // away does not.
    if (dMin > dMax) {
        if (glueDistance > dMax) {
            selectElement(kUpperHandle, kMaxPort);
            dragMode = kDragUpper;
            clickOffset = offsetTo(axisPoint(upperCentre()));
        }
    } else if (glueDistance > dMin) {
        selectElement(kLowerHandle, kMinPort);
        dragMode = kDragLower;
        clickOffset = offsetTo(axisPoint(lowerCentre()));
    }
    const QV_Rect bar = barRect();
    const vecT<float> barCentre{bar.x + bar.w * 0.5f, bar.y + bar.h * 0.5f};
    // Tested after the handles so that it overrides them: a press inside the bar moves the whole
    // range even within glueDistance of a handle.
    if (dragMiddle && inside(bar, point)) {
        if (selectedElement != kWholeRange) redraw();
        dragMode = kDragBoth;
        selectedElement = kWholeRange;
        keyPort_ = kScrollPort;
        clickOffset = offsetTo(barCentre);
    }
    if (slidable && dragMode == kDragNothing) {
        const float width = currentOr(kMaxPort, maxValue) - currentOr(kMinPort, minValue);
        // Values grow upward and to the right.
        const bool belowLower = vertical ? p > lowerCentre() : p < lowerCentre();
        // A press between the two handle centres meets neither test, so it starts no slide.
        const bool aboveUpper = vertical ? p < upperCentre() : p > upperCentre();
        if (belowLower) startAutoSlide(-width);
        else if (aboveUpper) startAutoSlide(width);
    }
    // With a pinned width a grabbed handle has to carry the other along. The offset is retaken
    // from the bar's centre because getMouseReturnPoint measures from there for kDragBoth.
    if (fixedBar > 0.0f && dragMode != kDragNothing) {
        dragMode = kDragBoth;
        clickOffset = offsetTo(barCentre);
    }
    // A pinned upper end leaves the lower handle as the one thing to drag; moveRange returns at
    // once for kDragNothing.
    if (fixedMax > 0.0f && dragMode != kDragLower) dragMode = kDragNothing;
    if (!inside(bar, point)) zoomedOut = false;
    dragStartMin = currentOr(kMinPort, minValue);
    dragStartMax = currentOr(kMaxPort, maxValue);
    mouseDownPoint = point;
    // Shift is read at the press; mouseDrag ignores its own modifiers, so pressing or releasing
    // the key midway changes nothing.
    fine = (modifiers & QV_Keys::kShift) != 0;
    dragging = true;
    return true;
}

bool QV_View_RangeSlider::mouseDrag(vecT<float> point, uint32_t) {
    const float tH = triangleHeight;
    const float size = vertical ? bounds_.h : bounds_.w;
    const float moved = vertical ? mouseDownPoint.y - point.y : mouseDownPoint.x - point.x;
    // The track is the control's length less one triangle height at each end. Without this test a
    // very small control would divide by zero or reverse the drag.
    if (size - 2.0f * tH <= 0.0f) return true;
    // With a height of 212, triangles of 6 and a span of 100, moving up 20 pixels on the 200-pixel
    // track gives +10, or +0.1 with Shift. Horizontally the sign is turned below, as values grow
    // to the right.
    float delta = span() * moved / (size - 2.0f * tH);
    if (fine) delta *= 0.01f;
    if (!vertical) delta = -delta;
    moveRange(dragMode, delta);
    tellClients(nullptr);
    sendZoomScroll();
    return true;
}

// dragMode and clickOffset are kept, so getMouseReturnPoint and doubleClick can still use them
// after the release.
void QV_View_RangeSlider::mouseUp(vecT<float>, uint32_t) { dragging = false; }

bool QV_View_RangeSlider::getMouseReturnPoint(vecT<float>* point) {
    if (!point) return false;
    const auto along = [&](float a) {
        return vertical ? vecT<float>{bounds_.x + bounds_.w * 0.5f, a} : vecT<float>{a, bounds_.y + bounds_.h * 0.5f};
    };
    switch (dragMode) {
        case kDragUpper: *point = along(upperCentre()); return true;
        case kDragLower: *point = along(lowerCentre()); return true;
        // Keeps the pointer at the same place on the bar: pressed at 110 with the centre at 100,
        // the offset is -10, so a centre moved to 80 gives 90.
        case kDragBoth: {
            const QV_Rect bar = barRect();
            *point = {bar.x + bar.w * 0.5f - clickOffset.x, bar.y + bar.h * 0.5f - clickOffset.y};
            return true;
        }
        default: return false;
    }
}

// speed is the signed distance of the whole slide, and the target is where the upper end stops.
// Sliding 20 to 50 by -30 would take the lower end below a minLow of 0, so the target becomes 30
// and the slide ends at 0 to 30.
void QV_View_RangeSlider::startAutoSlide(float speed) {
    QV_STD::printMessage("startAutoSlide %f", double(speed));
    autoSlideSpeed = speed;
    autoSlideTarget = maxValue + speed > maxHigh ? maxHigh : maxValue + speed;
    if (minValue + speed < minLow) autoSlideTarget = maxValue + (minLow - minValue);
    autoSlideWidth = maxValue - minValue;
    if (!wantsTimer()) setTimerEnabled(true);
    autoSliding = true;
    wakeTimer();
}

// Each tick covers 16% of the distance, so an unshortened slide ends on the seventh. From 20 to 50
// by 30, the upper end reaches 78.8 after six steps; the next would pass 80, so the range is set
// to exactly 50 to 80.
void QV_View_RangeSlider::autoSlideStep() {
    const float u = 0.16f * autoSlideSpeed;
    float newMin = minValue + u;
    float newMax = maxValue + u;
    if ((autoSlideSpeed > 0.0f && newMax > autoSlideTarget) || (autoSlideSpeed <= 0.0f && newMax < autoSlideTarget)) {
        autoSliding = false;
        newMin = autoSlideTarget - autoSlideWidth;
        newMax = autoSlideTarget;
    }
    SetMinMax(this, newMin, newMax);
    sendZoomScroll();
}

void QV_View_RangeSlider::doubleClick(vecT<float> point, uint32_t) {
    const float p = vertical ? point.y : point.x;
    const float tH = triangleHeight;
    if (slidable && dragMode == kDragNothing && autoSlideSpeed != 0.0f) {
        autoSliding = false;
        autoSlideSpeed = 0.0f;
        const float width = maxValue - minValue;
        const float c = vertical ? span() * (1.0f - (p - (bounds_.y + tH)) / (bounds_.h - 2.0f * tH))
                                 : span() * (p - (bounds_.x + tH)) / (bounds_.w - 2.0f * tH);
        // Centres the range on the click and keeps its width: with limits 0 and 100 and a width of
        // 20, c = 75 gives 65 to 85, 95 gives 80 to 100 and 5 gives 0 to 20.
        float newMin = c + width * 0.5f > maxHigh ? maxHigh - width : c - width * 0.5f;
        if (newMin < minLow) SetMinMax(this, minLow, minLow + width);
        else SetMinMax(this, newMin, std::fmin(maxHigh, c + width * 0.5f));
    } else if (inside(barRect(), point)) {
        if (zoomedOut) {
            zoomedOut = false;
            SetMinMax(this, savedMin, savedMax);
        } else {
            savedMin = minValue;
            savedMax = maxValue;
            zoomedOut = true;
            SetMinMax(this, minLow, maxHigh);
        }
    }
    sendZoomScroll();
}

bool QV_View_RangeSlider::mouseWheel(vecT<float>, float dx, float dy, uint32_t modifiers, int32_t) {
    zoomedOut = false;
    // A drag works from its start values and would overwrite a wheel step, so the wheel is
    // swallowed until the mouse-up.
    if (dragging) return true;
    if (isScrollbar && controlHost().isWheelInverted()) {
        const auto [x, y] = controlHost().normalizedWheelSteps(dx, dy);
        dx = float(x);
        dy = float(y);
    }
    // One hundredth of the upper end's travel, but no more than the current width and no less than
    // 0.01, so a range of zero width can still be moved.
    const float step = std::fmax(0.01f, std::fmin(maxValue - minValue, (maxHigh - maxLow) / 100.0f));
    float direction;
    if (controlHost().useTwoDimensionalWheeling())
        direction = vertical ? dy : -dx;
    else
        direction = vertical || controlHost().isScrollHorizontalInverted() ? dy : -dy;
    float e = step * direction;
    if ((modifiers & QV_Keys::kShift) != 0) e *= 0.01f;
    SetMinMax(this, minValue + e, maxValue + e);
    sendZoomScroll();
    return true;
}

void QV_View_RangeSlider::pushKeyUndo() {
    // While a step is open, further key changes join it and are undone together. Callers must come
    // here before changing a value, or the undo would record the new one.
    if (controlHost().undoSteps().isUndoStepOpen()) return;
    for (int port = kMinPort; port <= kScrollPort; ++port) pushParameterUndo(port);
    controlHost().undoSteps().setUndoStepOpen(true);
}

bool QV_View_RangeSlider::handleKeyEvent(int character, uint32_t modifiers) {
    const float step = (modifiers & QV_Keys::kShift) != 0 ? 0.01f : 1.0f;
    const bool option = (modifiers & QV_Keys::kOption) != 0;
    if (character == kBackspace) {
        pushKeyUndo();
        sendEnd(kMinPort, minLow);
        sendEnd(kMaxPort, maxHigh);
        tellClients(nullptr);
        sendZoomScroll();
        redraw();
        return true;
    }
    if ((character == kUpArrow && option) || character == 'u') {
        selectElement(kUpperHandle, kMaxPort);
        return true;
    }
    if ((character == kDownArrow && option) || character == 'l') {
        selectElement(kLowerHandle, kMinPort);
        return true;
    }
    if (character == 'z') {
        selectElement(kZoomElement, kZoomPort);
        return true;
    }
    if (character == 's') {
        selectElement(kWholeRange, kScrollPort);
        return true;
    }
    if (character == '+' || character == '-') {
        const float signedStep = character == '+' ? step : -step;
        pushKeyUndo();
        // moveRange counts from these, so without the refresh a key would move the range from
        // where the last press or key found it.
        dragStartMin = currentOr(kMinPort, minValue);
        dragStartMax = currentOr(kMaxPort, maxValue);
        switch (selectedElement) {
            case kLowerHandle: moveRange(kDragLower, signedStep); break;
            case kUpperHandle: moveRange(kDragUpper, signedStep); break;
            case kZoomElement: {
                QV_STD::printMessage("Zoom?");
                zoom += signedStep;
                float sent = zoom;
                if (getParamInfo(kZoomPort)) ParameterValueSet(kZoomPort, &sent);
                break;
            }
            default: moveRange(kDragBoth, signedStep); break;
        }
        tellClients(nullptr);
        sendZoomScroll();
        redraw();
        return true;
    }
    const bool taken = QV_ViewControl::handleKeyEvent(character, modifiers);
    // Keys handled by the base class may carry the selected end past the other; it is then pulled
    // back to meet it, so an upper end of 20 against a lower end of 30 becomes 30.
    if (taken && selectedElement == kUpperHandle && maxValue < minValue) sendEnd(kMaxPort, minValue);
    if (taken && selectedElement == kLowerHandle && minValue > maxValue) sendEnd(kMinPort, maxValue);
    return taken;
}

// --- Timer.

void QV_View_RangeSlider::timerFixedMax() {
    if (!getParamInfo(kFixedMaxPort)) return;
    const float v = currentOr(kFixedMaxPort, fixedMax);
    // fixedMax holds the value seen last, so the range is moved when the parameter changes, not on
    // every tick. A value of -1 is stored but leaves the range alone.
    if (v == fixedMax) return;
    fixedMax = v;
    if (v != -1.0f && maxValue != v) {
        QV_STD::printMessage("before valueMax != rightHandleFixed %.7f %.7f", double(maxValue), double(v));
        // Both ends shift by the same amount, which keeps the width: 20 to 50 with a new maximum
        // of 80 becomes 50 to 80.
        SetMinMax(this, minValue + (v - maxValue), v);
        // Compared before lastFixTick is updated, so the message appears when the previous
        // correction fell on this tick or the one before.
        if (lastFixTick >= tickCount - 1) QV_STD::printMessage("Recursive 1?");
        lastFixTick = tickCount;
        sendZoomScroll();
        if (maxValue != fixedMax)
            QV_STD::printMessage("after valueMax != rightHandleFixed %.7f %f.7", double(maxValue), double(fixedMax));
    }
    redraw();
}

void QV_View_RangeSlider::timerFixedBar() {
    if (!getParamInfo(kFixedBarPort)) return;
    const float v = currentOr(kFixedBarPort, fixedBar);
    // While the width is not pinned, -1 stands in for it, so an unchanged -1 returns below. Once
    // pinned, the real width is compared, and a drift of more than 0.01 is corrected even if the
    // parameter has not changed.
    const float width = fixedBar == -1.0f ? -1.0f : maxValue - minValue;
    if (v == fixedBar && std::fabs(fixedBar - width) <= 0.01f) return;
    fixedBar = v;
    if (v != -1.0f && fixedMax > 0.0f) {
        SetMinMax(this, fixedMax - v, fixedMax);
        if (lastFixTick >= tickCount - 1) QV_STD::printMessage("Recursive 2?");
    } else if (v == -1.0f || maxValue - minValue == v) {
        redraw();
        return;
    } else {
        // The lower end stays put unless the upper one is at its limit or would pass it. With
        // maxHigh 100, a lower end of 80 and a width of 30 would reach 110, so the range becomes
        // 70 to 100.
        float newMin = minValue;
        float newMax = minValue + v;
        if (maxValue == maxHigh) {
            newMin = maxValue - v;
            newMax = maxValue;
        }
        if (newMax > maxHigh) {
            newMax = maxHigh;
            newMin = maxHigh - v;
        }
        SetMinMax(this, newMin, newMax);
        if (lastFixTick >= tickCount - 1) QV_STD::printMessage("Recursive 3?");
    }
    lastFixTick = tickCount;
    sendZoomScroll();
    redraw();
}

void QV_View_RangeSlider::timer() {
    // Counted first, so both corrections below compare lastFixTick with the same number. The
    // maximum is followed before the bar because timerFixedBar places the range by the fixedMax
    // just stored.
    ++tickCount;
    if (autoSliding) autoSlideStep();
    timerFixedMax();
    timerFixedBar();
    // Without a fixed port to follow and no slide under way the ticks have nothing for the slider until a port is
    // bound or a slide starts.
    if (!autoSliding && !getParamInfo(kFixedMaxPort) && !getParamInfo(kFixedBarPort)) sleepTimer();
}
