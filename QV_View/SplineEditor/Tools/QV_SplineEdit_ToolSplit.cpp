/*
 * Splits selected points of the curve in two and pushes the halves apart along x as the mouse
 * travels upward. One pass runs through the indices in rising order: for a selected point it finds
 * the bounds on both sides, limits the shift to the gaps, moves the points in between out of the
 * way and inserts a copy. A sort after the pass restores the x order where a copy may have passed
 * points that did not move.
 */
#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolSplit.h"

#include <algorithm>

#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "VoxarumFrame/Base/QV_STD.h"

bool UNO_pointSplitTool::mouseMovedBy(float, float travelY) {
    if (!curve || travelY < 0.0f || curve->validCount() == 0) return false;
    UnoSpline::Array& c = *curve;
    const float s = 0.1f * travelY;
    const auto isSelected = [&c](int i) { return c.Points[i].has(UnoSpline::PointFlag::selected); };
    bool unmoved = false;
    // The count is read again on each round because every inserted copy raises it.
    for (int i = 0; i < c.validCount();) {
        if (!isSelected(i)) {
            ++i;
            continue;
        }
        const int last = c.validCount() - 1;
        const float x = c.Points[i].XY.x;
        int left = 0;
        for (int j = i - 1; j >= 1; --j) {
            if (isSelected(j)) {
                left = j;
                break;
            }
        }
        int right = last;
        for (int j = i + 1; j <= last; ++j) {
            if (isSelected(j)) {
                right = j;
                break;
            }
        }
        // Two splitting neighbours share the gap between them.
        float gapLeft = x - c.Points[left].XY.x;
        if (isSelected(left)) gapLeft /= 2.0f;
        float gapRight = c.Points[right].XY.x - x;
        if (isSelected(right)) gapRight /= 2.0f;
        if (gapLeft == 0.0f && gapRight == 0.0f) {
            ++i;
            continue;
        }
        // With x at 0.5 between unselected ends at 0 and 1, a travel of 2 gives s = 0.2 and halves
        // at 0.3 and 0.7; a travel of 8 stops them at 0 and 1.
        const float moveLeft = std::min(s, gapLeft);
        const float moveRight = std::min(s, gapRight);
        // The points up to the right neighbour do not stretch when they are one point or share their x; the
        // copy may then land beyond them.
        unmoved |= i + 1 <= right - 1 && c.Points[i + 1].XY.x == c.Points[right - 1].XY.x;
        UnoSpline::moveRangeEnds(c, left, i, 0.0f, -moveLeft);
        UnoSpline::moveRangeEnds(c, i + 1, right - 1, moveRight, 0.0f);
        UnoSpline::Point copy = c.Points[i];
        copy.XY.x = x + moveRight;
        if (UnoSpline::addPoint(c, copy, i) < 0) {
            QV_STD::printMessage("point split: the curve holds %d points, no more copies", UnoSpline::kMaxPoints);
            break;
        }
        // Steps over the copy too: it carries the selected flag and would otherwise be split in
        // turn.
        i += 2;
    }
    if (unmoved) UnoSpline::sortPoints(c, 1);
    return true;
}
