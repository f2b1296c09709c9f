/*
 * Keeps a local copy of two parameters' ranges and values, draws from it and turns pointer
 * positions into new values. connectParameterPort fills the ranges and setParameterValue the
 * values; drawing and dragging read only these copies, so both have to run before the pad shows
 * real data. Press, drag and release share mouseDrag, while a control press opens a menu that also
 * takes the wizard entries.
 */
#include "QV_View/Controls/XYPads/QV_View_XY.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/XYPads/QV_PadGeometry.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {
constexpr int32_t kXYValueStyles[] = {1, 2};
// In the order of the Port enum; the colour and graphic names below follow their enums in the same
// way, since they are fetched by index.
const QV_PortDescriptor kXYPorts[] = {
    {0, "X Value", 2, kXYValueStyles},
    {1, "Y Value", 2, kXYValueStyles},
};
const QV_ViewControl::SlotName kXYColours[] = {"Background", "Border", "Value"};
const QV_ViewControl::SlotName kXYGraphics[] = {"XYBackground", "XYPuck"};
}  // namespace

QV_ViewControl* QV_View_XY::create(QV_ControlHost* host, const QV_Rect& bounds) { return new QV_View_XY(host, bounds); }

QV_View_XY::QV_View_XY(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("XY");
    initControl(0, 2, kXYPorts, 0, nullptr, 3, kXYColours, 2, kXYGraphics, false);
}

// Disconnecting with a null parameter leaves the last range in place.
bool QV_View_XY::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (param && (port == kXPort || port == kYPort)) {
        Range& range = port == kXPort ? xRange : yRange;
        range = {param->minValue, param->maxValue, param->defaultValue};
        int number = 0;
        // Only the X parameter names the pad: "X_3" gives 3, while "X_0" or any other name leaves
        // padNumber as it was.
        if (port == kXPort && std::sscanf(param->shortName, "X_%d", &number) == 1 && number != 0) padNumber = number;
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

void QV_View_XY::setParameterValue(int port, const void* value) {
    if (port != kXPort && port != kYPort) return;
    // A null value keeps the cached one but is still passed on to the base class.
    if (value) std::memcpy(port == kXPort ? &xValue : &yValue, value, sizeof(float));
    QV_ViewControl::setParameterValue(port, value);
}

void QV_View_XY::doubleClick(vecT<float>, uint32_t) {
    float x = xRange.defaultValue;
    ParameterValueSet(kXPort, &x);
    float y = yRange.defaultValue;
    ParameterValueSet(kYPort, &y);
}

bool QV_View_XY::mouseDown(vecT<float> point, uint32_t modifiers) {
    mouseDownPoint = point;
    if (!(modifiers & QV_Keys::kControl)) {
        // The press counts as the first drag, so the value jumps to the pointer at once.
        mouseDrag(point, modifiers);
        return true;
    }
    QV_Menu::Menu menu(getHost());
    addMIDIandLockItems(&menu);
    addXYWizardMenu(&menu);
    controlHost().openMenu(&point, 0, &menu);
    return true;
}

// Maps the pointer onto a track 3 pixels in and 7 shorter than the pad, which matches the 6-pixel
// marker in draw. On a pad 107 wide, a pointer 53 from the left is at 50 / 100 = 0.5. Clamping
// holds the value at the end of its range when the pointer leaves the pad.
bool QV_View_XY::mouseDrag(vecT<float> p, uint32_t) {
    // A pad too small for a track puts the pointer at the centre.
    auto along = [](float offset, float track) { return track > 0.0f ? offset / track : 0.5f; };
    const float u = std::clamp(along(p.x - (bounds_.x + 3), bounds_.w - 7), 0.0f, 1.0f);
    const float v = std::clamp(1.0f - along(p.y - (bounds_.y + 3), bounds_.h - 7), 0.0f, 1.0f);
    float x = xRange.minimum + (xRange.maximum - xRange.minimum) * u;
    float y = yRange.minimum + (yRange.maximum - yRange.minimum) * v;
    // An axis that didn't change isn't written, so a purely horizontal move leaves Y alone.
    if (x != xValue) ParameterValueSet(kXPort, &x);
    if (y != yValue) ParameterValueSet(kYPort, &y);
    return true;
}

void QV_View_XY::mouseUp(vecT<float> point, uint32_t modifiers) { mouseDrag(point, modifiers); }

void QV_View_XY::addControl(QV_ViewControl* child, uint32_t layerMask, bool) {
    // The caller's last argument is ignored: children of a pad are added with true.
    QV_ViewControl::addControl(child, layerMask, true);
}

void QV_View_XY::draw(QV_Context* context) {
    if (!context) return;
    const QV_Rect& b = bounds_;
    const float cx = QV_PadGeometry::fraction(xValue, xRange.minimum, xRange.maximum);
    const float cy = QV_PadGeometry::fraction(yValue, yRange.minimum, yRange.maximum);
    if (QV_Colour* background = getColour(kBackgroundColour)) {
        context->setColour(background);
        context->fillRect(b);
    }
    if (QV_Colour* border = getColour(kBorderColour)) {
        context->setColour(border);
        context->strokeRect({b.x + 0.5f, b.y + 0.5f, b.w - 1, b.h - 1}, 0.8f);
    }
    if (QV_Graphic* background = getGraphic(kBackgroundGraphic)) background->paint(context, &b, 0, 0, 1, 0, 1);
    if (QV_Graphic* puck = getGraphic(kPuckGraphic)) {
        const float pw = puck->getWidth();
        const float ph = puck->getHeight();
        // The puck travels the pad's size less its own, so it stays inside: 20 wide on a pad of
        // 100, it ends at 80. The return below means that the value square is drawn only without a
        // puck.
        const QV_Rect at{b.x + cx * (b.w - pw), b.y + (1 - cy) * (b.h - ph), pw, ph};
        puck->paint(context, &at, 0, 0, 1, 0, 1);
        return;
    }
    if (QV_Colour* value = getColour(kValueColour)) {
        context->setColour(value);
        context->strokeRect({b.x + cx * (b.w - 7) + 0.5f, b.y + (1 - cy) * (b.h - 7) + 0.5f, 6, 6}, 0.8f);
    }
}
