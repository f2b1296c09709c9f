#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

bool differs(const Array& a, const Array& b) {
    if (a.count != b.count) return true;
    const int n = a.validCount();
    for (int i = 0; i < n; ++i) {
        const Point& p = a.Points[i];
        const Point& q = b.Points[i];
        // Compared as floats on purpose: a NaN never equals itself, so a curve holding one always differs.
        if (p.XY.x != q.XY.x || p.XY.y != q.XY.y || p.IV.x != q.IV.x || p.IV.y != q.IV.y || p.OV.x != q.OV.x ||
            p.OV.y != q.OV.y || p.MV.x != q.MV.x || p.MV.y != q.MV.y)
            return true;
    }
    if (a.MorphType != b.MorphType || a.easeIn != b.easeIn || a.easeOut != b.easeOut) return true;
    return a.isOpen() && (a.loopStart != b.loopStart || a.loopEnd != b.loopEnd);
}

}  // namespace UnoSpline
