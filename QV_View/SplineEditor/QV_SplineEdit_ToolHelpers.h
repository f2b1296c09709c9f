#pragma once
// Flag work on a curve that the editing tools share: selection with linked ends, the selected-segment flags, and
// removing the points a tool marked.

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UNO_ToolHelpers {

// Trailer flags the loop-region tool sets while it drags the loop start or end.
inline constexpr uint32_t kLoopStartDragging = 0x10;
inline constexpr uint32_t kLoopEndDragging = 0x20;

// The selection of a point and of the segment behind it, cleared and set together by most operations.
inline constexpr uint16_t kSelectionFlags = UnoSpline::PointFlag::selected | UnoSpline::PointFlag::selectedSegment;

// A closed shape makes the first and the last point one selectable point.
inline bool hasLinkedEnds(const UnoSpline::Array& curve) {
    return (curve.curveFlags & (UnoSpline::CurveFlag::wrapAtStart | UnoSpline::CurveFlag::wrapAtEnd)) != 0;
}

// Selects the point and, with linked ends, its twin at the other end.
void selectLinked(UnoSpline::Array& curve, int index);

// Sets the selected-segment flag of every point but the last whose next point is selected too, clears it on the
// others, and returns how many are set.
int renewSelectedSegments(UnoSpline::Array& curve);

// Clears the given flags on every point.
void clearFlags(UnoSpline::Array& curve, uint16_t flags);

// Removes every point carrying the scratch mark.
void removeMarkedPoints(UnoSpline::Array& curve);

// Selects every point of the point range at x or right of it.
void selectRangeFrom(UnoSpline::Array& curve, float x);

// Marks and removes every point of the point range lying strictly between the two x.
void removeRangePointsBetween(UnoSpline::Array& curve, float low, float high);

}  // namespace UNO_ToolHelpers
