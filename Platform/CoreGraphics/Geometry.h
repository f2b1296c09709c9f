#pragma once
// The drawing layer's double-precision geometry.

namespace Platform::CoreGraphics {

struct Point {
    double x = 0;
    double y = 0;
};

struct Size {
    double width = 0;
    double height = 0;
};

struct Rect {
    Point origin;
    Size size;
};

}  // namespace Platform::CoreGraphics
