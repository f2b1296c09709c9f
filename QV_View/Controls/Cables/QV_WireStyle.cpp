/*
 * Holds the process-wide cable style, turns its names and settings into numbers, and computes the
 * light on a single pixel of a shaded cable. The shader measures the pixel's distance and
 * direction from the nearest part of the path, compares that direction with the light's, and
 * scales the colour by the result before adding a highlight.
 */
#include "QV_View/Controls/Cables/QV_WireStyle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace QV_WireStyle {

// The position of a name is its Weight value, so the order must follow the enum; the same holds
// for the transparency names.
const NameCell weightNames[6] = {"thick", "slim", "line", "hair", "natural", ""};
const NameCell transparencyNames[5] = {"solid", "see thru", "x-ray", "ghosted", ""};

Style& current() {
    static Style style;
    return style;
}

// Matches the whole name, case included. A null text gives -1, and a list must have its empty last
// cell or the loop runs past it.
int findName(const NameCell* names, const char* text) {
    if (!text) return -1;
    for (int i = 0; names[i][0]; ++i)
        if (std::strcmp(names[i], text) == 0) return i;
    return -1;
}

float transparencyAlpha(int transparency) {
    switch (transparency) {
        case kSeeThru: return 0.5f;
        case kXRay: return 0.35f;
        case kGhosted: return 0.2f;
        default: return 1.0f;
    }
}

float outlineWidth(int weight) {
    switch (weight) {
        case kSlim: return 7.0f;
        case kLine: return 3.0f;
        case kHair: return 1.0f;
        case kNatural: return 3.0f;
        default: return 9.0f;
    }
}

namespace {

vecT<float> closestOnWireSegment(vecT<float> p, vecT<float> a, vecT<float> b) {
    const vecT<float> ab = b - a;
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    // A segment of no length would divide by zero below; its start is the answer.
    if (lengthSquared <= 0.0f) return a;
    // Clamping keeps the point on the segment: from (0,0) to (10,0), the pixel (13,4) gives 1.3,
    // cut to 1, so the end point is nearest.
    const float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared, 0.0f, 1.0f);
    return a + ab * t;
}

}  // namespace

void WireShader::shade(vecT<float> p, float rgba[4]) const {
    constexpr float kPi = 3.14159265358979f;
    float d = 3.40282e38f;
    vecT<float> v{0.0f, 0.0f};
    // Room for two segments, each stored as a pair of end points.
    vecT<float> segments[4];
    int segmentCount = 0;
    if (count_ >= 2) QV_Geometry::findNearestSegments(p, points_, count_, segments, &segmentCount);
    for (int s = 0; s < segmentCount; ++s) {
        const vecT<float> offset = p - closestOnWireSegment(p, segments[2 * s], segments[2 * s + 1]);
        const float length = std::hypot(offset.x, offset.y);
        if (length < d) {
            d = length;
            v = offset;
        }
    }
    const vecT<float> toPixel{p.x - kLightX, p.y - kLightY};
    const float lightLength = std::hypot(toPixel.x, toPixel.y);
    const vecT<float> light = lightLength > 0.0f ? toPixel * (1.0f / lightLength) : vecT<float>{0.0f, 0.0f};
    if (v.x + v.y == 0.0f) v = light;
    const float vLength = std::hypot(v.x, v.y);
    const vecT<float> n = vLength > 0.0f ? v * (1.0f / vLength) : vecT<float>{0.0f, 0.0f};
    // Half the sum of two unit vectors has length 1 when they agree and 0 when they are opposite,
    // which makes s a measure from 0 to 1.
    const vecT<float> half = (n + light) * 0.5f;
    const float s = std::hypot(half.x, half.y);
    // e is 1 on the centre line and 0 at the edge or beyond: at width 4 and distance 1 it is 0.75.
    const float e = width_ > 0.0f ? std::clamp(1.0f - std::min(d, width_) / width_, 0.0f, 1.0f) : 0.0f;
    const float m = std::max(0.0f, std::cos((1.0f - s) * (1.0f - e) * kPi));
    const float m6 = std::pow(m, 6.0f);
    // m enters with a power of 36, so the highlight is narrow. With s at 1, m = 0.98 gives about
    // 0.48 and passes the 0.45 threshold below, while 0.95 gives about 0.16 and is cut.
    const float specular = s * s * s * std::pow(m6, 6.0f);
    const float round = std::sin(e * kPi * 0.5f);
    const float highlight = specular < 0.45f ? 0.0f : 0.4f * specular;
    const Attributes& a = attributes_;
    // The ambient part is reserved first and added back after the cap, so k cannot exceed 1. With
    // the default attributes and m6 and round both 1, k is 0.7 * 0.95 + 0.05 = 0.715.
    float k = (m6 * a.lightNShadow + round * a.roundness) * (1.0f - a.ambientLightOffset);
    k = std::min(1.0f - a.ambientLightOffset, k) + a.ambientLightOffset;
    for (int c = 0; c < 3; ++c) rgba[c] = std::min(1.0f, rgba[c] * k + highlight * a.highLight);
}

}  // namespace QV_WireStyle
