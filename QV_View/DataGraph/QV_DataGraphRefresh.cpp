// The data graph's refresh: the view-timer poll with its redraw divider and standby countdown, the graph image
// with its trail effects and alpha mask, and keeping reference points on their graphs' paths.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/DataGraph/QV_View_DataGraph.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

// Ticks between forced redraws in standby.
constexpr int32_t kRefreshHold = 120;

// The smear after each trail effect: the four directions' start values, then their end values.
constexpr float kGlowSmear[8] = {0.2f, 0.2f, 0.8f, 0.8f, 0.2f, 0.2f, 0.1f, 0.1f};
constexpr float kFireSmear[8] = {0.1f, 0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.8f, 0.8f};
constexpr float kWindSmear[8] = {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f};
constexpr float kOtherSmear[8] = {0.1f, 0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.8f, 0.8f};
constexpr int32_t kGlowFunctionMode = 11;

// The second colour formulas: every channel from alpha, red and blue at half strength.
inline void fromAlpha(uint8_t* out, uint32_t a, uint32_t k) {
    // Alpha comes in by value, so `out` may be the very pixel it was read from. With a = 255 and k
    // = 220 the product is 56100, which gives 219 in green and alpha and 109 in red and blue.
    out[0] = uint8_t((a * k) >> 9);
    out[1] = uint8_t((a * k) >> 8);
    out[2] = uint8_t((a * k) >> 9);
    out[3] = uint8_t((a * k) >> 8);
}

// Glow and fire: red and alpha from alpha, green kept dimmer, a little blue.
inline void glowPixel(uint8_t* p, uint32_t k, uint32_t greenK) {
    // Both inputs are read before the pixel is overwritten in place. Blue shifts by 11 instead of
    // 8, an eighth of red: a = 255 with k = 225 gives red 224 and blue 28.
    const uint32_t a = p[3];
    const uint32_t g = p[1];
    p[0] = uint8_t((a * k) >> 8);
    p[1] = uint8_t((g * greenK) >> 8);
    p[2] = uint8_t((a * k) >> 11);
    p[3] = uint8_t((a * k) >> 8);
}

// Moves the old image two columns right and two rows towards row 0 while dimming it, all within
// the one buffer. Rows are taken as packed, so `width` must be the pixel row length.
void windEffect(uint8_t* pixels, int width, int height, bool alternate) {
    // The shift reads two columns left and two rows down: smaller images have nothing to take.
    if (width < 3 || height < 3) {
        std::memset(pixels, 0, size_t(width) * size_t(height) * 4);
        return;
    }
    const size_t row = size_t(width) * 4;
    // Columns run from right to left because each reads the column two to its left. The other
    // direction would read pixels already moved in this pass and smear them across the image.
    for (int x = width - 2; x >= 2; --x) {
        for (int y = 0; y <= height - 3; ++y) {
            uint8_t* d = pixels + size_t(y) * row + size_t(x) * 4;
            const uint8_t* s = pixels + size_t(y + 2) * row + size_t(x - 2) * 4;
            if (alternate) {
                fromAlpha(d, s[3], 220);
            } else {
                const uint32_t r = s[0], g = s[1], a = s[3];
                d[0] = uint8_t((r * 230) >> 8);
                d[1] = uint8_t((g * 200) >> 8);
                d[2] = 0;
                d[3] = uint8_t((a * 230) >> 8);
            }
        }
    }
    // The shift has no source for columns 0 and 1, so they are cleared here and below together
    // with the last row; otherwise old pixels would stay there and feed the next shift.
    for (int y = 0; y <= height - 3; ++y) std::memset(pixels + size_t(y) * row + 4, 0, 4);
    std::memset(pixels + size_t(height - 1) * row, 0, row);
    for (int y = 0; y < height; ++y) std::memset(pixels + size_t(y) * row, 0, 4);
}

}  // namespace

// Reads the port's first four bytes as a float. A port without parameter info or without a value
// reads as 0, so callers that must tell this from a real 0 check getParamInfo first.
float QV_View_DataGraph::portValue(int port) {
    if (!getParamInfo(port)) return 0.0f;
    const void* value = QV_ViewControl::getParameterValue(port);
    if (!value) return 0.0f;
    float v = 0.0f;
    std::memcpy(&v, value, sizeof v);
    return v;
}

// Scales the port's value to 0..1 within its parameter's range and reports whether the meter
// moved. With a range of -60 to 0, a value of -15 becomes 0.75. An empty range gives 0 instead of
// a division by zero.
bool QV_View_DataGraph::pollMeter(int port, float& meter) {
    const QV_ParameterInfo* parameter = getParamInfo(port);
    if (!parameter) return false;
    const float range = parameter->maxValue - parameter->minValue;
    const float v = range == 0.0f ? 0.0f : std::clamp((portValue(port) - parameter->minValue) / range, 0.0f, 1.0f);
    // Changes of up to 1e-5 do not count and are not stored, so slow drift is still measured
    // against the last value that was reported.
    if (!(std::fabs(meter - v) > 1e-5f)) return false;
    meter = v;
    return true;
}

// One tick: count down the standby hold, poll the ports, decide whether to draw, then snap the
// reference points. The decision comes from the update port or the divider first; a moved meter or
// an expired hold can only add a redraw.
void QV_View_DataGraph::timer() {
    // A hidden graph polls nothing: its ticks pass it by until it shows again.
    if (!isVisible()) {
        sleepTimer();
        return;
    }
    const int32_t hold = refreshHold;
    refreshHold = hold - 1;
    // Each redraw sets the hold to 120. The following ticks read 120, 119 and so on, and the 120th
    // reads 1 and forces a refresh.
    const bool held = hold < 2;
    bool forced = held;
    if (hold >= kRefreshHold + 2) refreshHold = kRefreshHold;

    if (getParamInfo(kPortBlur)) blurAmount = portValue(kPortBlur);
    if (getParamInfo(kPortGridYLevel)) gridYLevel = int32_t(portValue(kPortGridYLevel));
    // Both meters are polled separately, so that a change in the first does not keep the second
    // from being updated.
    bool meterMoved = pollMeter(kPortMeterOn, meterOn);
    if (pollMeter(kPortMeterOff, meterOff)) meterMoved = true;
    if (meterMoved) forced = true;

    const int32_t mode = graphMode();
    // The divider counts steps per redraw: 2 draws on every second step in eco mode, 1 draws on
    // each step.
    const int32_t dividerReset = mode == kModeEco ? 2 : 1;
    bool fire = false;
    if (getParamInfo(kPortDoUpdate)) {
        const float v = portValue(kPortDoUpdate);
        // A new value on the update port, or having had no data so far, restarts the countdown.
        // Without further changes the graph falls still once it has run out.
        if (v != lastDoUpdate || noData) standbyCountdown = mode > 0 ? redrawsBeforeStandby : 1;
        lastDoUpdate = v;
        bool step = redrawActive != 0;
        if (standbyCountdown > 0) {
            redrawActive = 1;
            --standbyCountdown;
            step = true;
        }
        // The divider moves only on a step. In eco mode with a countdown of 1, the first tick
        // takes it from 2 to 1 without drawing; redrawActive is still set, so the next tick steps
        // again and draws, and the last change is not lost.
        if (step && redrawDivider-- <= 1) {
            redrawDivider = dividerReset;
            redrawActive = 0;
            fire = true;
        }
    } else if (redrawDivider-- < 2 || noData) {
        redrawDivider = dividerReset;
        fire = true;
    }
    if (!fire) {
        // A divider left at 3 or more is brought down to 2, so the next draw is at most two steps
        // away.
        if (redrawDivider >= 3) redrawDivider = 2;
        fire = forced;
        // The standby refresh of a path drawn straight into the control, with nothing new to draw, would paint
        // the same pixels again: it waits for the next hold.
        if (fire && held && !meterMoved && drawnInputsAreCurrent()) {
            fire = false;
            refreshHold = kRefreshHold;
        }
    }
    if (fire) {
        // The image is computed here for the modes from glow upwards or when the value port is
        // absent. In the other case the tick only asks for a redraw.
        if (mode >= kModeGlow || !getParamInfo(kPortValue)) renderGraphImage(true);
        redraw();
        refreshHold = kRefreshHold;
    }
    snapReferencePoints();
}

// Picks the eight values for blurRamped. A null result tells renderGraphImage to leave the smear
// out, as in mode 11, where Blur alone sets the trail.
const float* QV_View_DataGraph::trailSmear(int32_t mode) {
    switch (mode) {
        case kModeGlow: return kGlowSmear;
        case kModeFire: return kFireSmear;
        case kModeWind: return kWindSmear;
        case kGlowFunctionMode: return nullptr;
        default: return mode > kModeWind ? kOtherSmear : nullptr;
    }
}

// Ages the previous frame in place before the new path is drawn over it. Pixels are four bytes
// with alpha last, and `width` must be the row length because the loops walk the buffer as one
// packed run.
void QV_View_DataGraph::applyTrailPixels(uint8_t* pixels, int width, int height, int32_t mode, bool alternate,
                                         float blur) {
    if (!pixels || width <= 0 || height <= 0) return;
    const size_t count = size_t(width) * size_t(height);
    if (mode == kModeWind) {
        windEffect(pixels, width, height, alternate);
        return;
    }
    if (mode == kGlowFunctionMode) {
        if (blur == 0.0f) {
            std::memset(pixels, 0, count * 4);
            return;
        }
        // Blur 50 gives f = 0.5 and d = 0.75 * 255 = 191, so a channel at 255 falls to 190. From
        // Blur 100 on f is no longer positive and the old image stays as it is, without fading.
        const float f = 1.0f - 0.01f * blur;
        if (!(f > 0.0f)) return;
        // A negative Blur would make the factor negative: it clears, as Blur 0 does.
        const uint32_t d = uint32_t(std::clamp(int((1.0f - f * f) * 255.0f), 0, 255));
        for (uint8_t *p = pixels, *end = pixels + count * 4; p != end; p += 4)
            for (int c = 0; c < 4; ++c) p[c] = uint8_t((p[c] * d) >> 8);
        return;
    }
    // One loop per formula, so that each runs without a branch per pixel.
    uint8_t* const end = pixels + count * 4;
    // The alternate colours have their own formula only for glow, fire and wind; the remaining
    // modes ignore the flag.
    if ((mode == kModeGlow || mode == kModeFire) && alternate) {
        const uint32_t k = mode == kModeGlow ? 220 : 240;
        for (uint8_t* p = pixels; p != end; p += 4) fromAlpha(p, p[3], k);
    } else if (mode == kModeGlow) {
        for (uint8_t* p = pixels; p != end; p += 4) glowPixel(p, 225, 160);
    } else if (mode == kModeFire) {
        for (uint8_t* p = pixels; p != end; p += 4) glowPixel(p, 230, 180);
    } else {
        for (uint8_t* p = pixels; p != end; p += 4) {
            const uint32_t a = p[3];
            const uint32_t g = p[1];
            p[0] = uint8_t((a * 225) >> 8);
            p[1] = uint8_t((g * 170) >> 8);
            // Blue is about a ninth of alpha. The largest alpha, 255, gives 28, so the mask with
            // 31 cuts nothing off.
            p[2] = uint8_t(((a * 7200) >> 16) & 31);
            p[3] = uint8_t((a * 225) >> 8);
        }
    }
}

// The value port's maxValue serves as the record's size in bytes. Pointer and size are null and 0
// together when either the parameter or its value is absent.
std::pair<const uint8_t*, size_t> QV_View_DataGraph::recordNow() {
    const QV_ParameterInfo* parameter = getParamInfo(kPortValue);
    const auto* record = static_cast<const uint8_t*>(getParameterValue(kPortValue));
    if (!parameter || !record) return {nullptr, 0};
    return {record, size_t(std::max(parameter->maxValue, 0.0f))};
}

// Collects the inputs besides the record that are compared before a standby redraw is skipped. A
// new setting that changes the picture has to be added here, or its change could go undrawn during
// standby.
QV_View_DataGraph::DrawnSettings QV_View_DataGraph::settingsNow() const {
    return {graphMode(), bounds_, gridYLevel, blurAmount, meterOn, meterOff, hoverPosition};
}

// Keeps a copy of the record's bytes rather than its pointer, because the comparison must notice a
// record that was rewritten in place. A record of size 0 marks the memory invalid.
void QV_View_DataGraph::rememberDrawnInputs() {
    const auto [record, size] = recordNow();
    drawn_.valid = size > 0;
    drawn_.record.assign(record, record + size);
    drawn_.settings = settingsNow();
}

// Answers true only when a repaint would use exactly the remembered inputs; every other case
// answers false, which costs a redraw but never leaves a stale picture. The cheap tests come
// before the byte comparison.
bool QV_View_DataGraph::drawnInputsAreCurrent() {
    if (!drawn_.valid || !drawsDirectly() || graphType != GraphType_HorizontalPath) return false;
    if (!(drawn_.settings == settingsNow())) return false;
    const auto [record, size] = recordNow();
    // `valid` implies a remembered size above 0, so equal sizes also mean that the record is not
    // null when memcmp reads it.
    return size == drawn_.record.size() && std::memcmp(record, drawn_.record.data(), size) == 0;
}

// Recomputes the path, ages or clears the old image, draws the path into it and applies the mask.
// The image persists between calls, since the trail modes build on the frame before.
void QV_View_DataGraph::renderGraphImage(bool calculate) {
    if (!calculate) return;
    // The counts are cleared first, so that a calculation that ends early shows up below as no
    // data rather than as the last path.
    for (int g = 0; g < kMaxGraphs; ++g) numPoints[g] = pathStart[g] = 0;
    calculatePath();
    bool any = false;
    for (int g = 0; g < kMaxGraphs; ++g) any = any || numPoints[g] > 0;
    if (!any) {
        // The image is left as it was, and the flag makes later ticks keep trying until a path has
        // points.
        noData = 1;
        return;
    }
    noData = 0;
    if (!graphImage) {
        const float scale = controlHost().drawingResources().getGUIScale();
        // The image is sized in device pixels, the control's size times the GUI scale, and is kept
        // for later calls once created.
        const int width = std::clamp(int(bounds_.w * scale), 0, kMaxImageSide);
        const int height = std::clamp(int(bounds_.h * scale), 0, kMaxImageSide);
        QV_Rect rect{bounds_.x, bounds_.y, float(width), float(height)};
        graphImage = controlHost().drawingResources().createDrawContext(&rect);
        if (!graphImage) return;
        graphImage->setScale(scale, float(width), float(height));
        graphImage->clear();
    }
    ++renderCount;
    graphImage->replaceClipRect({0.0f, 0.0f, bounds_.w, bounds_.h});
    readGraphMode();
    const int32_t mode = graphMode();
    // Three treatments of the previous frame: wiped, faded and blurred evenly by the context, or
    // aged by the pixel formulas. An oscilloscope port sends modes up to 10 to the formulas too.
    if (mode <= kModeFast) {
        graphImage->clear();
    } else if (mode <= 10 && !getParamInfo(kPortOscilloscope)) {
        graphImage->fade(0.75f);
        graphImage->blurDirectional(0.5f, 0.5f, 0.5f, 0.5f);
    } else {
        applyTrailPixels(graphImage->getPixels(), graphImage->getPixelRowLength(), graphImage->getPixelHeight(), mode,
                         alternateColours != 0, blurAmount);
        if (const float* s = trailSmear(mode)) graphImage->blurRamped(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
    }
    graphImage->setOrigin(0.0f, 0.0f);
    if (QV_Colour* value = getColour(kColourValue)) graphImage->setColour(value);
    if (pathKind == kPathPolylines) {
        drawPolylines(graphImage);
    } else if (pathKind == kPathPolygons) {
        drawFilledPaths(graphImage);
    } else if (uint8_t* pixels = graphImage->getPixels()) {
        const int width = graphImage->getPixelRowLength();
        const int height = graphImage->getPixelHeight();
        const float scale = graphImage->getScale();
        for (int k = 0; k < numPoints[0]; ++k) {
            const vecT<float>& p = points[size_t(pathStart[0] + k)];
            const float fx = p.x * scale;
            const float fy = p.y * scale;
            // Points are in control units and pixels in device units: x = 10.3 at scale 2 lands in
            // column 20. The negated test also drops NaN coordinates, which must not reach the
            // conversion to int.
            if (!(fx >= 0.0f && fy >= 0.0f && fx < float(width) && fy < float(height))) continue;
            uint8_t* pixel = pixels + (size_t(int(fy)) * size_t(width) + size_t(int(fx))) * 4;
            pixel[0] = 100;
            pixel[1] = 255;
            pixel[2] = 100;
            pixel[3] = 255;
        }
    }
    QV_Graphic* mask = getGraphic(1);
    if (!mask) return;
    // The mask is painted once and reused until its graphic or the image size changes, so the
    // painting is not repeated for each frame.
    if (!alphaMaskContext || mask != alphaMaskGraphic || alphaMaskContext->getWidth() != graphImage->getWidth() ||
        alphaMaskContext->getHeight() != graphImage->getHeight()) {
        delete alphaMaskContext;
        alphaMaskContext = nullptr;
        QV_STD::printMessage("setting up alphaMask");
        QV_Rect rect{0.0f, 0.0f, float(graphImage->getWidth()), float(graphImage->getHeight())};
        alphaMaskContext = controlHost().drawingResources().createDrawContext(&rect);
        // Without a context the frame stays unmasked, and the next call tries again.
        if (!alphaMaskContext) return;
        QV_Rect whole{0.0f, 0.0f, rect.w, rect.h};
        mask->paintInRect(alphaMaskContext, &whole, 1.0f);
        alphaMaskGraphic = mask;
    }
    graphImage->applyMask(alphaMaskContext, false, 1.0f);
}

// Pulls the user's reference points back onto the curve after it has moved. Points hold frequency
// and value while paths hold view coordinates, so each point is converted, compared and converted
// back. It needs a logarithmic x axis.
void QV_View_DataGraph::snapReferencePoints() {
    if (!getParamInfo(kPortValue) || !logX) return;
    // A point at (-1, -1) is marked as deleted and is dropped here, before any loop uses the
    // lists.
    const vecT<float> deleted{-1.0f, -1.0f};
    for (auto& list : referencePoints)
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&deleted](const vecT<float>& p) { return p.x == deleted.x && p.y == deleted.y; }),
                   list.end());
    const QV_Rect& r = bounds_;
    const float low = axisParameters[1];
    const float high = axisParameters[0];
    for (int i = 0; i < kMaxGraphs; ++i) {
        const std::vector<vecT<float>>& path = pathVectors[i];
        if (path.size() < 3 || referencePoints[i].empty()) continue;
        // The view y of value 0. A zeroLine of 0.25 puts it three quarters of the way down.
        const float base = r.y + (1.0f - zeroLine[i]) * r.h;
        for (vecT<float>& point : referencePoints[i]) {
            if (point.x < low || point.x > high) continue;
            // The position on the log axis: from 20 to 20000, a point at 200 lies at log(10) /
            // log(1000), a third of the width.
            const float x = r.x + r.w * std::log(point.x / low) / std::log(high / low);
            const float y = base - point.y * yScale[i] * r.h;
            for (size_t j = 1; j < path.size(); ++j) {
                const vecT<float>& a = path[j - 1];
                const vecT<float>& b = path[j];
                // The half-open test gives a shared vertex to one segment only and skips vertical
                // segments, so the division below never has a zero width.
                if (!(a.x <= x && x < b.x)) continue;
                const float g = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
                // Deviations of up to 2 units are tolerated, which avoids endless small
                // corrections and redraws. The new value inverts the formula for y: with base 150,
                // yScale 0.01 and height 200, a curve at 130 gives (130 - 150) * -0.5 = 10.
                if (std::fabs(y - g) > 2.0f) {
                    point.y = (g - base) * (-1.0f / (yScale[i] * r.h));
                    redraw();
                }
            }
        }
    }
}
