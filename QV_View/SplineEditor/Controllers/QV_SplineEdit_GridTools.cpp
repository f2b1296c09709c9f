/*
 * Turns a drag over the grid into curve edits. The base class keeps the press point, works out the
 * spanned cells on press and on each drag step, and hands over to the tool's applyToCells. The
 * tools always edit from the press point to the current position, not from the previous step, so
 * they depend on the curve being restored between steps. The cell rectangle is shared state: tools
 * may reshape it, and the highlight then shows the result.
 */
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_GridTools.h"

#include <algorithm>
#include <cmath>

#include "ObjectLibrary/SplineEditing/UnoSpline_Move.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"

namespace {

// A grid always reaches past any position within a few thousand lines; the bound only stops a grid whose lines
// never do (or a NaN position) from spinning forever.
constexpr int kGridToolLineLimit = 1 << 16;

constexpr uint16_t kGridToolSelectionFlags = UnoSpline::PointFlag::selected | UnoSpline::PointFlag::selectedSegment;

// The first line index i >= 1 whose line is not below the value.
template <typename LineOf>
int gridToolFirstLineAtOrAbove(LineOf line, float value) {
    // Starting at 1 lets callers subtract one and still have a valid line index of 0 or more.
    int i = 1;
    while (i < kGridToolLineLimit && line(i) < value) ++i;
    return i;
}

}  // namespace

// --- The shared gesture.

const char* UNO_Grid_Based_Tool::getCursorAndHelp(int regionCode, const char*& cursor) const {
    // Only the background offers the tool's own cursor and help; other regions show the arrow and
    // no text.
    if (regionCode == UNO_Region::background) {
        cursor = cursorName();
        return helpText();
    }
    cursor = "System.Arrow";
    return nullptr;
}

// The near side is the line before the first one at or above the smaller position, the far side
// the first at or above the larger. With lines every 0.25, positions 0.3 and 0.6 span 0.25 to
// 0.75.
QV_Rect UNO_Grid_Based_Tool::computeCellRect(vecT<float> a, vecT<float> b) const {
    if (!grid) return cells;
    const auto xLine = [this](int i) { return grid->getXLine(i); };
    const auto yLine = [this](int i) { return grid->getYLine(i); };
    const float left = xLine(gridToolFirstLineAtOrAbove(xLine, std::min(a.x, b.x)) - 1);
    const float bottom = yLine(gridToolFirstLineAtOrAbove(yLine, std::min(a.y, b.y)) - 1);
    const float right = xLine(gridToolFirstLineAtOrAbove(xLine, std::max(a.x, b.x)));
    const float top = yLine(gridToolFirstLineAtOrAbove(yLine, std::max(a.y, b.y)));

    QV_Rect r{left, bottom, right - left, top - bottom};
    const float clipRight = clip.x + clip.w, clipTop = clip.y + clip.h;
    if (left <= clipRight && clip.x <= right && bottom <= clipTop && clip.y <= top) {
        r.x = std::max(left, clip.x);
        r.y = std::max(bottom, clip.y);
        r.w = std::min(right, clipRight) - r.x;
        r.h = std::min(top, clipTop) - r.y;
    } else {
        // Cells wholly outside the clip get no size, which the tools and the highlight take as
        // nothing to do.
        r.w = r.h = 0.0f;
    }
    r.y = std::clamp(r.y, 0.0f, 1.0f);
    // Cuts the height at y = 1: a cell from 0.75 with height 0.5 keeps 0.25.
    r.h = std::max(std::min(r.h, 1.0f - r.y), 0.0f);
    return r;
}

bool UNO_Grid_Based_Tool::mouseDown(vecT<float> position) {
    pressPoint = position;
    if (curve) {
        const QV_Rect bounds = UnoSpline::getBounds(*curve);
        // Set only at the press, so edits made during the drag cannot shift the limits.
        clip = {bounds.x, 0.0f, bounds.w, 1.0f};
    }
    cells = {position.x, position.y, kNoGridCell, kNoGridCell};
    if (grid) cells = computeCellRect(position, position);
    applyToCells(position);
    return true;
}

bool UNO_Grid_Based_Tool::mouseDrag(vecT<float> position) {
    dragDown = pressPoint.y > position.y;
    dragLeft = pressPoint.x > position.x;
    if (grid) cells = computeCellRect(pressPoint, position);
    applyToCells(position);
    return true;
}

bool UNO_Grid_Based_Tool::mouseUp(vecT<float>) {
    // Zero width switches the highlight off, see getHighlightRect.
    cells.w = 0.0f;
    return true;
}

bool UNO_Grid_Based_Tool::getHighlightRect(QV_Rect& rect) const {
    if (!(cells.w > 0.0f && cells.h > 0.0f)) return false;
    rect = cells;
    return true;
}

// --- Placing a shape.

void UNO_Place_A_Shape_Tool::applyToCells(vecT<float>) { placeShape(); }

void UNO_Place_A_Shape_Tool::placeShape() {
    if (!curve || !selectedShape || !(cells.w * cells.h > 0.0f)) return;
    // Works on a copy, because flipping and fitting would otherwise change the library's shape.
    UnoSpline::Array shape = *selectedShape;
    if (autoFlip && shape.validCount() > 0) {
        // The first point's height stands for the shape's direction. One starting at 0.2 is
        // flipped on a downward drag and left as it is otherwise; one starting at exactly 0.5 is
        // never flipped vertically.
        const float firstY = shape.Points[0].XY.y;
        // Downward drags stamp a shape that runs from high to low, all others one that runs from low to high.
        if (dragDown ? firstY < 0.5f : firstY > 0.5f) UnoSpline::flipVertical(shape);
        if (dragLeft) UnoSpline::flipHorizontal(shape);
    }
    UnoSpline::fitIntoRect(shape, cells);
    UnoSpline::insertPoint(*curve, shape, true);
}

// --- Moving columns.

void UNO_Grid_Move_Y_Tool::applyToCells(vecT<float> position) {
    // Whole columns move, so the spanned rows are replaced by the full height, in the highlight
    // too.
    cells.y = 0.0f;
    cells.h = 1.0f;
    if (!curve || !(cells.w > 0.0f)) return;
    const float left = cells.x, right = cells.x + cells.w;
    const float dy = position.y - pressPoint.y;
    if (dy == 0.0f || curve->validCount() < 2) return;
    UnoSpline::Array& c = *curve;

    // An edge at or beyond the curve's end needs no split. Inside the curve the split supplies a
    // point at the edge, so the segment outside can keep its shape.
    const bool splitLeft = left > c.Points[0].XY.x;
    if (splitLeft) UnoSpline::splitSegmentAt(c, left);
    const bool splitRight = right < c.Points[c.validCount() - 1].XY.x;
    if (splitRight) UnoSpline::splitSegmentAt(c, right);
    UnoSpline::sortPoints(c, 1);

    int leftIndex = -1, rightIndex = -1;
    bool leftAlreadySplit = false, rightAlreadySplit = false;
    UnoSpline::Point leftPoint, rightPoint;
    for (int i = c.rangeBegin(); i < c.rangeEnd(); ++i) {
        const float x = c.Points[i].XY.x;
        if (x == left) {
            // With several points at the left edge the last one wins, and at the right edge the
            // first. Points on the outer side of a vertical jump therefore stay where they are.
            if (leftIndex >= 0) leftAlreadySplit = true;
            leftIndex = i;
            leftPoint = c.Points[i];
        }
        if (x == right) {
            if (rightIndex >= 0) {
                rightAlreadySplit = true;
            } else {
                rightIndex = i;
                rightPoint = c.Points[i];
            }
        }
    }
    // Columns reaching past the curve's ends take the range's end points.
    const int first = leftIndex >= 0 ? leftIndex : c.rangeBegin();
    const int last = rightIndex >= 0 ? rightIndex : c.rangeEnd() - 1;
    // Replaces the user's selection with the columns' points, since the move below acts on
    // whatever is selected.
    for (int i = 0; i < c.validCount(); ++i) {
        UnoSpline::Point& p = c.Points[i];
        const bool inside = i >= first && i <= last && i >= c.rangeBegin() && i < c.rangeEnd();
        p.flags = inside ? uint16_t(p.flags | UnoSpline::PointFlag::selected)
                         : uint16_t(p.flags & ~kGridToolSelectionFlags);
    }
    UnoSpline::moveSelectedPoints(c, UnoSpline::MoveFree, 0.0f, dy);

    // The curve outside the columns keeps its shape: its edge points go back where they were.
    if (splitRight && !rightAlreadySplit && rightIndex >= 0) UnoSpline::addPoint(c, rightPoint, rightIndex);
    // The right edge point is restored first, because inserting at the left would shift
    // rightIndex. Using leftIndex - 1 places the old point ahead of the moved one.
    if (splitLeft && !leftAlreadySplit && leftIndex > 0) UnoSpline::addPoint(c, leftPoint, leftIndex - 1);
}

// --- Drawing steps.

void UNO_Grid_Step_Tool::applyToCells(vecT<float> position) {
    // Takes x from the press to the mouse but y from the mouse alone, so the cells cover a single
    // row however far the drag has wandered vertically.
    cells = computeCellRect({pressPoint.x, position.y}, position);
    if (!curve || !(cells.w * cells.h > 0.0f)) return;
    const float bottom = cells.y, top = cells.y + cells.h;
    // In a row from 0.25 to 0.5, y = 0.3 is 0.05 from the bottom and picks 0.25; the exact middle
    // goes to the top.
    const float level = std::fabs(position.y - bottom) < std::fabs(top - position.y) ? bottom : top;
    const float left = cells.x, right = cells.x + cells.w;
    UnoSpline::Array& c = *curve;
    UnoSpline::clearRange(c, left, right);

    int at = -1;
    for (int i = c.rangeBegin(); i < c.rangeEnd(); ++i)
        if (c.Points[i].XY.x == left) at = i;
    if (at < 0) return;
    UnoSpline::Point flat;  // handles on the chord, no flags
    // A neighbour already on the level serves as the line's end, so no duplicate is added.
    if (at + 1 < c.validCount() && c.Points[at + 1].XY.y != level) {
        flat.XY = {right, level};
        UnoSpline::addPoint(c, flat, at);
    }
    // Added after the right end but at the same index, so it lands between the old left point and
    // the right end.
    if (c.Points[at].XY.y != level) {
        flat.XY = {left, level};
        UnoSpline::addPoint(c, flat, at);
    }
    UnoSpline::sortPoints(c, 1);
}
