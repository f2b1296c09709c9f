/*
 * Works on pixel bytes and plain numbers; the only state kept between calls is a lookup table
 * built on first use. The adjusting pass turns premultiplied pixels into straight colour, maps the
 * channels through a 256-entry tone curve, shifts hue, saturation and value, then premultiplies
 * again; both conversions are skipped when the whole image is opaque. For frames, the name is
 * first parsed into a rotation and an LED flag, which then decide whether a value shows one frame
 * or two neighbours.
 */
#include "QV_View/Drawing/QV_GraphicPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_GraphicPixels {

namespace {

// quotient[a][c] = (c * 255 + c / 2) / a for c <= a: un-premultiplying without a division per channel.
struct UnpremultiplyTable {
    // Cells with c > a stay 0, so readers clamp c to a first. Within that limit the quotient fits
    // a byte: c = a = 3 gives 766 / 3 = 255.
    uint8_t quotient[256][256] = {};
    UnpremultiplyTable() {
        for (int a = 1; a < 256; ++a)
            for (int c = 0; c <= a; ++c) quotient[a][c] = uint8_t((c * 255 + c / 2) / a);
    }
};
const UnpremultiplyTable& unpremultiplyTable() {
    static const UnpremultiplyTable table;
    return table;
}

}  // namespace

uint8_t straightColour(uint8_t c, uint8_t a) { return a == 0 ? 0 : unpremultiplyTable().quotient[a][std::min(c, a)]; }

namespace {

uint8_t toByte(float c) { return uint8_t(int(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f)); }

// dHue is in degrees, the other two in hundredths of the full range. Pure green (hue 120) with
// dHue 120 reaches hue 240, sector 4, and comes out pure blue.
void shiftHSV(uint8_t* px, float dHue, float dSaturation, float dValue) {
    const float r = px[0] / 255.0f, g = px[1] / 255.0f, b = px[2] / 255.0f;
    const float v = std::max({r, g, b});
    const float d = v - std::min({r, g, b});
    const float s = v > 0.0f ? d / v : 0.0f;
    // A grey keeps hue 0, so raising its saturation alone tints it red.
    float h = 0.0f;
    if (d != 0.0f) {
        if (r >= v) h = 60.0f * ((g - b) / d);
        else if (g >= v) h = 60.0f * ((b - r) / d + 2.0f);
        else h = 60.0f * ((r - g) / d + 4.0f);
        if (h < 0.0f) h += 360.0f;
    }
    const float s2 = std::clamp(s + dSaturation * 0.01f, 0.0f, 1.0f);
    const float v2 = std::clamp(v + dValue * 0.01f, 0.0f, 1.0f);
    if (s2 <= 0.0f) {
        px[0] = px[1] = px[2] = uint8_t(int(v2 * 255.0f + 0.5f));
        return;
    }
    float h2 = h + dHue;
    if (h2 > 360.0f) h2 -= 360.0f;
    const float x = h2 < 360.0f ? h2 / 60.0f : 0.0f;
    const int i = int(x);
    const float f = x - float(i);
    const float p = std::clamp((1.0f - s2) * v2, 0.0f, 1.0f);
    const float q = std::clamp((1.0f - s2 * f) * v2, 0.0f, 1.0f);
    const float t = std::clamp((1.0f - s2 * (1.0f - f)) * v2, 0.0f, 1.0f);
    float c[3];
    switch (i) {
        case 0: c[0] = v2, c[1] = t, c[2] = p; break;
        case 1: c[0] = q, c[1] = v2, c[2] = p; break;
        case 2: c[0] = p, c[1] = v2, c[2] = t; break;
        case 3: c[0] = p, c[1] = q, c[2] = v2; break;
        case 4: c[0] = t, c[1] = p, c[2] = v2; break;
        default: c[0] = v2, c[1] = p, c[2] = q; break;
    }
    for (int k = 0; k < 3; ++k) px[k] = toByte(c[k]);
}

}  // namespace

bool applyAdjustments(uint8_t* pixels, int pixelCount, float gamma, const Adjustments& adj, bool hasAdjustments) {
    bool transparent = false;
    for (int i = 0; i < pixelCount && !transparent; ++i) transparent = pixels[4 * i + 3] != 255;
    if (std::fabs(gamma - 1.0f) <= 0.001f && !hasAdjustments) return transparent;

    // The tone curve and the HSV shift need straight colour; on premultiplied bytes the result
    // would vary with alpha.
    if (transparent) {
        const UnpremultiplyTable& table = unpremultiplyTable();
        for (int i = 0; i < pixelCount; ++i) {
            uint8_t* px = pixels + 4 * i;
            const uint8_t a = px[3];
            for (int k = 0; k < 3; ++k) px[k] = a == 0 ? 0 : table.quotient[a][std::min(px[k], a)];
        }
    }

    // An exposure of 3 doubles the input; the offset adj[1] is in byte units.
    const double k = std::pow(2.0, double(adj[0]) / 3.0);
    const double power = 1.0 / std::max(0.001, double(adj[2]) + double(gamma));
    uint8_t tone[256];
    for (int i = 0; i < 256; ++i) {
        const double x = (i * k + adj[1]) / 255.0;
        const double y = std::pow(x, power) * 255.0 + 0.5;
        // A negative x under a fractional power is not a number and becomes 0. The 1e6 cap keeps
        // huge results convertible to int.
        tone[i] = std::isnan(y) ? 0 : uint8_t(std::clamp(int(std::min(y, 1e6)), 0, 255));
    }
    for (int i = 0; i < pixelCount; ++i)
        for (int c = 0; c < 3; ++c) pixels[4 * i + c] = tone[pixels[4 * i + c]];

    if (adj[3] != 0.0f || adj[4] != 0.0f || adj[5] != 0.0f)
        for (int i = 0; i < pixelCount; ++i) shiftHSV(pixels + 4 * i, adj[3], adj[4], adj[5]);

    if (transparent)
        for (int i = 0; i < pixelCount; ++i) {
            uint8_t* px = pixels + 4 * i;
            // No colour ends above its alpha: 200 under alpha 128 gives 25727 >> 8 = 100.
            for (int c = 0; c < 3; ++c) px[c] = uint8_t((px[c] * px[3] + 127) >> 8);
        }
    return transparent;
}

FrameNaming readFrameName(const char* name) {
    FrameNaming naming;
    const char* rot = std::strstr(name, "_rot");
    if (rot) {
        int degrees = 0;
        if (std::sscanf(rot, "_rot%d", &degrees) == 1 && degrees != 0) naming.rotation = float(degrees);
    }
    // When "_rot" is present, only an "_LED" after it counts.
    naming.isLED = std::strstr(rot ? rot : name, "_LED") != nullptr;
    return naming;
}

std::array<FramePaint, 2> chooseFrames(int frameCount, const FrameNaming& naming, float ledLevel, float value) {
    std::array<FramePaint, 2> paints{};
    const int n = std::max(1, frameCount);
    if (naming.isLED) {
        // Five frames at level 0.6 give position 2.4: frame 2 at full strength, frame 3 over it at
        // 0.4, both scaled by value.
        const float pos = float(n - 1) * ledLevel;
        const int k = int(std::floor(pos));
        paints[0] = {k, 1.0f, 0.0f, value, false};
        paints[1] = {k + 1, 1.0f, 0.0f, (pos - float(k)) * value, false};
    } else if (frameCount >= 2 && value != 1.0f && value != 0.0f && naming.rotation != 0.0f) {
        // Both frames are turned to the same in-between pose. Four frames over 270 degrees at
        // value 0.5 give position 1.5: frame 1 turned by -45, frame 2 by 45 at alpha 0.5.
        const float step = -naming.rotation / float(n - 1);
        const float pos = float(n - 1) * value;
        const int k = int(std::floor(pos));
        const float f = pos - float(k);
        paints[0] = {k, value, f * step, 1.0f, false};
        paints[1] = {k + 1, value, (f - 1.0f) * step, f, false};
    } else {
        paints[0] = {int(float(n - 1) * value + 0.5f), value, 0.0f, 1.0f, true};
    }
    return paints;
}

}  // namespace QV_GraphicPixels
