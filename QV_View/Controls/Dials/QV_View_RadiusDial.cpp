/*
 * Edits an angle and a radius as polar coordinates. Pointer handlers turn movement into values and
 * send them out; the fields that draw reads are written when a value arrives through
 * setParameterValue, which also asks for the redraw. A press decides the gesture: on the ball it
 * starts a two-parameter drag, elsewhere a vertical angle drag. mouseDrag relies on the state that
 * mouseDown leaves in ballDrag, lastMouse, grabPoint and angleAtPress. polarCorner and the ball
 * branch of mouseDrag are inverses, so a change to one needs the matching change in the other.
 */
#include "QV_View/Controls/Dials/QV_View_RadiusDial.h"

#include <cmath>
#include <cstring>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {
constexpr float kRadiusDialPi = 3.1415927f;
constexpr int32_t kRadiusValueStyles[] = {1, 2};
constexpr int32_t kRadiusMeterStyles[] = {3};
// Listed in the order of the Port enum; initControl is given the count 4 separately, so the two
// must change together.
const QV_PortDescriptor kRadiusPorts[] = {
    {0, "RadiusDial Angle", 2, kRadiusValueStyles},
    {1, "RadiusDial Radius", 2, kRadiusValueStyles},
    {2, "RadiusDial AngleMeter", 1, kRadiusMeterStyles},
    {3, "RadiusDial RadiusMeter", 1, kRadiusMeterStyles},
};
const QV_ViewControl::SlotName kRadiusGraphics[] = {"RadiusDialBackground", "RadiusDialBall", "RadiusDialMeter"};
// Set at the start of an angle drag and compared again in mouseUp.
constexpr int32_t kHideForDrag = 2;

float distance(vecT<float> a, vecT<float> b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

QV_ViewControl* QV_View_RadiusDial::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_RadiusDial(host, bounds);
}

QV_View_RadiusDial::QV_View_RadiusDial(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    setNumberedName("RadiusDial");
    initControl(0, 4, kRadiusPorts, 0, nullptr, 0, nullptr, 3, kRadiusGraphics, true);
}

float QV_View_RadiusDial::sensitivityForRange(float range) {
    // The first match decides, so the upper limits run downwards and the lower ones upwards; 75 to
    // 130 falls through to 1. A range of 360 gives 4, or 2 units a pixel and 180 pixels a turn.
    if (range > 320.0f) return 4.0f;
    if (range > 190.0f) return 3.0f;
    if (range > 130.0f) return 2.0f;
    if (range < 8.0f) return 0.04f;
    if (range < 16.0f) return 0.2f;
    if (range < 75.0f) return 0.4f;
    return 1.0f;
}

bool QV_View_RadiusDial::connectParameterPort(int port, QV_ParameterInfo* param) {
    // A null parameter leaves the ranges and the sensitivity as they were.
    if (param && port == kRadiusPort) {
        radiusMin = param->minValue;
        radiusMax = param->maxValue;
    } else if (param && port == kAnglePort) {
        angleMin = param->minValue;
        angleMax = param->maxValue;
        sensitivity = sensitivityForRange(angleMax - angleMin);
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

void QV_View_RadiusDial::setParameterValue(int port, const void* arriving) {
    if (arriving && port >= kAnglePort && port <= kRadiusMeterPort) {
        float v;
        std::memcpy(&v, arriving, sizeof v);
        // Indexed by port number, so the order must follow the Port enum; the range check above
        // keeps the index inside the array.
        float* fields[4] = {&angle, &radius, &angleMeter, &radiusMeter};
        *fields[port] = v;
        redraw();
    }
    QV_ViewControl::setParameterValue(port, arriving);
}

void QV_View_RadiusDial::timer() {
    const struct {
        int port;
        const float* stored;
        float threshold;
    } meters[] = {{kAngleMeterPort, &angleMeter, 0.01f}, {kRadiusMeterPort, &radiusMeter, 1.0f}};
    for (const auto& meter : meters) {
        if (!getParamInfo(meter.port)) continue;
        const void* address = QV_ViewControl::getParameterValue(meter.port);
        if (!address) continue;
        float v;
        std::memcpy(&v, address, sizeof v);
        // Compared with the last value taken over, so slow drift still shows once it adds up: a
        // radius meter stored as 50 moves only above 51 or below 49.
        if (std::fabs(v - *meter.stored) > meter.threshold) setParameterValue(meter.port, &v);
    }
}

// A maximum of 0 places the graphic at the centre, pointing at angle 0, instead of dividing by zero.
vecT<float> QV_View_RadiusDial::polarCorner(float angleValue, float radiusValue, float width, float height) const {
    const QV_Rect b = getBounds();
    // The eighth of a turn taken off puts angle 0 at the top left. With a maximum of 100, 12.5
    // gives 45 - 45 = 0 degrees, straight up.
    const float a = (angleMax != 0.0f ? angleValue / angleMax * 2.0f * kRadiusDialPi : 0.0f) - kRadiusDialPi / 4.0f;
    // The travel is reduced by the graphic's width, so at full radius it still fits the dial's
    // width: 40 for a graphic 20 wide in a dial of 100.
    const float r = radiusMax != 0.0f ? (b.w - width) / 2.0f * radiusValue / radiusMax : 0.0f;
    return {b.x + (b.w - width) / 2.0f + std::sin(a) * r, b.y + (b.h - height) / 2.0f - std::cos(a) * r};
}

void QV_View_RadiusDial::paintAtPolar(QV_Context* context, QV_Graphic* graphic, float angleValue,
                                      float radiusValue) const {
    const float w = graphic->getWidth();
    const float h = graphic->getHeight();
    const vecT<float> corner = polarCorner(angleValue, radiusValue, w, h);
    const QV_Rect rect{corner.x, corner.y, w, h};
    graphic->paintInRect(context, &rect, 1.0f);
}

void QV_View_RadiusDial::draw(QV_Context* context) {
    const QV_Rect b = getBounds();
    // Painted back to front, so the ball covers the meter graphic where they meet.
    if (QV_Graphic* g = getGraphic(kBackgroundGraphic)) g->paintInRect(context, &b, 1.0f);
    if (QV_Graphic* g = getGraphic(kMeterGraphic)) paintAtPolar(context, g, angleMeter, radiusMeter);
    if (QV_Graphic* g = getGraphic(kBallGraphic)) paintAtPolar(context, g, angle, radius);
}

float QV_View_RadiusDial::wrapAngle(float value) const {
    // With a maximum of 0 the loops below could never end. Otherwise 110 of 100 becomes 10 and -5
    // becomes 95, while the maximum itself stays and does not become 0.
    if (angleMax <= 0.0f) return value;
    while (value < 0.0f) value += angleMax;
    while (value > angleMax) value -= angleMax;
    return value;
}

void QV_View_RadiusDial::sendAngleIfChanged(float value) {
    // Compares with the last value that arrived; the field is not written here.
    if (value == angle) return;
    ParameterValueSet(kAnglePort, &value);
}

bool QV_View_RadiusDial::openContextMenu(vecT<float> point) {
    QV_Menu::Menu model(getHost());
    // One place for each port in the loop below; a further port needs a larger array.
    QV_ParameterInfo* learnable[2] = {};
    int count = 0;
    for (int port : {kAnglePort, kRadiusPort})
        if (QV_ParameterInfo* p = getParamInfo(port)) learnable[count++] = p;
    if (count > 0) addMIDIandLockMenu(&model, getHost(), this, learnable, count);
    addMetaAssignMenu(&model);
    controlHost().openMenu(&point, 0, &model);
    return false;
}

bool QV_View_RadiusDial::mouseDown(vecT<float> point, uint32_t modifiers) {
    lastMouse = point;
    if (modifiers & QV_Keys::kControl) return openContextMenu(point);
    if (QV_Graphic* ball = getGraphic(kBallGraphic)) {
        const float w = ball->getWidth();
        const float h = ball->getHeight();
        const vecT<float> corner = polarCorner(angle, radius, w, h);
        if (point.x >= corner.x && point.x <= corner.x + w && point.y >= corner.y && point.y <= corner.y + h) {
            float r = radius;
            sendParameterValue(kRadiusPort, &r);
            // The drag follows the ball's centre, not the pointer, so a press near the ball's edge
            // does not make it jump.
            grabPoint = {corner.x + w / 2.0f, corner.y + h / 2.0f};
            ballDrag = 1;
            return true;
        }
    }
    ballDrag = 0;
    angleAtPress = angle;
    float a = angle;
    sendParameterValue(kAnglePort, &a);
    controlHost().setMouseHideMode(kHideForDrag);
    return true;
}

bool QV_View_RadiusDial::mouseDrag(vecT<float> point, uint32_t) {
    QV_Graphic* ball = getGraphic(kBallGraphic);
    if (ballDrag && ball) {
        // This point is not clamped: pulled past the rim, it must come back inside before the
        // radius drops below its maximum.
        grabPoint = {grabPoint.x + point.x - lastMouse.x, grabPoint.y + point.y - lastMouse.y};
        lastMouse = point;
        const QV_Rect b = getBounds();
        const vecT<float> u{b.x + b.w / 2.0f - grabPoint.x, b.y + b.h / 2.0f - grabPoint.y};
        const float reach = (b.w - ball->getWidth()) / 2.0f;
        float r = reach > 0.0f ? std::hypot(u.x, u.y) / reach * radiusMax : radiusMax;
        if (r > radiusMax) r = radiusMax;
        // Undoes polarCorner: straight above the centre atan2 is 0, giving 0.125 of the maximum;
        // straight left gives -0.125, which wraps to 0.875.
        float a = wrapAngle((0.125f - std::atan2(u.x, u.y) / (2.0f * kRadiusDialPi)) * angleMax);
        ParameterValueSet(kAnglePort, &a);
        ParameterValueSet(kRadiusPort, &r);
        return false;
    }
    // Measured from the press, as lastMouse stays put in this branch: 40 pixels up at sensitivity
    // 1 adds 20 to the starting angle.
    sendAngleIfChanged(wrapAngle(angleAtPress + (lastMouse.y - point.y) * 0.5f * sensitivity));
    return true;
}

void QV_View_RadiusDial::mouseUp(vecT<float> point, uint32_t modifiers) {
    const bool hidden = controlHost().getEffectiveMouseHideMode(kHideForDrag) == kHideForDrag;
    // After an angle drag with the pointer hidden, the release point is ignored and the last
    // dragged angle stands; a ball drag takes one more step to the release point.
    if (hidden && (!ballDrag || !getGraphic(kBallGraphic))) return;
    mouseDrag(point, modifiers);
}

bool QV_View_RadiusDial::mouseWheel(vecT<float>, float dx, float dy, uint32_t, int32_t) {
    // The wheel turns the angle only when the dial serves as a plain knob, with neither a radius
    // parameter nor a ball.
    if (getParamInfo(kRadiusPort) || getGraphic(kBallGraphic)) return false;
    const float step = std::fabs(dx) > std::fabs(dy) ? -dx : dy;
    angleAtPress = angle;
    sendAngleIfChanged(wrapAngle(angle + step * 0.5f * sensitivity));
    return true;
}

void QV_View_RadiusDial::doubleClick(vecT<float> point, uint32_t) {
    const QV_Rect b = getBounds();
    const float d = b.w / 2.0f;
    // Holds the whole angle range; the zones take their fractions of it, so 0 to 100 gives 0, 25,
    // 50 and 75 clockwise from the top left.
    const float quarter = angleMax - angleMin;
    const struct {
        vecT<float> spot;
        float reach, angleValue;
        bool outer;
    } zones[] = {
        {{b.x, b.y}, d, angleMin, true},
        {{b.x + b.w / 2.0f, b.y + b.h / 2.0f}, d / 2.0f, angleMin, false},
        {{b.x + b.w, b.y}, d, angleMin + 0.25f * quarter, true},
        {{b.x + b.w, b.y + b.h}, d, angleMin + 0.5f * quarter, true},
        {{b.x, b.y + b.h}, d, angleMin + 0.75f * quarter, true},
    };
    // The first zone hit wins, and the top-left corner comes before the centre: in a dial 100
    // square, (32.5, 32.5) lies in both and counts as the corner. A point outside all zones
    // changes nothing.
    for (const auto& zone : zones) {
        if (distance(point, zone.spot) > zone.reach) continue;
        float a = zone.angleValue;
        float r = zone.outer ? radiusMax : radiusMin;
        // Leaves before the undo entries are pushed, so a negative radius target changes neither
        // parameter.
        if (r < 0.0f) return;
        for (int port : {kAnglePort, kRadiusPort})
            if (getParamInfo(port)) pushParameterUndo(port);
        ParameterValueSet(kAnglePort, &a);
        ParameterValueSet(kRadiusPort, &r);
        return;
    }
}
