/*
 * A knob or pad that glows in a colour received from outside and sends back its wheel position and
 * button state. Colour values arrive through setParameterValue() or are picked up by timer(), and
 * draw() paints with the stored components. A press sends 1 and a release sends 0. After a plain
 * press the timer counts down and performs the release itself, so timer() must run regularly; a
 * press with Control stays down until the next click.
 */
#include "QV_View/Controls/Dials/QV_View_EncoderRGB.h"

#include <cmath>
#include <cstring>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {
constexpr int32_t kEncoderIntegerStyles[] = {0};
constexpr int32_t kEncoderMeterStyles[] = {3};
// The red, green and blue ports must stay consecutive and in this order, because timer() indexes
// its component array by the distance from the red port.
const QV_PortDescriptor kEncoderPorts[] = {
    {0, "EncoderRGB Position", 1, kEncoderIntegerStyles}, {1, "EncoderRGB R", 1, kEncoderMeterStyles},
    {2, "EncoderRGB G", 1, kEncoderMeterStyles},          {3, "EncoderRGB B", 1, kEncoderMeterStyles},
    {4, "EncoderRGB Button", 1, kEncoderIntegerStyles},
};
const QV_ViewControl::SlotName kEncoderGraphics[] = {"EncoderRGBBackground"};
}  // namespace

QV_ViewControl* QV_View_EncoderRGB::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_EncoderRGB(host, bounds);
}

QV_View_EncoderRGB::QV_View_EncoderRGB(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    setNumberedName("EncoderRGB");
    // The 5 and the 1 are the lengths of the port and graphic tables above and must change with
    // them.
    initControl(0, 5, kEncoderPorts, 0, nullptr, 0, nullptr, 1, kEncoderGraphics, true);
}

void QV_View_EncoderRGB::setParameterValue(int port, const void* arriving) {
    if (arriving && port >= kPositionPort && port <= kBluePort) {
        float v;
        std::memcpy(&v, arriving, sizeof v);
        // Rounds to the nearest whole detent, so 2.6 becomes 3.
        if (port == kPositionPort) position = int32_t(std::floor(v + 0.5f));
        if (port == kRedPort) red = v;
        if (port == kGreenPort) green = v;
        if (port == kBluePort) blue = v;
    }
    QV_ViewControl::setParameterValue(port, arriving);
}

bool QV_View_EncoderRGB::wantsDoubleClick(vecT<float>, uint32_t) {
    QV_STD::printMessage("NO");
    return false;
}

int QV_View_EncoderRGB::getAttributeNames(QV_View_Property* out) {
    int n = QV_ViewControl::getAttributeNames(out);
    out[n++] = QV_View_Property::yesNo("Pad Mode", &padMode, false);
    return n;
}

void QV_View_EncoderRGB::sendButton(float state) { ParameterValueSet(kButtonPort, &state); }

bool QV_View_EncoderRGB::mouseDown(vecT<float>, uint32_t modifiers) {
    // A click on a latched button only lifts the latch. The mouseUp() that follows is then no
    // longer ignored and sends the 0.
    if (latched) {
        latched = false;
        return true;
    }
    pressed = true;
    if (modifiers & QV_Keys::kControl)
        latched = true;
    else
        releaseDelay = kPulseTicks;
    sendButton(1.0f);
    redraw();
    return latched;
}

void QV_View_EncoderRGB::mouseUp(vecT<float>, uint32_t) {
    if (latched) return;
    pressed = false;
    sendButton(0.0f);
    redraw();
}

bool QV_View_EncoderRGB::mouseWheel(vecT<float>, float, float dy, uint32_t, int32_t) {
    const int32_t step = int32_t(std::lround(dy));
    // The second remainder keeps the position in 0 to kDetents - 1 when turning backwards, as %
    // keeps a negative sign in C++: one step down from 0 gives kDetents - 1.
    position = ((position + step) % kDetents + kDetents) % kDetents;
    QV_STD::printMessage("QV_View_EncoderRGB::mouseWheel %f", double(position));
    float v = float(position);
    ParameterValueSet(kPositionPort, &v);
    return true;
}

void QV_View_EncoderRGB::timer() {
    // Zero means no release is pending, so the counter never runs below it.
    if (releaseDelay != 0 && --releaseDelay == 0) mouseUp(vecT<float>{0.0f, 0.0f}, 0);
    float* components[3] = {&red, &green, &blue};
    bool changed = false;
    for (int port = kRedPort; port <= kBluePort; ++port) {
        if (!getParamInfo(port)) continue;
        const void* address = QV_ViewControl::getParameterValue(port);
        if (!address) continue;
        float v;
        std::memcpy(&v, address, sizeof v);
        float& stored = *components[port - kRedPort];
        if (v != stored) {
            stored = v;
            changed = true;
        }
    }
    // One redraw covers all three components, and none happens while the colour stays the same.
    if (changed) redraw();
}

void QV_View_EncoderRGB::draw(QV_Context* context) {
    const QV_Rect b = getBounds();
    if (QV_Graphic* g = getGraphic(0)) g->paintInRect(context, &b, 1.0f);
    if (padMode) {
        if (pressed) {
            context->setColour(red, green, blue, 1.0f);
            context->fillRect(b);
            return;
        }
        context->setColour(red, green, blue, 1.0f);
        context->strokeRect({b.x + 2, b.y + 2, b.w - 4, b.h - 4}, 4.0f);
        context->setColour(red, green, blue, 0.3f);
        context->fillRect({b.x + 2, b.y + 2, b.w - 4, b.h - 4});
        // This second translucent fill lies over the first, so with ordinary blending the middle
        // reaches an opacity of 1 - 0.7 * 0.7 = 0.51.
        context->fillRect({b.x + 4, b.y + 4, b.w - 8, b.h - 8});
        return;
    }
    const vecT<float> centre{b.x + b.w * 0.5f, b.y + b.h * 0.5f};
    // At a width of 100 the pressed disc has radius 45. The released ring is drawn at radius 42
    // with thickness 6, so its outer edge also falls at 45.
    const float radius = 0.45f * b.w;
    context->setColour(red, green, blue, 1.0f);
    if (pressed)
        context->fillCircle(centre, radius);
    else
        context->strokeCircle(centre, radius - 3.0f, 6.0f);
}
