#pragma once
// The parts of bitmap and multi-frame graphics that need no drawing context: the pass that applies a graphic's
// image adjustments to freshly decoded pixels, and the choice of frames (with their angle and alpha) for a value.

#include <array>
#include <cstdint>

namespace QV_GraphicPixels {

// The straight colour byte of premultiplied c under alpha a, (255·c + c/2) / a from a table built once per
// process; 0 when a is 0. A colour above its alpha (not valid premultiplied) counts as equal to it.
uint8_t straightColour(uint8_t c, uint8_t a);

// Effective exposure, offset, gamma, hue, saturation and value, in that order.
using Adjustments = std::array<float, 6>;

// pixels: premultiplied R, G, B, A bytes. Returns whether some pixel is not opaque. The pixels stay as they are
// when |gamma - 1| <= 0.001 and the graphic has no adjustments.
bool applyAdjustments(uint8_t* pixels, int pixelCount, float gamma, const Adjustments& adjustments,
                      bool hasAdjustments);

// "_rot%d" gives the rotation in degrees the frames cover (0: none), "_LED" an LED strip.
struct FrameNaming {
    float rotation = 0.0f;
    bool isLED = false;
};
FrameNaming readFrameName(const char* name);

struct FramePaint {
    int frame = -1;  // -1: nothing
    float value = 0.0f;
    float angle = 0.0f;  // degrees
    float alpha = 1.0f;
    bool inRect = false;  // painted with paintInRect (value only)
};
// At most two frames; the second is the following frame, painted only when the graphic has one.
std::array<FramePaint, 2> chooseFrames(int frameCount, const FrameNaming& naming, float ledLevel, float value);

}  // namespace QV_GraphicPixels
