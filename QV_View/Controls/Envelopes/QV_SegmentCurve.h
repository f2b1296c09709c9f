#pragma once
// The drawn curve of one segment of a segment envelope, as cubic Bezier pieces in the segment's unit square
// (x 0 at the left edge to 1 at the right, y the level from 0 at the bottom): the shape bent by the curve amount,
// then repeated by the ratchet. A segment never needs more than kMaxPieces pieces.
#include "VoxarumFrame/Geometry/QV_Geometry.h"

struct QV_SegmentEnvelopeRecord;

namespace QV_SegmentCurve {

inline constexpr int kMaxPieces = 32;

// The pieces of the segment that starts at the cell into `pieces` (room for kMaxPieces); answers the count.
int buildSegmentCurve(const QV_SegmentEnvelopeRecord& record, int segment, SplineSegment* pieces);
// Repeats the first `count` pieces as the ratchet asks, with flat gaps at the base level; answers the new count.
// The ratchet is taken within 1 to 4 (not a number: 1), and nothing is written past kMaxPieces.
int applyRatchet(SplineSegment* pieces, int count, float ratchet, float baseLevel);

}  // namespace QV_SegmentCurve
