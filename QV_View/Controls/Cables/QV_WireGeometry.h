#pragma once
// The shape of a patch cable: a sagging curve between its two jacks, thinned to a few dozen points, and the
// part of it that falls into a repainted area.
#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"

namespace QV_WireGeometry {

inline constexpr int kMaxPoints = 64;
inline constexpr int kMinPoints = 16;
// How far the cable may hang below its lower end.
inline constexpr float kSag = 60.0f;

// The control point of the cable's curve: halfway across, below the lower end by the sag, but never further below
// the upper end than the two ends lie apart (short cables hang less).
vecT<float> controlPoint(vecT<float> a, vecT<float> b);
// The curve's points before thinning, from the upper end to the lower one; answers how many (16..64).
int samplePath(vecT<float>* out, vecT<float> a, vecT<float> b);
// The sampled curve, thinned; out needs room for kMaxPoints.
void buildWirePath(vecT<float>* out, vecT<float> a, vecT<float> b, int* count);
// The first and last point of the segments whose boxes meet the rectangle grown by 20, with one segment of
// margin on each side; false when none does or the path has fewer than two points.
bool findVisibleWireSegments(const QV_Rect& rect, const vecT<float>* points, int count, int* first, int* last);
// The path's bounding box, position floored and size ceiled; grown by `margin` on every side.
QV_Rect pathBounds(const vecT<float>* points, int count, float margin);

}  // namespace QV_WireGeometry
