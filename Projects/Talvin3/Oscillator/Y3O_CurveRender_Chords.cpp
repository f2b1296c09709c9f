// "Fast" and "Rough": each Bezier segment becomes a few straight chords, read with one addition per sample.
#include <cmath>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "Projects/Talvin3/Oscillator/Y3O_CurveRender.h"

using namespace UnoSpline;

namespace {

// A wave sample runs from 0 to 1 inclusive over the 2048 samples of a cycle.
constexpr float kSampleStep = 1.0f / 2047.0f;

// Chords in proportion to the segment's share of the cycle, at least one.
int chordCount(const BezierSegment& s, float extent, int maxChords) {
    const float share = std::trunc((s.end.x - s.start.x) / extent * 2048.0f + 0.5f);
    int n = share >= float(maxChords) ? maxChords : (share >= 1.0f ? int(share) : 1);
    // Handles on the chord give a straight line. Measured in float, so rounding or a flat segment (0/0) can miss
    // the test; such a segment gets its full count and draws the same line.
    const float dx = s.end.x - s.start.x;
    const float dy = s.end.y - s.start.y;
    if ((s.c1.x - s.start.x) / dx == (s.c1.y - s.start.y) / dy && (s.c2.x - s.start.x) / dx == (s.c2.y - s.start.y) / dy)
        n = 1;
    return n;
}

// Walks the n chords of a segment, handing each one's ends to visit; returns false when visit asks to stop.
template <typename Visit>
bool walkChords(const BezierSegment& s, int n, Visit&& visit) {
    // Power form of the Bezier: three multiply-adds per coordinate and end.
    const vecT<float> c = (s.c1 - s.start) * 3.0f;
    const vecT<float> q = (s.c2 - s.c1) * 3.0f - c;
    const vecT<float> k = s.end - s.start - c - q;
    const float step = 1.0f / float(n);
    float t = 0.0f;
    vecT<float> a = s.start;
    // One end more than chords: repeated addition of 1/n may stop just short of 1, and the extra end is P3 itself.
    for (int j = 0; j <= n; ++j) {
        t += step;
        const vecT<float> b = t < 1.0f ? ((k * t + q) * t + c) * t + s.start : s.end;
        if (!visit(a, b)) return false;
        a = b;
    }
    return true;
}

float slopeOf(vecT<float> a, vecT<float> b) { return b.x != a.x ? (b.y - a.y) / (b.x - a.x) : 0.0f; }

}  // namespace

void Y3O_CurveRender::renderWaveByChords(const Array& curve, float* out, int maxChords) {
    const int count = curve.validCount();
    if (count < 2) return;
    const float e = xExtent(curve);
    float p = 0.0f;
    int i = 0;
    for (int k = 0; k + 1 < count && i < kWaveSize; ++k) {
        const BezierSegment s = segmentBetween(curve.Points[k], curve.Points[k + 1]);
        if (p > s.end.x || s.start.x >= s.end.x) continue;
        walkChords(s, chordCount(s, e, maxChords), [&](vecT<float> a, vecT<float> b) {
            if (b.x > p) {
                const float slope = slopeOf(a, b);
                float v = 2.0f * (a.y + (p - a.x) * slope) - 1.0f;
                const float increment = 2.0f * ((a.y + (p + kSampleStep - a.x) * slope) - (a.y + (p - a.x) * slope));
                while (b.x > p) {
                    if (i >= kWaveSize) return false;
                    out[i++] = v;
                    v += increment;
                    p += kSampleStep;
                }
            }
            return true;
        });
    }
}

void Y3O_CurveRender::renderValuesByChords(const Array& curve, const float* positions, int count, float* out,
                                           int maxChords) {
    const int n = curve.validCount();
    if (n < 2) return;
    const float e = xExtent(curve);
    int i = 0;
    for (int k = 0; k + 1 < n && i < count; ++k) {
        const BezierSegment s = segmentBetween(curve.Points[k], curve.Points[k + 1]);
        if (positions[i] > s.end.x || s.start.x >= s.end.x) continue;
        walkChords(s, chordCount(s, e, maxChords), [&](vecT<float> a, vecT<float> b) {
            const float slope = slopeOf(a, b);
            while (i < count && positions[i] < b.x) {
                out[i] = a.y + (positions[i] - a.x) * slope;
                ++i;
            }
            return i < count;
        });
    }
}
