#include "ObjectLibrary/Splines/UnoSpline_Sort.h"

#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {
namespace {

// Insertion sort: stable, needs no scratch memory, tolerates NaN (it never moves such a point forward), and is
// linear on the nearly sorted curves that editing produces.
void insertionSortByX(Point* points, int n) {
    for (int i = 1; i < n; ++i) {
        const Point moving = points[i];
        int j = i;
        while (j > 0 && moving.XY.x < points[j - 1].XY.x) {
            points[j] = points[j - 1];
            --j;
        }
        points[j] = moving;
    }
}

}  // namespace

void renumberUnsorted(Array& curve) {
    const int n = curve.validCount();
    for (int i = 0; i < n; ++i) curve.Points[i].indexUnsorted = int16_t(i);
}

void sortPoints(Array& curve, int mode) {
    const int n = curve.validCount();
    if (mode == 0) renumberUnsorted(curve);
    if (mode == 3) {
        for (int i = 0; i < n; ++i) {
            if (curve.Points[i].getIndexUnsorted() != i) {
                QV_STD::printMessage("UNO SPline Points[ i ].getIndexUnsorted() != i");
                QV_STD::printBacktrace();
                break;
            }
        }
    }
    insertionSortByX(curve.Points, n);
    if (mode == 1) renumberUnsorted(curve);
}

}  // namespace UnoSpline
