/*
 * Maps a segment's absolute control points to per-axis fractions of its extent, reading only the
 * end points, so c1 and c2 can be overwritten in turn.
 */
#include "ObjectLibrary/Splines/UnoSpline_SegmentToRelative.h"

#include <algorithm>

namespace UnoSpline {
namespace {

float fraction(float value, float start, float end, bool clamp) {
    // From 2 to 6, value 3 gives 0.25; the equality test keeps a zero extent from dividing.
    const float f = end != start ? (value - start) / (end - start) : 0.5f;
    return clamp ? std::clamp(f, 0.0f, 1.0f) : f;
}

}  // namespace

void segmentToRelative(BezierSegment& segment, bool clamp) {
    const vecT<float> s = segment.start;
    const vecT<float> e = segment.end;
    segment.c1 = {fraction(segment.c1.x, s.x, e.x, clamp), fraction(segment.c1.y, s.y, e.y, clamp)};
    segment.c2 = {fraction(segment.c2.x, s.x, e.x, clamp), fraction(segment.c2.y, s.y, e.y, clamp)};
}

}  // namespace UnoSpline
