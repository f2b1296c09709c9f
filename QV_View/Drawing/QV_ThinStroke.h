#pragma once
// Strokes of a few device pixels without an outline polygon: each segment is walked once over the pixels it
// reaches, its coverage worked out from each pixel centre's distance to the segment, and the stroke's coverage
// kept in a mask (the larger of two coverages where segments meet, so a joint is not blended twice) that is then
// blended once in the fill's plain colour. Open ends are butt, joints round, and sharper joints add the mitre the
// outline polygon would have. Where the line turns back on itself (more than 120 degrees), the pieces on either
// side overlap along their length: there their coverages add up, as the outline polygon's would.

#include <cstddef>
#include <vector>

#include "VoxarumFrame/Geometry/vecT.h"

struct QV_RasteriserState;

namespace QV_ThinStroke {

// The widest stroke, in device pixels, this is made for; wider ones want the outline fill, whose mitres and
// coverage stay exact at any width.
constexpr float kMaxWidth = 3.0f;
// Shorter polylines gain little and keep the outline's exact mitres.
constexpr size_t kFewestPoints = 8;

// Strokes the polyline (device pixels, sub-paths separated by the separator point) at the device width into the
// state's pixels within its clip box, in its plain colour. Allocates nothing once the mask has grown to the clip
// box and the list of upright runs it keeps back to the most a stroke has had. Draws nothing and returns false when
// a point is not finite or lies far beyond any screen (curves running off to infinity), which the outline fill
// clips exactly.
bool strokePolyline(QV_RasteriserState& state, const std::vector<vecT<float>>& points, bool closed, float width);

// True when the polyline turns back on itself somewhere (a joint turning more than 120 degrees, as in spikes and
// dense scribbles): there the joints, which take the larger of two coverages, would shade pixels that several
// pieces of the line cover apart lighter than the outline fill, which adds them up. Such lines want the outline.
bool turnsBack(const vecT<float>* points, size_t count);

}  // namespace QV_ThinStroke
