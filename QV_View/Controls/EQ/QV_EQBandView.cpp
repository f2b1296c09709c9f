/*
 * Keeps the band values and their modulated counterparts in one array indexed by port, draws a
 * curve for each set with draggable handles on top, and turns mouse moves into parameter changes.
 * Values enter through setParameterValue, which the timer also feeds for the meter ports; draw
 * then rebuilds the curves from the array. Edits leave through ParameterValueSet, whether they
 * come from a drag, the menu or a command press. The port order is the shared contract: n
 * frequencies, n gains, n q values and the output gain, then the same order again for the meters,
 * and the mode last.
 */
#include "QV_View/Controls/EQ/QV_EQBandView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace QV_EQPorts {

// `names` must hold 3 * bands + 1 entries, the output gain's last. Four bands give 13 value ports
// (0 to 12), 13 meter ports (13 to 25) and the mode port 26, 27 in all.
std::vector<QV_PortDescriptor> buildBandViewPorts(const char* const* names, int bands) {
    // The descriptors keep pointers to these arrays, so they have to be static to outlive the
    // call.
    static constexpr int32_t kValueStyle[] = {1};
    static constexpr int32_t kMeterStyle[] = {3};
    static constexpr int32_t kModeStyle[] = {0};
    const int valuePorts = 3 * bands + 1;
    std::vector<QV_PortDescriptor> ports(size_t(2 * valuePorts + 1));
    for (int i = 0; i < valuePorts; ++i) {
        QV_PortDescriptor& value = ports[size_t(i)];
        value.index = i;
        QV_STD::snprintf(value.name, sizeof value.name, "%s", names[i]);
        value.numTypes = 1;
        value.types = kValueStyle;
        QV_PortDescriptor& meter = ports[size_t(valuePorts + i)];
        meter.index = valuePorts + i;
        QV_STD::snprintf(meter.name, sizeof meter.name, "%s M", names[i]);
        meter.numTypes = 1;
        meter.types = kMeterStyle;
    }
    QV_PortDescriptor& mode = ports.back();
    mode.index = 2 * valuePorts;
    QV_STD::snprintf(mode.name, sizeof mode.name, "%s", "EQ Mode");
    mode.numTypes = 1;
    mode.types = kModeStyle;
    return ports;
}

}  // namespace QV_EQPorts

// The array has a slot for each value and meter port but none for the mode, which lives in
// eqMode_. Gains and q values start at 0; only the frequencies get start values, so the handles
// are spread out before a parameter is connected.
QV_EQBandView::QV_EQBandView(QV_ControlHost* host, const QV_Rect& bounds, const Layout& layout)
    : QV_ViewControl(host, bounds), layout_(layout), values_(size_t(2 * (3 * layout.bands + 1)), 0.0f) {
    for (int k = 0; k < layout_.bands; ++k) {
        values_[size_t(k)] = layout_.frequencies[size_t(k)];
        values_[size_t(meterBase() + k)] = layout_.meterFrequencies[size_t(k)];
    }
}

// Hands out a pointer into the array for the value ports only; meter and mode ports give null.
void* QV_EQBandView::getParameterValue(int port) {
    return port >= 0 && port <= outputPort() ? &values_[size_t(port)] : nullptr;
}

// Stores nothing when the port is unknown or takeValueOnThisThread returns false. A null value
// leaves the stored number alone but is still passed on to applyParameterValue.
void QV_EQBandView::setParameterValue(int port, const void* value) {
    QV_ParameterPort* record = portAt(port);
    if (!record || !takeValueOnThisThread(*record, value)) return;
    if (value) {
        float v;
        std::memcpy(&v, value, sizeof v);
        if (port >= 0 && port < modePort()) values_[size_t(port)] = v;
        else if (port == modePort()) eqMode_ = int(std::lround(v));
    }
    applyParameterValue(port, value);
}

void QV_EQBandView::timer() {
    for (int port = meterBase(); port < modePort(); ++port) {
        const QV_ParameterPort* record = portAt(port);
        if (!record || !record->parameter) continue;
        // The base class has to be asked explicitly, because this class's own getParameterValue
        // returns null for meter ports. The value then takes the same way in as one set from
        // outside.
        if (const void* value = QV_ViewControl::getParameterValue(port)) setParameterValue(port, value);
    }
}

// Two pixels per unit up to 24 either way, so 24 gives 48. Beyond that the handle parks at 56,
// although a drag can take the gain on to 36.
float QV_EQBandView::gainHandleOffset(float outputGain) {
    if (outputGain > 24.0f) return 56.0f;
    if (outputGain < -24.0f) return -56.0f;
    return 2.0f * outputGain;
}

// This and the five functions after it forward to the free shape functions and add the layout's
// choice of checked or unchecked writes.
void QV_EQBandView::addPeak(vecT<float>* points, int count, float position, float gain, float q) {
    QV_EQBandShapes::addPeak({points, count, layout_.checkedWrites}, position, gain, q);
}
void QV_EQBandView::addLowShelf(vecT<float>* points, int count, float position, float gain, float q) {
    QV_EQBandShapes::addLowShelf({points, count, layout_.checkedWrites}, position, gain, q);
}
void QV_EQBandView::addHighShelf(vecT<float>* points, int count, float position, float gain, float q) {
    QV_EQBandShapes::addHighShelf({points, count, layout_.checkedWrites}, position, gain, q);
}
void QV_EQBandView::addLowPass(vecT<float>* points, int count, float position, float gain, float q) {
    QV_EQBandShapes::addLowPass({points, count, layout_.checkedWrites}, position, gain, q);
}
void QV_EQBandView::addHighPass(vecT<float>* points, int count, float position, float gain, float q) {
    QV_EQBandShapes::addHighPass({points, count, layout_.checkedWrites}, position, gain, q);
}
void QV_EQBandView::addBandPass(vecT<float>* points, int count, float position, float gain, float q) {
    QV_EQBandShapes::addBandPass({points, count, layout_.checkedWrites}, position, gain, q);
}

// Resets the run to the baseline and then adds one shape per band, so the bands sum up and their
// order does not matter. `gains` are in pixels, already doubled by the caller. Index i lies at
// left + 2i, so a frequency value of 50 is drawn 100 pixels right of the left margin; dragTo
// inverts this same scale.
void QV_EQBandView::buildCurve(vecT<float>* points, float baseline, const float* positions, const float* gains,
                               const float* qs) {
    const float left = bounds_.x + 10.0f;
    for (int i = 0; i < kPointsPerCurve; ++i) points[i] = {left + 2.0f * float(i), baseline};
    const BandLayout shapes = layout_.layoutForMode(eqMode_);
    for (int k = 0; k < layout_.bands; ++k) {
        const float p = positions[k];
        const float g = gains[k];
        const float q = qs[k];
        switch (shapes[size_t(k)]) {
            case kPeak: addPeak(points, kPointsPerCurve, p, g, q); break;
            case kLowShelf: addLowShelf(points, kPointsPerCurve, p, g, q); break;
            case kHighShelf: addHighShelf(points, kPointsPerCurve, p, g, q); break;
            case kLowPass: addLowPass(points, kPointsPerCurve, p, g, q); break;
            case kHighPass: addHighPass(points, kPointsPerCurve, p, g, q); break;
            case kBandPass: addBandPass(points, kPointsPerCurve, p, g, q); break;
            case kNone: break;
        }
    }
}

void QV_EQBandView::drawCurve(QV_Context* context, const vecT<float>* points) {
    for (int i = 0; i + 1 < kPointsPerCurve; ++i) context->drawLine(points[i], points[i + 1], 1.0f);
}

// Paints from back to front: background, frame, meter curve, value curve, band handles, output
// handle. A colour or graphic that is not set drops its layer. The band count must not exceed
// kMaxBands, the size of the local gain arrays.
void QV_EQBandView::draw(QV_Context* context) {
    const int n = layout_.bands;
    const float bx = bounds_.x, by = bounds_.y, bw = bounds_.w, bh = bounds_.h;
    const float centre = by + (bh - 1.0f) / 2.0f;
    // The baseline test is signed: negative modes draw over the centre like modes 0 and 1.
    const bool centred = eqMode_ < 2;
    context->saveState();
    context->setClipRect(bounds_);
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &bounds_, 0, 0, 0.0f, 0.0f, 1.0f);
    if (QV_Colour* colour = getColour(0)) {
        context->setColour(colour);
        context->fillRect(bounds_);
    }
    if (QV_Colour* colour = getColour(1)) {
        context->setColour(colour);
        context->strokeRect({bx + 0.5f, by + 0.5f, bw - 1.0f, bh - 1.0f}, 1.0f);
    }
    if (QV_Colour* colour = getColour(3)) {
        const float meterGain = values_[size_t(modePort() - 1)];
        // In the centred modes the modulated output gain shifts the whole meter curve. With the
        // baseline at the bottom, modes 2 to 4 add it to each band's gain instead: band gain 3 and
        // output 6 give 2 * (3 + 6) = 18 pixels.
        const float baseline = centred ? centre - 2.0f * meterGain : by + bh - 10.0f;
        const bool withOutput = eqMode_ >= 2 && eqMode_ <= 4;
        float gains[kMaxBands];
        for (int k = 0; k < n; ++k)
            gains[k] = 2.0f * (values_[size_t(meterBase() + n + k)] + (withOutput ? meterGain : 0.0f));
        std::array<vecT<float>, kPointsPerCurve> meter;
        buildCurve(meter.data(), baseline, &values_[size_t(meterBase())], gains, &values_[size_t(meterBase() + 2 * n)]);
        context->setColour(colour);
        drawCurve(context, meter.data());
    }
    if (QV_Colour* colour = getColour(2)) {
        float gains[kMaxBands];
        for (int k = 0; k < n; ++k) gains[k] = 2.0f * values_[size_t(n + k)];
        // The value curve leaves the output gain out; that shows only in the position of its own
        // handle.
        buildCurve(valueCurve_.data(), centred ? centre : by + bh - 10.0f, &values_[0], gains, &values_[size_t(2 * n)]);
        context->setColour(colour);
        drawCurve(context, valueCurve_.data());
    }
    for (int k = 0; k < n; ++k) {
        QV_Graphic* handle = getGraphic(1 + k);
        if (!handle) continue;
        const float hw = handle->getWidth(), hh = handle->getHeight();
        // Handles are placed around the centre in every mode, even where the curve's baseline is
        // at the bottom.
        QV_Rect rect{bx + xOffset_ + 2.0f * values_[size_t(k)] - hw / 2.0f,
                     centre - hh / 2.0f - 2.0f * values_[size_t(n + k)], hw, hh};
        handle->paint(context, &rect, 0, 0, 0.0f, 0.0f, 1.0f);
    }
    if (QV_Graphic* gain = getGraphic(1 + n)) {
        const float gw = gain->getWidth(), gh = gain->getHeight();
        QV_Rect rect{bx + bw - gw, centre - gh / 2.0f - gainHandleOffset(values_[size_t(outputPort())]), gw, gh};
        gain->paint(context, &rect, 0, 0, 0.0f, 0.0f, 1.0f);
    }
    context->restoreState();
}

// Decides what the following drag will change: dragged_ becomes a band number, n for the output
// gain, or -1 for a miss. The control key turns a band drag into a q drag.
bool QV_EQBandView::mouseDown(vecT<float> point, uint32_t modifiers) {
    const int n = layout_.bands;
    if (modifiers & QV_Keys::kCommand) {
        // The modulated values become the values.
        for (int port = 0; port <= outputPort(); ++port) ParameterValueSet(port, &values_[size_t(port + meterBase())]);
        return false;
    }
    qDrag_ = (modifiers & QV_Keys::kControl) != 0;
    lastY_ = point.y;  // the press point the control base records
    const float bx = bounds_.x, by = bounds_.y, bw = bounds_.w, bh = bounds_.h;
    // The handle rectangles are tested in band order and the first hit wins, so of two overlapping
    // handles the lower band is taken.
    for (int k = 0; k < n; ++k) {
        QV_Graphic* handle = getGraphic(1 + k);
        if (!handle) continue;
        const float hw = handle->getWidth(), hh = handle->getHeight();
        const float left = bx + 10.0f + 2.0f * values_[size_t(k)] - hw / 2.0f;
        const float top = by + 10.0f + (bh - 20.0f) / 2.0f - hh / 2.0f - 2.0f * values_[size_t(n + k)];
        if (point.x >= left && point.x <= left + hw && point.y >= top && point.y <= top + hh) {
            dragged_ = k;
            return true;
        }
    }
    if (QV_Graphic* gain = getGraphic(1 + n)) {
        const float gw = gain->getWidth(), gh = gain->getHeight();
        const float top = by + (bh - 1.0f) / 2.0f - gh / 2.0f - gainHandleOffset(values_[size_t(outputPort())]);
        if (point.x >= bx + bw - gw && point.x <= bx + bw && point.y >= top && point.y <= top + gh) {
            dragged_ = n;
            return true;
        }
    }
    // A press beside the handles clears dragged_, which makes dragTo ignore the moves that follow.
    // With the control key held it opens the context menu.
    dragged_ = -1;
    if (qDrag_) {
        QV_Menu::Menu menu(getHost(), 0);
        buildContextMenu(menu);
        controlHost().openMenu(&point, 0, &menu);
    }
    return true;
}

// The output gain and q change by the distance moved since the last call, while frequency and gain
// follow the pointer's absolute position.
void QV_EQBandView::dragTo(vecT<float> point) {
    const int n = layout_.bands;
    if (dragged_ < 0) return;
    // Tested before qDrag_, so the control key makes no difference to the output handle.
    if (dragged_ == n) {
        const float dy = point.y - lastY_;
        if (dy == 0.0f) return;
        lastY_ = point.y;
        float& gain = values_[size_t(outputPort())];
        // Half a unit per pixel matches the two pixels per unit used for drawing: moving up 6
        // pixels adds 3. lastY_ advances even when the clamp holds the value, so reversing the
        // direction takes effect at once.
        float value = std::clamp(gain - 0.5f * dy, -36.0f, 36.0f);
        ParameterValueSet(outputPort(), &value);
        return;
    }
    if (qDrag_) {
        const float dy = point.y - lastY_;
        if (dy == 0.0f) return;
        lastY_ = point.y;
        const int port = 2 * n + dragged_;
        // One unit of q per pixel, rising as the pointer moves up.
        float value = std::clamp(values_[size_t(port)] - dy, 0.0f, 100.0f);
        ParameterValueSet(port, &value);
        return;
    }
    float frequency = std::clamp((point.x - (bounds_.x + 10.0f)) * 0.5f, 0.0f, 100.0f);
    ParameterValueSet(dragged_, &frequency);
    // The scale is counted from the top margin: 10 pixels below the top edge is 24, and 96 pixels
    // further down is -24.
    float gain = std::clamp(24.0f - (point.y - (bounds_.y + 10.0f)) * 0.5f, -24.0f, 24.0f);
    ParameterValueSet(n + dragged_, &gain);
}

bool QV_EQBandView::mouseDrag(vecT<float> point, uint32_t) {
    dragTo(point);
    return true;
}

void QV_EQBandView::mouseUp(vecT<float> point, uint32_t) {
    // The final position is applied before dragged_ is cleared, since dragTo does nothing once it
    // is negative. For the relative drags an unchanged y adds nothing.
    dragTo(point);
    dragged_ = -1;
}

// Only sends the mode to its port; eqMode_ is not written here.
void QV_EQBandView::setMode(int mode) {
    float value = float(mode);
    ParameterValueSet(modePort(), &value);
}

// Copy, Paste and Clear cover the value ports, including the output gain, but neither the meters
// nor the mode. The actions capture `this`, so the view has to exist for as long as they can be
// run.
void QV_EQBandView::buildContextMenu(QV_Menu::Menu& menu) {
    const int last = outputPort();
    menu.addAction("Copy", [this, last] {
        // The store is indexed without a check and must hold at least outputPort() + 1 values.
        std::vector<float>& store = copyStore();
        for (int port = 0; port <= last; ++port) store[size_t(port)] = values_[size_t(port)];
    });
    menu.addAction("Paste", [this, last] {
        std::vector<float>& store = copyStore();
        for (int port = 0; port <= last; ++port) {
            float value = store[size_t(port)];
            ParameterValueSet(port, &value);
        }
    });
    menu.addSeparator();
    menu.addAction("Clear", [this, last] {
        for (int port = 0; port <= last; ++port) {
            const QV_ParameterPort* record = portAt(port);
            const QV_ParameterInfo* parameter = record ? record->parameter : nullptr;
            // Ports without a parameter, and parameters whose style is outside 0 to 2, keep their
            // value.
            if (!parameter || parameter->style < 0 || parameter->style > 2) continue;
            float value = parameter->defaultValue;
            ParameterValueSet(port, &value);
        }
    });
    // The mode entries appear only while a parameter is connected to the mode port.
    const QV_ParameterPort* mode = portAt(modePort());
    if (mode && mode->parameter) addModeEntries(menu);
}

// With `open` false it only forwards to the base class. Otherwise it starts a menu headed by the
// control's name, lets the base class run in between, and shows it; without a menu builder it
// returns false.
bool QV_EQBandView::performEditMenu(vecT<float> point, bool open) {
    if (!open) {
        QV_ViewControl::performEditMenu(point, false);
        return true;
    }
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (!menus) return false;
    menus->beginMenu(this, point.x, point.y, kEditMenuKind);
    menus->addMenuItem(0, 0, getName(), 0, 0, nullptr);
    QV_ViewControl::performEditMenu(point, false);
    return menus->showMenu();
}

bool QV_EQBandView::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    // Only the low 16 bits of the id are compared, so 0x10005 matches as well. Such an item counts
    // as handled here and does not reach the base class.
    if (kind == kEditMenuKind && item && (item->id & 0xFFFF) == 5) return true;
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}
