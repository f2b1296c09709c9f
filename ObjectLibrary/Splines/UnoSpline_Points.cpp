/*
 * Edits a curve's point array in place and looks up neighbours along x. Insertion has two routes:
 * right behind a given index, or by x, which puts the point near the end, sorts, and finds it
 * again by its slot number. Both finish by renumbering, so indexes held from before an edit may
 * name other points afterwards. The lookups change nothing.
 */
#include "ObjectLibrary/Splines/UnoSpline_Points.h"

#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {
namespace {

// Moves points [from, n) up one slot; the caller has made sure slot n exists.
void openSlot(Array& curve, int from, int n) {
    std::memmove(&curve.Points[from + 1], &curve.Points[from], sizeof(Point) * size_t(n - from));
}

int addSorted(Array& curve, const Point& point, int n) {
    int slot = 0;
    if (n == 0) {
        curve.Points[0] = point;
        curve.Points[0].flags |= PointFlag::noInHandle;
    } else if (point.XY.x >= curve.Points[n - 1].XY.x) {
        // The old last point now has a right neighbour, so the end flag passes to the new one.
        curve.Points[n - 1].setFlag(PointFlag::noOutHandle, false);
        slot = n;
        curve.Points[n] = point;
        curve.Points[n].flags |= PointFlag::noOutHandle;
    } else {
        // Keeps the last point last and puts the new one behind all interior points, so the stable
        // sort leaves it behind equals: adding x 1 to 0, 1, 4 starts at slot 2 and returns 2.
        slot = n - 1;
        curve.Points[n] = curve.Points[n - 1];
        curve.Points[n - 1] = point;
    }
    curve.count = n + 1;
    // Numbering the slots before the stable sort finds the new point again afterwards.
    sortPoints(curve, 0);
    int position = 0;
    while (curve.Points[position].indexUnsorted != slot) ++position;
    // Must follow the search, which relies on the numbers from before the sort.
    renumberUnsorted(curve);
    return position;
}

}  // namespace

int addPoint(Array& curve, const Point& point, int index) {
    const int n = curve.validCount();
    if (n >= kMaxPoints) return -1;
    // An index outside the points in use cannot name a neighbour, so such a point is placed by its x.
    if (index < 0 || index >= n || curve.Points[index].has(PointFlag::noOutHandle))
        return addSorted(curve, point, n);
    openSlot(curve, index + 1, n);
    curve.Points[index + 1] = point;
    curve.count = n + 1;
    renumberUnsorted(curve);
    return index + 1;
}

void removePoint(Array& curve, int index) {
    const int n = curve.validCount();
    if (index < 0 || index >= n) {
        QV_STD::printMessage("UnoSpline::removePoint index %d outside 0..%d", index, n - 1);
        return;
    }
    // For the last point this moves zero bytes.
    std::memmove(&curve.Points[index], &curve.Points[index + 1], sizeof(Point) * size_t(n - index - 1));
    curve.count = n - 1;
}

int previousPointByX(const Array& curve, int index) {
    const int n = curve.validCount();
    if (n < 3 || index < 0 || index >= n) return 0;
    const float x = curve.Points[index].XY.x;
    float bestX = curve.Points[0].XY.x;
    int result = 0;
    for (int i = 1; i <= n - 2; ++i) {
        if (i == index) continue;
        const float xi = curve.Points[i].XY.x;
        // An equal x at a lower index beats any smaller x, as bestX then equals x; without a
        // match, point 0 stays.
        if ((xi == x && i < index) || (xi < x && xi >= bestX)) {
            result = i;
            bestX = xi;
        }
    }
    return result;
}

int nextPointByX(const Array& curve, int index) {
    const int n = curve.validCount();
    // An empty curve gives -1 here.
    if (n < 3 || index < 0 || index >= n) return n - 1;
    const float x = curve.Points[index].XY.x;
    float bestX = curve.Points[n - 1].XY.x;
    int result = n - 1;
    // Runs downwards so that among equal x the closest higher index wins: for x 0, 2, 2, 2, 5 and
    // index 1, 3 is replaced by 2.
    for (int i = n - 2; i >= 1; --i) {
        if (i == index) continue;
        const float xi = curve.Points[i].XY.x;
        if ((xi == x && i > index) || (xi > x && xi <= bestX)) {
            result = i;
            bestX = xi;
        }
    }
    return result;
}

}  // namespace UnoSpline
