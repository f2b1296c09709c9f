#pragma once
// Selection commands of the spline editor's tool chain, the selected segments that copy and paste work on, and the
// curve's value inside the selection.

#include <cstdint>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

enum SelectionCommand : int {
    MoveSelectionLeft = 0,
    MoveSelectionRight = 1,
    ExtendSelectionLeft = 2,
    ExtendSelectionRight = 3,
    SelectSimilar = 4,
};

// Runs one SelectionCommand. A wrapping curve's first and last point count as one point. An empty curve or an
// unknown command changes nothing.
void applySelectionCommand(Array& curve, int command);

// Selects every unselected point whose handles (and directions to its neighbours) resemble those of a reference
// point, given by unsorted index; every other unselected point stays unselected.
void selectSimilarHandles(Array& curve, const std::vector<int>& references);

// Selects every window of points shaped like the run of points given by unsorted index (within 1 % of the run's
// mean step). The list is rewritten to the points' current indexes.
void selectSimilarRuns(Array& curve, std::vector<int>& run);

// Refreshes the selected-segment flags. Returns true (the whole curve) with the pair (0, count - 1) added when no
// segment or every point is selected, true with nothing added below 2 points; otherwise adds each run of at least
// two selected range points as the pair of its first and last unsorted index and returns false.
bool findSelectedSegments(Array& curve, std::vector<int32_t>& spans);

// The curve's level at x inside the selection: a selected point at x, else a segment with both ends selected that
// holds x. With nothing selected the level is 0. y (may be null) is written only when found.
bool getSelectedValueAt(const Array& curve, float* y, float x);

}  // namespace UnoSpline
