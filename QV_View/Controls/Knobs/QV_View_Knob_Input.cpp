// The knob's mouse and wheel input: angle, radial hit test, drags with their limit anchor, snap and quantize
// steps, double click and wheel steps.
#include <cmath>
#include <cstring>

#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
// Tests for an exact multiple after a division: 1.5 / 0.5 is whole, 1.4 / 0.5 is not. Infinity and
// NaN count as not whole.
bool isWhole(float value) { return std::isfinite(value) && value == std::trunc(value); }
}  // namespace

float QV_View_Knob::pointAngle(vecT<float> point) const {
    const float dx = std::trunc(point.x) - std::trunc(bounds_.x + bounds_.w * 0.5f);
    const float dy = std::trunc(point.y) - std::trunc(bounds_.y + bounds_.h * 0.5f);
    // Passing dx before dy puts zero straight down, and the negative factor makes the angle grow
    // clockwise on a screen whose y runs downward. After the shift by 30, left is 60, straight up
    // 150, right 240 and straight down 330. The exact centre also gives 330, which lies in the
    // gap.
    float a = std::atan2(dx, dy) * (-180.0f / 3.14159265358979f) - 30.0f;
    if (a < 0.0f) a += 360.0f;
    if (a > 360.0f) a -= 360.0f;
    return a;
}

// The sweep from 0 to 300 covers the range, so straight up (150) on 0 to 100 gives 50. In the gap,
// angles above 350 snap to the minimum, those below 310 to the maximum, and the rest keep the
// current value, so crossing the bottom does not make the value jump.
float QV_View_Knob::angleToValue(vecT<float> point) const {
    float a = pointAngle(point);
    if (a > 350.0f) a = 0.0f;
    if (a > 300.0f && a < 310.0f) a = 300.0f;
    if (a > 300.0f) return current;
    const float r = range();
    const float v = a / 300.0f * r + minimum;
    // A narrow range gets a finer grid. On 0 to 100 the grid is 1, so 62 degrees gives 20.67 and
    // then 20; the cut goes toward zero.
    const float g = r < 25.0f ? 0.25f : (r < 50.0f ? 0.5f : 1.0f);
    return std::trunc(v / g) * g;
}

// Compares squared whole-pixel distances, which needs no root. A point exactly on the circle
// counts as inside.
bool QV_View_Knob::outsideCircle(vecT<float> point, float radius) const {
    const int64_t dx = int64_t(point.x) - int64_t(bounds_.x + bounds_.w * 0.5f);
    const int64_t dy = int64_t(point.y) - int64_t(bounds_.y + bounds_.h * 0.5f);
    return dx * dx + dy * dy > int64_t(radius * radius);
}

// A nonzero radial extent replaces the rectangle by a circle: width 40 and extent 0.5 give a
// radius of 30. Inside it the knob wins over whatever the base found. Outside it, a hit that the
// base gave to the knob is handed back to the previous best, while a hit on another control
// stands. Edit mode keeps the plain base result.
QV_ViewControl* QV_View_Knob::getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) {
    QV_ViewControl* found = QV_View_ModClient::getControlInPoint(point, relative, best);
    if (controlHost().getEditMode() || !isVisible() || radialExtent == 0.0f) return found;
    const int64_t dx = int64_t(point.x) - int64_t(bounds_.x + bounds_.w * 0.5f);
    const int64_t dy = int64_t(point.y) - int64_t(bounds_.y + bounds_.h * 0.5f);
    const float radius = (1.0f + radialExtent) * bounds_.w * 0.5f;
    if (dx * dx + dy * dy < int64_t(radius * radius)) return this;
    return found == this ? best : found;
}

void QV_View_Knob::sendValue(float value) { ParameterValueSet(kValuePort, &value); }

bool QV_View_Knob::mouseDown(vecT<float> point, uint32_t modifiers) {
    if (!active) return false;
    // The matrix spot is asked before everything else, so a press it takes leaves the knob's own
    // drag state alone.
    if (MC_startMatrixDrag(point, (modifiers & QV_Keys::kShift) != 0)) return true;
    originX = lastX = point.x;
    originY = lastY = anchorY = point.y;
    angleDrag = false;
    QV_ParameterInfo* menuParameter = getParamInfo(kMenuPort);
    if ((modifiers & QV_Keys::kControl) != 0 && !menuParameter) return showModulationMenu(point, modifiers) != 0;
    // Without a chosen list entry a plain click opens the menu as well, because there is nothing
    // to turn yet.
    if ((modifiers & QV_Keys::kControl) != 0 || !menu.entrySet)
        return performContextMenu_withMenuInfo(point, modifiers, menuParameter) != 0;
    if (menuParameter && touchSelect)
        if (const int index = menu.entryIndex(menuParameter); index >= 0)
            controlHost().setHintText(menu.names[size_t(index)].c_str(), nullptr);

    if (const QV_ParameterInfo* value = getParamInfo(kValuePort)) {
        QV_View_Interface* engine = controlHost().getViewInterface();
        const QV_ModuleInfo* module = engine ? engine->getModuleInfo(value->moduleID) : nullptr;
        // For a module whose short name starts with MM, the value of its Source parameter is
        // announced to the registered views. Zero or less announces nothing.
        if (module && std::strncmp(module->shortName, "MM", 2) == 0)
            if (const QV_ParameterInfo* source = engine->findParameter(module->shortName, "Source")) {
                const int number = int(engine->getParameterValueFloat(source->ParamID, false));
                if (number > 0)
                    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kModulationLink, number, nullptr);
            }
    }
    if ((modifiers & QV_Keys::kOption) != 0) {
        sendValue(defaultValue);
        return false;
    }
    fineDrag = false;
    bool skipAngle = false;
    // This is the ring between the knob's own circle and its enlarged hit area. A press on the
    // sweep jumps to that angle and starts an angle drag; a press in the gap starts a fine drag.
    if (radialExtent != 0.0f && outsideCircle(point, bounds_.w * 0.5f)) {
        if (pointAngle(point) <= 300.0f) {
            current = angleToValue(point);
            sendValue(current);
            angleDrag = true;
        } else {
            fineDrag = true;
            skipAngle = true;
        }
    }
    // The gap case must not be overwritten here. Shift on the ring leaves both flags set, and
    // mouseDrag then turns finely by vertical travel after the jump.
    if (!skipAngle) fineDrag = (modifiers & QV_Keys::kShift) != 0 || customScale == 0.01f;
    // Taken after a possible jump, so that vertical travel adds to the new value.
    valueAtMouseDown = current;
    float shown = quantizeValue(kValuePort, 0, current);
    sendParameterValue(kValuePort, &shown);
    controlHost().setMouseHideMode(2);
    return true;
}

bool QV_View_Knob::mouseDrag(vecT<float> point, uint32_t) {
    if (!active) return false;
    if (MC_adjustMatrixParameter(point)) return true;
    const float dx = point.x - lastX;
    const float up = lastY - point.y;
    const float anchorBefore = anchorY;
    // The marker settles at -1 on the minimum and at 1 on a maximum that has been overrun. Further
    // movement past that limit then carries the anchor along, so it does not add to the distance
    // the pointer has to come back. Sideways movement counts for the direction only.
    if ((dx + up > 0.0f && limitMarker > 0) || (dx + up < 0.0f && limitMarker < 0)) {
        originX += dx;
        originY -= up;
        anchorY = originY;
    }
    // Uses the anchor from before this event, so a moved anchor takes effect with the next one.
    const float travel = anchorBefore - point.y;
    lastX = point.x;
    lastY = point.y;
    const float Q = quantizeQ();

    if (angleDrag && !fineDrag) {
        float v = angleToValue(point);
        // Moves by whole steps and keeps the offset of the current value. With a step of 5, a
        // current value of 12 and an angle value of 23, the difference is 4 - 2 = 2 steps, giving
        // 22.
        if (Q != 0.0f) v = (std::floor(v / Q) - std::floor(current / Q)) * Q + current;
        if (v != current) sendValue(v);
        return true;
    }

    float v;
    if (fineDrag) {
        v = valueAtMouseDown + travel * (step > 9.0f ? 1.0f : 0.01f);
    } else {
        const float r = range();
        if (customScale != 0.0f) {
            // The change, not the value, is cut to a grid that follows the range. With a range of
            // 40, a scale of 0.3 and 5 pixels, 1.5 fits the 0.5 grid and stays 1.5.
            const float g = r < 11.0f ? 0.1f : (r < 25.0f ? 0.2f : (r < 50.0f ? 0.5f : 1.0f));
            v = std::trunc(travel * customScale / g) * g;
        } else if (normedMouseTravel != 0) {
            const QV_ViewControl* root = controlHost().getRootViewControl();
            const float height = root ? root->getBounds().h : bounds_.h;
            // The setting is the percentage of the root's height that covers the full range. At 50
            // and a height of 800, 100 pixels are a quarter of the range.
            v = travel / (float(normedMouseTravel) / 100.0f * height) * r;
        } else {
            v = travel * 0.5f * step;
        }
        v += valueAtMouseDown;
        // Sticky multiples: the counter saturates at 0, so a knob that starts on a multiple is not held.
        if (customSnap != 0.0f && isWhole(current / customSnap) && snapHold != 0) {
            --snapHold;
            return true;
        }
    }

    bool clamped = false;
    // Large steps outside a fine drag skip the clamp, because they are brought back into the range
    // by whole steps further down.
    if (!(Q >= 6.0f && !fineDrag)) {
        if (v < minimum) {
            v = minimum;
            limitMarker = 1;
            clamped = true;
        } else if (v > maximum) {
            v = maximum;
            limitMarker = -1;
            clamped = true;
        }
    }
    if (v == current) {
        limitMarker = v == minimum ? -1 : (clamped ? 1 : 0);
    } else {
        // Rounds to hundredths on the magnitude, so both signs behave alike: 3.14159 gives 3.14
        // and -1.237 gives -1.24.
        v = std::copysign(std::trunc(std::fabs(v) * 100.0f + 0.49999997f) * 0.01f, v);
        if (Q != 0.0f && !fineDrag) {
            if (!clamped) {
                float next = current;
                // Less than one step of travel leaves the value alone. From 10 with a step of 4, a
                // target of 19 moves two steps to 18. A clamped value skips this and lands on the
                // limit even if that is off the grid.
                if (v <= current - Q) next = current - std::floor((current - v) / Q) * Q;
                else if (v >= current + Q) next = current + std::floor((v - current) / Q) * Q;
                if (Q >= 6.0f) {
                    while (next < minimum) next += Q;
                    while (next > maximum) next -= Q;
                }
                v = next;
            }
            current = v;
        }
        sendValue(v);
    }
    // Arriving on a multiple makes the next three ordinary drag events stop early. Travel is
    // measured from the anchor, so their distance is made up afterwards.
    if (customSnap != 0.0f && isWhole(current / customSnap)) snapHold = 3;
    return true;
}

void QV_View_Knob::mouseUp(vecT<float>, uint32_t) {
    if (active) MC_endMatrixDrag();
}

void QV_View_Knob::doubleClick(vecT<float> point, uint32_t) {
    if (MC_resetMatrixParameter(point)) return;
    if (!getParamInfo(kValuePort)) return;
    pushParameterUndo(kValuePort);
    float t = defaultValue;
    // Values one period apart count as equal here, so the default is shifted to the copy nearest
    // the current value and then back into the range. With a period of 12, a default of 0 and a
    // current value of 20, the result is 24 if the maximum allows it and 12 if it does not.
    if (useModulo && quantizeStep > 0.0f) {
        const float M = quantizeStep;
        while (t >= current + M * 0.5f) t -= M;
        while (t <= current - M * 0.5f) t += M;
        while (t < minimum) t += M;
        while (t > maximum) t -= M;
    }
    sendValue(t);
}

void QV_View_Knob::mouseWheelBegin() {
    wheelSumX = 0.0f;
    wheelSumY = 0.0f;
    MC_beginWheelGesture();
}

bool QV_View_Knob::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    if (!active) return true;
    if (MC_wheelMatrixParameter(point, int(dy), (modifiers & QV_Keys::kShift) != 0)) return true;
    // Without two-dimensional wheeling, a mostly sideways movement is swallowed and the sideways
    // part of any other is dropped.
    if (!controlHost().useTwoDimensionalWheeling()) {
        if (std::fabs(dx) > 2.0f * std::fabs(dy)) return true;
        dx = 0.0f;
    }
    if (!menu.entrySet) return true;
    if (QV_ParameterInfo* parameter = getParamInfo(kValuePort))
        if (!controlHost().undoSteps().isWheelUndoOpen()) {
            addParameterUndo("Change Parameter", parameter);
            controlHost().undoSteps().setWheelUndoOpen(true);
        }
    wheelSumX += std::fabs(dx);
    wheelSumY += std::fabs(dy);
    // The axis with more travel since mouseWheelBegin decides, so a brief sideways slip does not
    // change the direction of a long vertical turn.
    const float D = wheelSumX < wheelSumY ? dy : -dx;
    if (mouseActive_) {
        originY += 0.2f * D;
        mouseDrag({lastX, lastY}, modifiers);
        return true;
    }
    // Shift is read only at phase 0; events with another phase keep the mode.
    if (phase == 0) fineDrag = (modifiers & QV_Keys::kShift) != 0;
    const float Q = quantizeQ();
    if (fineDrag) {
        float v = current + (D > 0.0f ? 0.01f : -0.01f);
        v = v < minimum ? minimum : (v > maximum ? maximum : v);
        if (v != current) sendValue(v);
    } else if (Q != 0.0f) {
        const float v = current + (D > 0.0f ? Q : -Q);
        // A step past a limit is dropped instead of clamped, which keeps the value on its grid: 96
        // plus 10 with a maximum of 100 stays 96.
        if (v >= minimum && v <= maximum) sendValue(v);
    } else {
        // The wheel replays a short drag from the centre. With a step of 1 and no normed travel, D
        // = 1 moves 2 pixels up at half a step each, so the value rises by 1. The custom scale is
        // set aside because it would change that distance or turn the drag fine, and hiding is
        // suppressed because mouseDown asks for it. Both are restored afterwards.
        const float savedScale = customScale;
        customScale = 0.0f;
        controlHost().setMouseHidingSuppressed(true);
        const vecT<float> centre{std::trunc(bounds_.x + bounds_.w * 0.5f),
                                 std::trunc(bounds_.y + bounds_.h * 0.5f)};
        if (mouseDown(centre, 0)) mouseDrag({centre.x, centre.y - 2.0f * D}, 0);
        controlHost().setMouseHidingSuppressed(false);
        customScale = savedScale;
    }
    return true;
}

bool QV_View_Knob::mouseEnter(vecT<float>, uint32_t) {
    // A parameter hidden from the host still names its value on the page that shows its knob.
    float shown = quantizeValue(kValuePort, 0, current);
    showValueHint(kValuePort, &shown);
    return true;
}

bool QV_View_Knob::wantsValueHint() {
    // An inactive knob, or one whose list entry is still open, shows no hint.
    if (!active || !menu.entrySet) return false;
    return QV_View_ModClient::wantsValueHint();
}

void QV_View_Knob::getEditableParameters(std::vector<QV_ParameterInfo*>& out) {
    withValuePortOnly([&] {
        QV_View_ModClient::getEditableParameters(out);
        // The wrapper stores the result of the call, which a void call could not give.
        return true;
    });
}

bool QV_View_Knob::findModTargetForSource(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    return withValuePortOnly([&] { return QV_View_ModClient::findModTargetForSource(kind, sourceName, source); });
}

bool QV_View_Knob::acceptsModSourceDrop(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    return withValuePortOnly([&] { return QV_View_ModClient::acceptsModSourceDrop(kind, sourceName, source); });
}

void QV_View_Knob::assignModSource(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    withValuePortOnly([&] {
        QV_View_ModClient::assignModSource(kind, sourceName, source);
        return true;
    });
}

QV_ParameterInfo* QV_View_Knob::getModTargetForDrop(int kind, const char* sourceName, QV_ModSourceRecord* source) {
    return withValuePortOnly([&] { return QV_View_ModClient::getModTargetForDrop(kind, sourceName, source); });
}
