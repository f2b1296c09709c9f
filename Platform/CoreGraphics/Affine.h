#pragma once
// The current transformation of the drawing layer's own backends: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
#include <cmath>

#include "Platform/CoreGraphics/Geometry.h"

namespace Platform::CoreGraphics {

struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    void translate(double dx, double dy) {
        tx += a * dx + c * dy;
        ty += b * dx + d * dy;
    }
    void rotate(double radians) {
        const double cs = std::cos(radians), sn = std::sin(radians);
        const Affine m = *this;
        a = m.a * cs + m.c * sn;
        b = m.b * cs + m.d * sn;
        c = m.c * cs - m.a * sn;
        d = m.d * cs - m.b * sn;
    }
    // False when the transformation cannot be inverted.
    bool inverse(Affine& out) const {
        const double det = a * d - b * c;
        if (det == 0 || !std::isfinite(det)) return false;
        out.a = d / det;
        out.b = -b / det;
        out.c = -c / det;
        out.d = a / det;
        out.tx = -(out.a * tx + out.c * ty);
        out.ty = -(out.b * tx + out.d * ty);
        return true;
    }
};

}  // namespace Platform::CoreGraphics
