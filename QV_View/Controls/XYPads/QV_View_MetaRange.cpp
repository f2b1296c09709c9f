/*
 * Shows and edits two offsets, upper and lower, around the current value of a target parameter.
 * The Param port delivers an index, which setTarget resolves to the target, and the offset ranges
 * are then fitted to the target's span. hitTestPart decides which part the pointer is on;
 * mouseDown stores the start value and limits of that part, and mouseDrag works from them. The
 * target's value is kept in targetValue, which timer refreshes from the engine and which places
 * the sliding scale in draw.
 */
#include "QV_View/Controls/XYPads/QV_View_MetaRange.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QV_View/Controls/XYPads/QV_PadGeometry.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {
constexpr int32_t kOffsetStyles[] = {1};
constexpr int32_t kTargetStyles[] = {5};
const QV_PortDescriptor kMetaRangePorts[] = {
    {0, "Upper", 1, kOffsetStyles},
    {1, "Lower", 1, kOffsetStyles},
    {2, "Param", 1, kTargetStyles},
};
const QV_ViewControl::SlotName kMetaRangeColours[] = {"Background", "Border", "Value", "MetaLine"};
const QV_ViewControl::SlotName kMetaRangeGraphics[] = {"MetaRangeBackground", "MetaRangeUpper", "MetaRangeLower",
                                                       "MetaUniPolar", "MetaBiPolar"};
// Indexed by the tens digit of the link number minus one.
constexpr const char* kMetaAxisNames[8] = {"X_1", "Y_1", "X_2", "Y_2", "X_3", "Y_3", "X_4", "Y_4"};
}  // namespace

// One buffer serves all instances: doubleClick hands it to the host for typing, and receiveMessage
// reads it when the input ends.
char QV_View_MetaRange::linkNumberText[32] = {};
// The step in the double-click cycle is also shared, so it carries on from one instance to the
// next.
int QV_View_MetaRange::presetCounter = 0;

QV_ViewControl* QV_View_MetaRange::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_MetaRange(host, bounds);
}

QV_View_MetaRange::QV_View_MetaRange(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("MetaRange");
    initControl(0, 3, kMetaRangePorts, 0, nullptr, 4, kMetaRangeColours, 5, kMetaRangeGraphics, true);
}

// Text that isn't a number becomes 0, which relink turns down. The base class receives the message
// in either case.
void QV_View_MetaRange::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kTextInputEnded && controlHost().getEditMode())
        relink(int(std::strtol(linkNumberText, nullptr, 10)));
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

// Binds all three ports to one link: 37 connects ML37, MR37 and MT37. Numbers outside 11 to 88
// leave the present connections alone.
void QV_View_MetaRange::relink(int number) {
    if (number < 11 || number > 88) return;
    char name[16];
    std::snprintf(name, sizeof name, "ML%d%d", number / 10, number % 10);
    connectParameter("Upper", "PCore", name, "generic");
    std::snprintf(name, sizeof name, "MR%d%d", number / 10, number % 10);
    connectParameter("Lower", "PCore", name, "generic");
    std::snprintf(name, sizeof name, "MT%d%d", number / 10, number % 10);
    connectParameter("Param", "PCore", name, "generic");
}

// Keeps the range of a newly bound offset parameter. The upper port also yields the axis: ML37 has
// the tens digit 3, so entry 2 of the names, X_2, is looked up.
bool QV_View_MetaRange::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (param && port == kLowerPort) lowerRange = {param->minValue, param->maxValue, param->defaultValue};
    if (param && port == kUpperPort) {
        upperRange = {param->minValue, param->maxValue, param->defaultValue};
        int number = 0;
        if (std::sscanf(param->shortName, "ML%d", &number) != 1) number = 0;
        // These limits keep the tens digit between 1 and 8, which matches the eight axis names.
        if (number >= 10 && number <= 89) {
            QV_View_Interface* engine = controlHost().getViewInterface();
            if (engine) axisParameter = engine->findParameter("PCore", kMetaAxisNames[number / 10 - 1]);
        }
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

void QV_View_MetaRange::setParameterValue(int port, const void* value) {
    redraw();
    if (!value) return;
    float v;
    std::memcpy(&v, value, sizeof v);
    if (port == kUpperPort || port == kLowerPort) {
        (port == kUpperPort ? upperValue : lowerValue) = v;
        QV_ViewControl::setParameterValue(port, value);
    } else if (port == kParamPort) {
        // The value on this port is a parameter index, not an offset, and setTarget resolves it.
        QV_ViewControl::setParameterValue(port, value);
        setTarget(v);
    }
}

// Switches to another target and refits both offsets to it. A negative value means no target and
// restores the default range with offsets of zero.
void QV_View_MetaRange::setTarget(float value) {
    if (value < 0.0f) {
        upperRange = lowerRange = Range{};
        upperValue = lowerValue = 0.0f;
        target = nullptr;
        return;
    }
    QV_View_Interface* engine = controlHost().getViewInterface();
    const int index = int(value);
    // The index comes from the engine's link; one past the parameter list is no target.
    target = engine && index < engine->getNumParameters() ? engine->getParameterInfo(index, false) : nullptr;
    // An index that can't be resolved clears the target but leaves the offsets and their ranges as
    // they were.
    if (!target) return;
    const float m = target->minValue;
    const float M = target->maxValue;
    // The target counts as bipolar when its range is symmetric about zero, such as -50 to 50; 0 to
    // 100 is not.
    bipolar = -m == M ? 1 : 0;
    // An offset may span the target's full range in either direction, so both 0 to 100 and -50 to
    // 50 give offsets from -100 to 100.
    const float r = M - m;
    upperRange = lowerRange = Range{-r, r, 0.0f};
    // The bound parameters get the same limits, so that they agree with the ranges kept here.
    for (int port : {int(kUpperPort), int(kLowerPort)}) {
        if (QV_ParameterInfo* bound = getParamInfo(port)) {
            bound->minValue = -r;
            bound->maxValue = r;
            bound->defaultValue = 0.0f;
        }
    }
    targetValue = readEngineValue(target);
    // Offsets left from a wider target are cut to the new range: 80 becomes 10 when r is 10.
    float upper = std::clamp(upperValue, -r, r);
    float lower = std::clamp(lowerValue, -r, r);
    upperValue = upper;
    lowerValue = lower;
    QV_ViewControl::setParameterValue(kUpperPort, &upper);
    QV_ViewControl::setParameterValue(kLowerPort, &lower);
}

// Returns 0 when there is no engine, no parameter or no stored value, so callers can't tell that
// from a real zero.
float QV_View_MetaRange::readEngineValue(const QV_ParameterInfo* parameter) const {
    QV_View_Interface* engine = controlHost().getViewInterface();
    const void* data = engine && parameter ? engine->getParameterValue(parameter->ParamID) : nullptr;
    float value = 0.0f;
    if (data) std::memcpy(&value, data, sizeof value);
    return value;
}

// Leaves 3.5 pixels at each end, half the width of the triangles in draw, so they stay inside the
// bounds at both extremes. With a width of 107, an offset of 50 in -100 to 100 lies 3.5 + 75 =
// 78.5 pixels from the left.
float QV_View_MetaRange::handleX(float value, float minimum, float maximum) const {
    return bounds_.x + 3.5f + (bounds_.w - 7) * QV_PadGeometry::fraction(value, minimum, maximum);
}

// Gives null without a target, so hitTestPart can't report kScale then, and mouseDown may use
// target directly.
QV_Graphic* QV_View_MetaRange::scaleGraphic() const {
    return target ? getGraphic(bipolar ? kBiPolar : kUniPolar) : nullptr;
}

// Slides the graphic so that the target's current value falls on the centre line. With a graphic
// 100 wide and the value at 0.3 of its range, the left edge lies 30 pixels left of the centre.
QV_Rect QV_View_MetaRange::scaleRect(float pixelScale) const {
    const QV_Graphic* graphic = scaleGraphic();
    if (!graphic) return {};
    const float gw = graphic->getWidth();
    const float gh = graphic->getHeight();
    const float t = QV_PadGeometry::fraction(targetValue, target->minValue, target->maxValue);
    float left = bounds_.x + bounds_.w / 2 - gw + (1 - t) * gw;
    float top = bounds_.y + (bounds_.h - gh) / 2;
    float right = left + gw;
    float bottom = top + gh;
    // For drawing, the edges are rounded down to whole device pixels; hit testing passes 0 and
    // keeps the exact rectangle.
    if (pixelScale > 0.0f) {
        for (float* edge : {&left, &top, &right, &bottom}) *edge = std::floor(*edge * pixelScale) / pixelScale;
    }
    return {left, top, right - left, bottom - top};
}

// Finds the nearer handle within 10 pixels, measured from its base on the top or bottom edge, and
// tries the scale only after that. A tie goes to the lower handle. It also stores the point as the
// origin from which mouseDrag measures.
int QV_View_MetaRange::hitTestPart(vecT<float> p) {
    mouseDownPoint = p;
    auto squared = [p](float x, float y) { return (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y); };
    const float upper = squared(handleX(upperValue, upperRange.minimum, upperRange.maximum), bounds_.y);
    const float lower = squared(handleX(lowerValue, lowerRange.minimum, lowerRange.maximum), bounds_.y + bounds_.h);
    if (lower > upper ? upper < 100.0f : lower < 100.0f) return lower > upper ? kUpper : kLower;
    if (scaleGraphic()) {
        const QV_Rect r = scaleRect(0.0f);
        if (p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h) return kScale;
    }
    return kNone;
}

bool QV_View_MetaRange::mouseDown(vecT<float> point, uint32_t modifiers) {
    fine = (modifiers & QV_Keys::kShift) != 0;
    dragPart = hitTestPart(point);
    switch (dragPart) {
        case kUpper:
            dragStart = upperValue;
            dragMinimum = upperRange.minimum;
            dragMaximum = upperRange.maximum;
            return true;
        case kLower:
            dragStart = lowerValue;
            dragMinimum = lowerRange.minimum;
            dragMaximum = lowerRange.maximum;
            return true;
        case kScale:
            // Fine drags start from dragStart and coarse ones from dragStartTarget.
            dragStart = dragStartTarget = targetValue;
            dragMinimum = target->minValue;
            dragMaximum = target->maxValue;
            return true;
        default:
            return false;
    }
}

// Passes the value to the engine through both calls and updates the local copy at once, without
// waiting for timer.
void QV_View_MetaRange::applyTargetValue(float value) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!engine || !target) return;
    engine->view_setParameter(target->ParamID, &value);
    engine->extern_setParameter(target->ParamID, &value, false);
    targetValue = value;
}

bool QV_View_MetaRange::mouseDrag(vecT<float> p, uint32_t) {
    // The target can disappear during a drag if setTarget runs, so it is checked again here.
    if (dragPart == kNone || (dragPart == kScale && !target)) return false;
    if (fine) {
        // Shift gives 0.01 per whole pixel from the start value, so 25 pixels to the right add
        // 0.25 whatever the range.
        float d = std::floor(p.x - mouseDownPoint.x + 0.5f) * 0.01f;
        // The scale moves under a fixed centre line, so pulling it right brings smaller values to
        // the centre.
        if (dragPart == kScale) d = -d;
        float v = std::clamp(dragStart + d, dragMinimum, dragMaximum);
        // dragPart is passed on as a port number, so kUpper and kLower must agree with the port
        // numbering.
        if (dragPart == kScale) applyTargetValue(v);
        else ParameterValueSet(dragPart, &v);
        return true;
    }
    const float track = bounds_.w - 7;
    // Without Shift a handle goes to the pointer's absolute position, limited to the track; a
    // track without length gives the middle.
    const float u = std::clamp(track > 0.0f ? (p.x - (bounds_.x + 3)) / track : 0.5f, 0.0f, 1.0f);
    if (dragPart == kScale) {
        if (p.x == mouseDownPoint.x || track <= 0.0f) return true;
        // Moving by one track length covers the whole target range: with a range of 0 to 100 and a
        // track of 200, 20 pixels right lower the value by 10.
        const float v = std::clamp(dragStartTarget - (p.x - mouseDownPoint.x) * (target->maxValue - target->minValue) / track,
                                   target->minValue, target->maxValue);
        if (v != targetValue) applyTargetValue(v);
        return true;
    }
    const Range& range = dragPart == kUpper ? upperRange : lowerRange;
    float v = range.minimum + (range.maximum - range.minimum) * u;
    if (v != (dragPart == kUpper ? upperValue : lowerValue)) ParameterValueSet(dragPart, &v);
    return true;
}

bool QV_View_MetaRange::mouseEnter(vecT<float> point, uint32_t modifiers) {
    mouseMoved(point, modifiers);
    return true;
}

void QV_View_MetaRange::mouseMoved(vecT<float> point, uint32_t) {
    const int part = hitTestPart(point);
    // Goes on only when the part under the pointer changes, so an offset is sent once on entering
    // its handle and not on each movement.
    if (part == hoverPart) return;
    hoverPart = part;
    if (part == kUpper) sendParameterValue(kUpperPort, &upperValue);
    if (part == kLower) sendParameterValue(kLowerPort, &lowerValue);
}

// In edit mode this asks for a new link number. Otherwise each double-click applies the next of
// three presets: the default offsets, the full target range, and the full range reversed.
void QV_View_MetaRange::doubleClick(vecT<float>, uint32_t) {
    if (controlHost().getEditMode()) {
        std::memset(linkNumberText, 0, sizeof linkNumberText);
        controlHost().startTextInputInplace(this, sizeof linkNumberText, linkNumberText, 0);
        return;
    }
    // The other two presets need a target, so without one the cycle is held at the defaults.
    if (!target) presetCounter = 0;
    const float t = targetValue;
    const float m = target ? target->minValue : 0.0f;
    const float M = target ? target->maxValue : 0.0f;
    auto send = [this](int port, float value) { ParameterValueSet(port, &value); };
    switch (presetCounter) {
        // The offsets are chosen so that target value plus offset lands on the limits: for 0 to
        // 100 at 30, upper becomes -30 and lower 70. The next preset swaps them.
        case 1:
            send(kUpperPort, m - t);
            send(kLowerPort, M - t);
            break;
        case 2:
            send(kLowerPort, m - t);
            send(kUpperPort, M - t);
            break;
        default:
            send(kUpperPort, upperRange.defaultValue);
            send(kLowerPort, lowerRange.defaultValue);
            break;
    }
    presetCounter = (presetCounter + 1) % 3;
}

// Polls the engine for the target and axis values, and redraws only when one of them differs from
// the copy kept here.
void QV_View_MetaRange::timer() {
    if (!isVisible() || !target) return;
    bool changed = false;
    const float t = readEngineValue(target);
    if (t != targetValue) {
        targetValue = t;
        changed = true;
    }
    if (axisParameter) {
        const float a = readEngineValue(axisParameter);
        if (a != axisValue) {
            axisValue = a;
            changed = true;
        }
    }
    if (changed) redraw();
}

// The caller's last argument is ignored; the base class is given true.
void QV_View_MetaRange::addControl(QV_ViewControl* child, uint32_t layerMask, bool) {
    QV_ViewControl::addControl(child, layerMask, true);
}

void QV_View_MetaRange::draw(QV_Context* context) {
    if (!context) return;
    const QV_Rect& b = bounds_;
    const float cx = b.x + b.w / 2;
    if (QV_Colour* background = getColour(kBackgroundColour)) {
        context->setColour(background);
        context->fillRect(b);
    }
    if (QV_Graphic* background = getGraphic(kBackgroundGraphic)) background->paint(context, &b, 0, 0, 1, 0, 1);
    if (target) {
        if (QV_Graphic* scale = scaleGraphic()) {
            const QV_Rect r = scaleRect(context->getScale());
            scale->paint(context, &r, 0, 0, 1, 0, 1);
        }
        QV_Colour* line = getColour(kMetaLineColour);
        if (axisParameter && line) {
            // An empty offset range gives no line rather than a division by zero.
            auto ratio = [](float value, float limit) { return limit == 0.0f ? 0.0f : value / limit; };
            // A negative axis value uses the lower offset and any other the upper one, each as a
            // share of its range limit. Lower at -50 of -100 gives 0.5.
            const float f = axisValue < 0 ? ratio(lowerValue, lowerRange.minimum) : ratio(upperValue, upperRange.maximum);
            context->setColour(line);
            // The factor 0.005 makes an axis value of 100 at full offset reach half the track. An
            // axis value of 80 with f = 0.5 draws 0.2 of the track to the right of the centre.
            context->drawLine({cx, b.y + b.h / 2}, {cx + axisValue * f * 0.005f * (b.w - 7), b.y + b.h / 2}, 0.8f);
        }
    }
    if (QV_Colour* border = getColour(kBorderColour)) {
        context->setColour(border);
        context->strokeRect({b.x + 0.5f, b.y + 0.5f, b.w - 1, b.h - 1}, 0.8f);
        context->drawLine({cx, b.y + 0.5f}, {cx, b.y + b.h - 0.5f}, 0.8f);
    }
    // Drawn last so that the handles lie on top: the upper triangle points down from the top edge
    // and the lower one up from the bottom edge, both to half height.
    if (QV_Colour* value = getColour(kValueColour)) {
        context->setColour(value);
        const float ux = handleX(upperValue, upperRange.minimum, upperRange.maximum);
        const vecT<float> upper[3] = {{ux - 3.5f, b.y}, {ux, b.y + b.h / 2}, {ux + 3.5f, b.y}};
        context->fillPath(upper, 3);
        const float lx = handleX(lowerValue, lowerRange.minimum, lowerRange.maximum);
        const vecT<float> lower[3] = {{lx + 3.5f, b.y + b.h}, {lx, b.y + b.h - b.h / 2}, {lx - 3.5f, b.y + b.h}};
        context->fillPath(lower, 3);
    }
}
