#include "QV_View/Drawing/QV_BlendPixel.h"

#include <algorithm>

namespace QV_Blend {

namespace {

// Alpha of the modes that leave a transparent source alone: the union of both coverages. The shift divides by
// 256 instead of 255, so an opaque destination under a source above half coverage would reach 256 and wrap to a
// transparent 0; it is held at 255.
int unionAlpha(int da, int sa) { return std::min(255, da + sa - ((sa * da + 127) >> 8)); }

int colourDodge(int d, int s, int da, int sa) {
    if (d * sa + s * da < sa * da) {
        const int q = int(uint16_t(uint32_t(s * 256) / uint32_t(sa)));
        // Only a colour above its alpha (not premultiplied) can bring the divisor to zero or below.
        const int divisor = std::max(1, 255 - q);
        return (d * sa) / divisor + ((s * (255 - da) + d * (255 - sa) + 127) >> 8);
    }
    return (s * (255 - da) + d * (255 - sa) + sa * da + 127) >> 8;
}

int colourBurn(int d, int s, int da, int sa) {
    const int e = sa * da, f = d * sa + s * da, g = s * (255 - da) + d * (255 - sa);
    // s = 0 can only pass the test with a colour above its alpha; it keeps g alone.
    if (e < f && s != 0) return (g + (f - e) * sa / s + 127) >> 8;
    return g >> 8;
}

int overlay(int d, int s, int da, int sa) {
    if (2 * d < da) return (d * (255 - sa) + (2 * d + 255 - da) * s) >> 8;
    return ((s - sa) * (da - d) * 2 + d * (255 - sa) + sa * da + 127 + s * (255 - da)) >> 8;
}

}  // namespace

void blendPixel(uint8_t* dst, const uint8_t* src, int mode) {
    const int sa = src[3], da = dst[3];
    switch (mode) {
        case kSelected:
        case kNormal:
            for (int k = 0; k < 4; ++k) dst[k] = normalByte(dst[k], src[k], uint32_t(sa));
            return;
        case kMultiply:
            for (int k = 0; k < 4; ++k) dst[k] = uint8_t(((255 - sa + src[k]) * dst[k] + 127) >> 8);
            return;
        case kScreen:
            for (int k = 0; k < 3; ++k) {
                const int d = dst[k], s = src[k];
                dst[k] = uint8_t((da * sa + d * (255 - sa) + (s - sa) * (da - d) + 127) >> 8);
            }
            dst[3] = uint8_t((da * sa + (255 - sa) * da + 127) >> 8);
            return;
        case kColour: {
            if (sa == 0) return;
            const int l = (dst[0] + 2 * dst[1] + dst[2]) >> 2;
            for (int k = 0; k < 3; ++k) dst[k] = uint8_t((dst[k] * (255 - sa) + src[k] * l) >> 8);
            return;
        }
        case kAlpha:
            for (int k = 0; k < 4; ++k) dst[k] = uint8_t((dst[k] * sa + 127) >> 8);
            return;
        case kErase:
            for (int k = 0; k < 4; ++k) dst[k] = uint8_t((dst[k] * (255 - sa) + 127) >> 8);
            return;
        case kOverlay:
        case kDarken:
        case kLighten:
        case kColourDodge:
        case kColourBurn:
        case kDifference:
            break;
        default:
            return;
    }
    if (sa == 0) return;
    for (int k = 0; k < 3; ++k) {
        const int d = dst[k], s = src[k];
        int r = 0;
        switch (mode) {
            case kOverlay: r = overlay(d, s, da, sa); break;
            case kDarken: r = (d * (255 - sa) + std::min(s * da, d * sa) + s * (255 - da) + 127) >> 8; break;
            case kLighten: r = (d * (255 - sa) + std::max(s * da, d * sa) + s * (255 - da) + 127) >> 8; break;
            case kColourDodge: r = colourDodge(d, s, da, sa); break;
            case kColourBurn: r = colourBurn(d, s, da, sa); break;
            default: r = s + d - ((2 * std::min(s * da, d * sa) + 127) >> 8); break;
        }
        dst[k] = uint8_t(r);
    }
    dst[3] = uint8_t(unionAlpha(da, sa));
}

}  // namespace QV_Blend
