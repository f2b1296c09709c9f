/*
 * Paints the whole EQ view and turns mouse and menu input into parameter values. A press picks a
 * handle and stores every band's starting values; the drags that follow compute new values from
 * these and send them through the ports. activeBand_ ties the steps together: it is -1 when
 * nothing is held, a band index, or bandCount_ for the output gain handle. Drawing goes through
 * the curve methods band by band, with response_ flattened before each summed curve and the
 * handles painted last. Copied settings live in one buffer shared by all views of this kind.
 */
#include <algorithm>
#include <cmath>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Controls/EQ/QV_GenericEQ_View.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {

constexpr int kGenericValueSlot = 2, kGenericMeterSlot = 3, kGenericHandleSlot = 4, kGenericHandleOutlineSlot = 12, kGenericHandleTextSlot = 13;
constexpr int kGenericNeutralLineSlot = 30, kGenericGainHandleSlot = 31;
constexpr float kGenericGainBox = 20.0f;

// The values of ports 0..24 last copied in any generic EQ view (main thread only).
struct GenericCopyBuffer {
    // Indexed by port number up to and including kOutputGainPort, so the size must follow if ports
    // are added before it.
    float values[25] = {};
    // Stays false until the first Copy, which keeps Paste disabled.
    bool copied = false;
};
GenericCopyBuffer& genericCopyBuffer() {
    static GenericCopyBuffer buffer;
    return buffer;
}

}  // namespace

// Passes the address of its own argument, which is valid only while the call runs.
void QV_View_GenericEQ_View::sendValue(int port, float value) { ParameterValueSet(port, &value); }

// Called on each draw but does nothing while the count is unchanged. A new count clears both
// buffers and sets the handle sizes back to the attribute.
void QV_View_GenericEQ_View::ensureBuffers(int count) {
    if (int(response_.size()) == count) return;
    response_.assign(size_t(std::max(count, 0)), {0.0f, 0.0f});
    // The two extra entries hold the baseline anchors that drawBandShapeFallback places around its
    // curve.
    fallback_.assign(size_t(std::max(count, 0)) + 2, {0.0f, 0.0f});
    for (vecT<float>& size : handleSize_) size = {handleSizeAttribute_, handleSizeAttribute_};
}

// Distance of a handle above the centre line, shared by drawing and hit tests so that they agree.
// At scale 1 a gain of 12 gives 24 pixels; a serial pass filter shows Q instead, where 75 gives 25
// and 50 lies on the line.
float QV_View_GenericEQ_View::handleOffset(int band, bool forceGain) const {
    const int type = filterType_[size_t(band)];
    if (!forceGain && !parallel_ && (type == kLowPass || type == kHighPass)) return (q_[size_t(band)] - 50.0f) * scaleY_;
    return 2.0f * gain_[size_t(band)] * scaleY_;
}

void QV_View_GenericEQ_View::draw(QV_Context* context) {
    if (setupState_ != 2) setupConfigurations();
    // Paired with restoreState at the end, so the clip and the colours set here do not leak into
    // what is drawn next.
    context->saveState();
    context->setClipRect(bounds_);
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &bounds_, 0, 0, 0.0f, 0.0f, 1.0f);
    if (QV_Colour* colour = getColour(0)) {
        context->setColour(colour);
        context->fillRect(bounds_);
    }
    if (QV_Colour* colour = getColour(1)) {
        context->setColour(colour);
        context->strokeRect({bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1.0f, bounds_.h - 1.0f}, 1.0f);
    }
    // Must be limited before ensureBuffers copies it into the handle sizes.
    handleSizeAttribute_ = std::clamp(handleSizeAttribute_, 0.0f, 32768.0f);
    const int n = int(float(curveResolution_) * scaleX_);
    ensureBuffers(n);
    if (!visible_)
        for (vecT<float>& size : handleSize_) size = {handleSizeAttribute_, handleSizeAttribute_};
    const float x0 = plotLeft();
    const float dx = (bounds_.w - 2.0f * xMargin_ * scaleX_) / float(n + 1);
    const float yb = currentMode_ > 1 ? bounds_.y + bounds_.h - 10.0f : bounds_.y + (bounds_.h - 1.0f) / 2.0f;
    // Resets the sum to the baseline. It is needed before each pass, because drawBandCurve adds to
    // whatever response_ holds.
    auto flatten = [this, n, x0, dx, yb] {
        for (int i = 0; i < n; ++i) response_[size_t(i)] = {x0 + float(i) * dx, yb};
    };
    const int bands = std::clamp(bandCount_, 0, kMaxBands);
    // Without this colour neither the bands nor their sum are drawn, only the meter, stereo and
    // handle layers.
    if (QV_Colour* value = getColour(kGenericValueSlot)) {
        flatten();
        auto drawNormal = [&](int band) {
            if (drawBandCurve(context, band, n, false, 0)) return;
            QV_STD::printMessage("can't spline band %d for %d points", band, n);
            drawBandShapeFallback(context, band, fallback_.data(), n, int(x0), int(yb));
        };
        // The active band is left out here and drawn after the others, so it lies on top of them.
        for (int band = 0; band < bands; ++band)
            if (band != activeBand_) drawNormal(band);
        if (activeBand_ >= 0 && activeBand_ < bands) drawNormal(activeBand_);
        if (QV_Colour* neutral = getColour(kGenericNeutralLineSlot)) {
            context->setColour(neutral);
            context->drawLine({x0, yb}, {x0 + 601.0f * scaleX_, yb}, neutralLineWidth_);
        }
        // Parallel bands are shown one by one; only serial bands have a summed curve.
        if (!parallel_) {
            context->setColour(value);
            drawResponseCurve(context);
        }
    }
    if (QV_Colour* meter = getColour(kGenericMeterSlot)) {
        context->setColour(meter);
        // The value pass has left its own sum in response_, which must not be mixed into the meter
        // curve.
        if (!parallel_) flatten();
        for (int band = 0; band < bands; ++band) {
            if (drawBandCurve(context, band, n, true, 0)) continue;
            QV_STD::printMessage("can't meter spline band %d for %d points", band, n);
            // The shape methods add offsets, so they can write straight into the flattened sum
            // without the fallback buffer.
            addFilterShape(response_.data(), n, filterType_[size_t(band)], freqM_[size_t(band)] * scaleX_,
                           2.0f * gainM_[size_t(band)], qM_[size_t(band)]);
        }
        if (!parallel_) drawResponseCurve(context);
    }
    if (bandDrawStereo_) {
        for (int band = 0; band < bands; ++band) {
            // Opacity grows with pan and shift: a pan of 20 and a shift of 10 give 0.3 + 0.3 =
            // 0.6. The selected band keeps this, another is held at 0.2. Pan does not count while
            // the band's gain is disabled.
            float alpha = (gainEnabled_[size_t(band)] ? std::fabs(pan_[size_t(band)]) * 0.015f : 0.0f) +
                          std::fabs(stereoShift_[size_t(band)]) * 0.03f;
            alpha = std::min(alpha, band == selectedBand_ ? 0.75f : 0.2f);
            context->setColour(0.8f, 0.8f, 0.8f, alpha > 0.0f ? alpha : 0.0f);
            // In serial mode these calls also add to response_. That no longer shows, as both
            // summed curves have been stroked by now.
            for (int side = 1; side <= 2; ++side) {
                if (drawBandCurve(context, band, n, false, side)) continue;
                QV_STD::printMessage("can't stereo spline band %d for %d points", band, n);
                addFilterShape(response_.data(), n, filterType_[size_t(band)], freqM_[size_t(band)] * scaleX_,
                               2.0f * gainM_[size_t(band)], qM_[size_t(band)]);
            }
        }
    }
    // Handles appear only once the setup is complete, while the curves above do not wait for it.
    if (setupState_ == 2) {
        const float half = (bounds_.h - 1.0f) / 2.0f;
        for (int band = 0; band < bands; ++band) drawBandHandle(context, band, half);
        drawOutputGainHandle(context, half);
    }
    context->restoreState();
}

// The selected band takes the value colour and the others their own, dimmed when the band is off.
// A band without its own colour gets just the disc, without outline, highlight or number.
void QV_View_GenericEQ_View::drawBandHandle(QV_Context* context, int band, float half) {
    const float a = filterType_[size_t(band)] == kOff ? handleOffAlpha_ : 1.0f;
    QV_Colour* value = getColour(kGenericValueSlot);
    QV_Colour* own = getColour(kGenericHandleSlot + band);
    if (band == selectedBand_ && value)
        context->setColour(value->getRed(), value->getGreen(), value->getBlue(), a * value->getAlpha());
    else if (own)
        context->setColour(own->getRed(), own->getGreen(), own->getBlue(), a * own->getAlpha());
    else
        context->setColour(1.0f, 1.0f, 1.0f, 1.0f);
    const float w = handleSize_[size_t(band)].x;
    const float h = handleSize_[size_t(band)].y;
    const float v = handleOffset(band, false);
    const vecT<float> centre{plotLeft() + 2.0f * frequency_[size_t(band)] * scaleX_, bounds_.y + half - v};
    context->fillCircle(centre, w * 0.5f * scaleY_);
    if (!own) return;
    if (QV_Colour* outline = getColour(kGenericHandleOutlineSlot)) {
        const float alpha = outline->getAlpha() * (band == activeBand_ ? 1.0f : handleInactiveAlpha_);
        context->setColour(outline->getRed(), outline->getGreen(), outline->getBlue(), alpha);
        // The ring lies inside the disc's edge: for a size of 20 at scale 1 its radius is 9.025
        // against 10 for the disc.
        context->strokeCircle(centre, 0.45f * w * scaleY_ + 0.025f * scaleY_, 0.05f * scaleY_);
    }
    if (handleHighlightAlpha_ != 0.0f) {
        // The highlight is moved up and left by its own radius, so for a size of 20 a spot of
        // radius 4 touches the handle's centre lines.
        const float o = 0.2f * w * scaleY_;
        context->setColour(1.0f, 1.0f, 1.0f, handleHighlightAlpha_);
        context->fillCircle({centre.x - o, centre.y - o}, o);
    }
    if (QV_Colour* text = getColour(kGenericHandleTextSlot)) context->setColour(text);
    char number[16];
    QV_STD::snprintf(number, sizeof number, "%d", band + 1);
    if (font_) context->setFont(font_);
    context->setFontSize(fontSize_);
    // hitBand enlarges its box by the same 1.15, so the clickable area matches the box of the
    // number apart from the font offset.
    const float bw = w * scaleX_ * 1.15f;
    const float bh = h * scaleY_ * 1.15f;
    const QV_Rect rect{centre.x - bw / 2.0f, bounds_.y + bounds_.h / 2.0f - bh / 2.0f - v + fontVOffset_, bw, bh};
    context->drawText(number, &rect, fontAlignment_, fontVAlignment_);
}

void QV_View_GenericEQ_View::drawOutputGainHandle(QV_Context* context, float half) {
    if (QV_Colour* colour = getColour(kGenericGainHandleSlot)) context->setColour(colour);
    else context->setColour(1.0f, 1.0f, 1.0f, 1.0f);
    const float bx = bounds_.x + bounds_.w + xMargin_ * scaleX_ - kGenericGainBox * scaleX_;
    // Drawing stops at 24 dB either way, although a drag can reach 36: at 30 dB the handle stays
    // at the height for 24.
    const float by = bounds_.y + xMargin_ * scaleY_ + half - kGenericGainBox * scaleY_ -
                     2.0f * std::clamp(outputGain_, -24.0f, 24.0f) * scaleY_;
    // Corners in units of the box: the tip is at the middle of the left side, so the triangle
    // points into the plot.
    const vecT<float> shape[3] = {{0.0f, 0.5f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    vecT<float> triangle[3];
    for (int i = 0; i < 3; ++i) triangle[i] = {bx + shape[i].x * kGenericGainBox * scaleX_, by + shape[i].y * kGenericGainBox * scaleY_};
    context->fillPath(triangle, 3);
}

void QV_View_GenericEQ_View::showBandReadout(int band, bool showQ) {
    QV_InfoDisplayRecord* record = controlHost().getInfoDisplayRecord(0);
    // The band indexes the value arrays below, so it is checked here; without a display record
    // there is nowhere to write.
    if (!record || band < 0 || band >= kMaxBands) return;
    char text[64];
    QV_STD::snprintf(text, sizeof text, "Band %d", activeBand_ + 1);
    record->setLabel(text);
    const float hz = valueToHz(frequency_[size_t(band)]);
    // Decimals are cut off before the unit is chosen, so 999.9 still reads 999 Hz, while 1234.9
    // becomes 1.23 kHz.
    const int whole = int(hz);
    if (showQ) {
        if (whole > 999) QV_STD::snprintf(text, sizeof text, "Q = %.2f @ %.2f kHz", double(q_[size_t(band)]), double(float(whole) * 0.001f));
        else QV_STD::snprintf(text, sizeof text, "Q = %.2f @ %d Hz", double(q_[size_t(band)]), whole);
    } else {
        if (whole > 999) QV_STD::snprintf(text, sizeof text, "%.2f dB @ %.2f kHz", double(gain_[size_t(band)]), double(float(whole) * 0.001f));
        else QV_STD::snprintf(text, sizeof text, "%.2f dB @ %d Hz", double(gain_[size_t(band)]), whole);
    }
    record->setValueText(text);
    controlHost().postInfoDisplayRecord(0, true);
}

// Looks either at the bands that are off or at those that are on, never at both. mouseDown asks
// for the ones that are on first, so they win where handles overlap; within a pass the lowest
// index wins. Returns -1 when nothing is hit.
int QV_View_GenericEQ_View::hitBand(vecT<float> point, bool typeOffPass, bool allGainOffset) const {
    const int bands = std::clamp(bandCount_, 0, kMaxBands);
    for (int band = 0; band < bands; ++band) {
        const bool off = filterType_[size_t(band)] == kOff;
        if (typeOffPass != off) continue;
        const float w = handleSize_[size_t(band)].x * scaleX_ * 1.15f;
        const float h = handleSize_[size_t(band)].y * scaleY_ * 1.15f;
        const float v = handleOffset(band, off || allGainOffset);
        const float cx = plotLeft() + 2.0f * frequency_[size_t(band)] * scaleX_;
        const float top = bounds_.y + bounds_.h / 2.0f - h / 2.0f - v;
        if (point.x >= cx - w / 2.0f && point.x <= cx + w / 2.0f && point.y >= top && point.y <= top + h) return band;
    }
    return -1;
}

// Limits the gain to 24 dB as the drawing does, so a handle resting at the end of its travel can
// still be caught.
bool QV_View_GenericEQ_View::hitOutputGain(vecT<float> point) const {
    const float right = bounds_.x + bounds_.w;
    const float top = bounds_.y + (bounds_.h - 1.0f) / 2.0f - 10.0f - 2.0f * std::clamp(outputGain_, -24.0f, 24.0f) * scaleY_;
    return point.x >= right - kGenericGainBox && point.x <= right && point.y >= top && point.y <= top + kGenericGainBox;
}

bool QV_View_GenericEQ_View::mouseDown(vecT<float> point, uint32_t modifiers) {
    fine_ = false;
    allBands_ = false;
    // With Command held the current values are sent again unchanged and no drag begins.
    if (modifiers & QV_Keys::kCommand) {
        for (int port = 0; port < kOutputGainPort; ++port) sendValue(port, *static_cast<float*>(getParameterValue(port)));
        sendValue(kOutputGainPort, outputGain_);
        return false;
    }
    redraw();
    rightDrag_ = (modifiers & QV_Keys::kControl) != 0;
    passDrag_ = false;
    // The starting values of every band are kept, not just those of the one pressed, because an
    // Option drag moves all of them.
    freqAtDown_ = frequency_;
    gainAtDown_ = gain_;
    qAtDown_ = q_;
    int band = hitBand(point, false, false);
    // Bands that are off are tried only if no other handle was hit.
    if (band < 0) band = hitBand(point, true, true);
    if (band >= 0) {
        activeBand_ = band;
        sendValue(kSelectedBandPort, float(band));
        downPoint_ = point;
        lastY_ = point.y;
        fine_ = (modifiers & QV_Keys::kShift) != 0;
        allBands_ = (modifiers & QV_Keys::kOption) != 0;
        const int type = filterType_[size_t(band)];
        // Decided once per press, so the meaning of vertical movement stays the same throughout
        // the drag.
        passDrag_ = !parallel_ && (type == kLowPass || type == kHighPass);
        return true;
    }
    if (hitOutputGain(point)) {
        // One past the last band stands for the output gain; mouseDrag compares with bandCount_
        // before it uses the value as an index.
        activeBand_ = bandCount_;
        downPoint_ = point;
        lastY_ = point.y;
        return true;
    }
    activeBand_ = -1;
    // Control on a handle starts a Q drag, and only on empty ground does it open the menu.
    if (!rightDrag_) return true;
    QV_Menu::Menu menu(getHost(), 0);
    buildContextMenu(menu);
    controlHost().openMenu(&point, 0, &menu);
    return true;
}

bool QV_View_GenericEQ_View::mouseDrag(vecT<float> point, uint32_t) {
    if (activeBand_ < 0) return true;
    const int bands = std::clamp(bandCount_, 0, kMaxBands);
    if (activeBand_ == bandCount_) {
        // The output gain moves by the step since the last event, unlike the bands, which are
        // measured from the press. Moving up 10 pixels at scale 1 adds 5 dB, the 2 pixels per dB
        // the handle is drawn with.
        const float dy = point.y - lastY_;
        if (dy != 0.0f) {
            lastY_ = point.y;
            outputGain_ = std::clamp(outputGain_ - 0.5f * dy / scaleY_, -36.0f, 36.0f);
            sendValue(kOutputGainPort, outputGain_);
        }
        return true;
    }
    if (activeBand_ >= kMaxBands) return true;
    // Each band gets the same change applied to its own starting value, so the distances between
    // bands are kept until one reaches a limit.
    auto each = [&](auto&& apply) {
        if (allBands_) for (int b = 0; b < bands; ++b) apply(b);
        else apply(activeBand_);
    };
    if (rightDrag_) {
        // One Q unit per pixel, downwards lowering it: 30 pixels down from 60 gives 30, or 59.7
        // with the fine factor.
        const float t = (point.y - downPoint_.y) * (fine_ ? 0.01f : 1.0f);
        each([&](int b) { sendValue(kQPort + b, std::clamp(qAtDown_[size_t(b)] - t, 0.0f, 100.0f)); });
        return true;
    }
    // Measured from the press, so a pointer that overshoots a limit and comes back finds the same
    // value at the same place.
    const float dx = point.x - downPoint_.x;
    const float dy = point.y - downPoint_.y;
    if (passDrag_) {
        // Normally the handle follows the pointer, as 2 scaled pixels are one unit: 40 pixels
        // right at scale 1 add 20. The fine step is 0.01 per pixel whatever the scale, here 0.4.
        const float ddx = fine_ ? 0.01f * dx : 0.5f * dx / scaleX_;
        const float dq = fine_ ? -0.01f * dy : -dy;
        each([&](int b) {
            sendValue(kFreqPort + b, std::clamp(freqAtDown_[size_t(b)] + ddx, 0.0f, 100.0f));
            sendValue(kQPort + b, std::clamp(qAtDown_[size_t(b)] + dq, 0.0f, 100.0f));
        });
        showBandReadout(activeBand_, true);
        return true;
    }
    const float ddx = fine_ ? 0.01f * dx : 0.5f * dx / scaleX_;
    const float dg = fine_ ? -0.01f * dy : -0.5f * dy / scaleY_;
    each([&](int b) {
        sendValue(kFreqPort + b, std::clamp(freqAtDown_[size_t(b)] + ddx, 0.0f, 100.0f));
        sendValue(kGainPort + b, std::clamp(gainAtDown_[size_t(b)] + dg, -24.0f, 24.0f));
    });
    showBandReadout(activeBand_, false);
    return true;
}

// Ends the emphasis on the held band; the selected band, which was sent to its own port, is not
// touched.
void QV_View_GenericEQ_View::mouseUp(vecT<float>, uint32_t) { activeBand_ = -1; }

// Resets one value of the handle under the pointer. Bands that are on and off are searched
// together here, and a double click on empty ground changes nothing.
void QV_View_GenericEQ_View::doubleClick(vecT<float> point, uint32_t) {
    int target = -1;
    int band = -1;
    const int bands = std::clamp(bandCount_, 0, kMaxBands);
    for (int b = 0; b < bands && band < 0; ++b) {
        const float w = handleSize_[size_t(b)].x * scaleX_ * 1.15f;
        const float h = handleSize_[size_t(b)].y * scaleY_ * 1.15f;
        const float v = handleOffset(b, parallel_);
        const float cx = plotLeft() + 2.0f * frequency_[size_t(b)] * scaleX_;
        const float top = bounds_.y + bounds_.h / 2.0f - h / 2.0f - v;
        if (point.x >= cx - w / 2.0f && point.x <= cx + w / 2.0f && point.y >= top && point.y <= top + h) band = b;
    }
    if (band >= 0) {
        const int type = filterType_[size_t(band)];
        // allBands_ still holds the Option key from the last press, so an Option double click
        // switches the band instead of resetting a value.
        if (allBands_) target = kFilterTypePort + band;
        else if (!parallel_ && (type == kLowPass || type == kHighPass)) target = kQPort + band;
        else target = kGainPort + band;
    } else if (hitOutputGain(point)) {
        target = kOutputGainPort;
    } else {
        return;
    }
    const QV_ParameterPort* record = portAt(target);
    if (record && record->parameter) {
        float value = record->parameter->defaultValue;
        // Type ports toggle instead of returning to their default: a band that is off gets 3 in
        // mode 0 and 2 in the other modes, and one that is on gets 0.
        if (target >= kFilterTypePort && target < kSelectedBandPort) {
            const bool off = filterType_[size_t(band)] == kOff;
            value = off ? (currentMode_ == 0 ? 3.0f : 2.0f) : 0.0f;
        }
        // Opened before the value changes and closed after it, so the reset forms one undo step.
        addParameterUndo("Change Parameter", record->parameter);
        ParameterValueSet(target, &value);
        controlHost().undoSteps().closeUndoStep();
    }
    redraw();
    activeBand_ = -1;
}

void QV_View_GenericEQ_View::buildContextMenu(QV_Menu::Menu& menu) {
    menu.addAction("Copy", [this] {
        GenericCopyBuffer& buffer = genericCopyBuffer();
        for (int port = 0; port <= kOutputGainPort; ++port) {
            // A port without a parameter is stored as 0, so nothing from an earlier copy stays in
            // the buffer.
            const void* value = portHasParameter(port) ? getParameterValue(port) : nullptr;
            buffer.values[port] = value ? *static_cast<const float*>(value) : 0.0f;
        }
        buffer.copied = true;
    });
    QV_Menu::Action* paste = menu.addAction("Paste", [this] {
        const GenericCopyBuffer& buffer = genericCopyBuffer();
        for (int port = 0; port <= kOutputGainPort; ++port)
            if (portHasParameter(port)) sendValue(port, buffer.values[port]);
    });
    // Settled when the menu is built, so a Copy enables Paste from the next opening on.
    paste->setEnabled(genericCopyBuffer().copied);
    menu.addSeparator();
    menu.addAction("Clear", [this] {
        for (int port = 0; port <= kOutputGainPort; ++port) {
            const QV_ParameterPort* record = portAt(port);
            if (!record || !record->parameter) continue;
            // Only styles 1 and 3 go back to their defaults; ports of another style keep their
            // value.
            if (record->parameter->style != 1 && record->parameter->style != 3) continue;
            sendValue(port, record->parameter->defaultValue);
        }
    });
    if (bandCount_ == 4 && hasFormantPresets_) {
        if (!formantTableBuilt_) buildFormantTable();
        QV_Menu::Menu* formants = menu.addSubMenu("Preset Formants", false);
        for (const auto& entry : formantTables_) {
            // The action keeps its own copy of the name, since it runs after this loop has ended.
            const std::string name = entry.first;
            formants->addAction(name, true, [this, name] { applyFormantPreset(name); });
        }
    }
    menu.addSeparator();
    QV_View_Interface* engine = controlHost().getViewInterface();
    auto valueText = [engine](const QV_ParameterInfo* parameter, float v) {
        // Without an engine the text is empty. Longer texts are cut to 31 characters.
        std::string text = engine ? engine->valueToString(engine, parameter->ParamID, QV_ValueVariant::fromFloat(v), 0).format() : "";
        return text.substr(0, 31);
    };
    if (const QV_ParameterPort* mode = portAt(kModePort); mode && mode->parameter) {
        const QV_ParameterInfo* parameter = mode->parameter;
        menu.addSeparator();
        // Lists one entry per whole step of a style 0 parameter; an empty range gives no entries.
        if (parameter->style == 0 && parameter->maxValue - parameter->minValue > 0) {
            int k = 0;
            for (float v = parameter->minValue; v <= parameter->maxValue; v += 1.0f, ++k) {
                QV_Menu::Action* action = menu.addAction(valueText(parameter, v), [this, k] {
                    QV_STD::printMessage("handled perform menu is called. switching eq mode to %d", k);
                    // Sends the position in the list, not the parameter value: with a minimum of 0
                    // and a maximum of 3 the entries send 0 to 3.
                    sendValue(kModePort, float(k));
                });
                if (k == currentMode_) action->setChecked(true);
            }
        }
    }
    if (const QV_ParameterPort* actions = portAt(kActionsPort); actions && actions->parameter) {
        const QV_ParameterInfo* parameter = actions->parameter;
        menu.addSeparator();
        if (parameter->style == 0 && parameter->maxValue - parameter->minValue > 0) {
            // Starts one above the minimum, so the lowest value, at which no action is chosen,
            // gets no entry.
            for (float v = parameter->minValue + 1.0f; v <= parameter->maxValue; v += 1.0f) {
                const std::string text = valueText(parameter, v);
                // A dash becomes a separator but still uses up its number: if value 2 is a dash,
                // the entry after it sends 3.
                if (text == "-") {
                    menu.addSeparator();
                    continue;
                }
                const int action = int(v - parameter->minValue);
                menu.addAction(text, true, [this, action] {
                    QV_STD::printMessage("handled eqAction is called. Action %d", action);
                    sendValue(kActionsPort, float(action));
                    // Puts the port back to 0 at once, so it does not keep the number of an action
                    // already sent.
                    sendValue(kActionsPort, 0.0f);
                });
            }
        }
    }
}

// With open false only the inherited entries are added, for a menu someone else has begun. With
// open true this view begins the menu, puts its name first, adds the same entries and shows the
// menu.
bool QV_View_GenericEQ_View::performEditMenu(vecT<float> point, bool open) {
    if (!open) return QV_FontControl::performEditMenu(point, false);
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (!menus) return false;
    // The kind given here comes back in performMenuCommand, which tells this menu from others by
    // it.
    menus->beginMenu(this, point.x, point.y, kEditMenuKind);
    menus->addMenuItem(0, 0, getName(), 0, 0, nullptr);
    QV_FontControl::performEditMenu(point, false);
    return menus->showMenu();
}

bool QV_View_GenericEQ_View::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    // Only the low 16 bits identify the entry, so 0x20005 also counts as 5. That entry is taken as
    // handled without any action; the rest go to the base class.
    if (kind == kEditMenuKind && item && (item->id & 0xFFFF) == 5) return true;
    return QV_FontControl::performMenuCommand(point, kind, chosen, item);
}
