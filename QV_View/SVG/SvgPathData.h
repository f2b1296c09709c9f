#pragma once
// Outlines as cubic Bezier paths: the path data grammar of the "d" attribute and the basic shapes, all turned into
// cubics (lines with controls at one and two thirds, quadratics raised, arcs in pieces of at most 90 degrees).

#include <string_view>
#include <vector>

#include "QV_View/SVG/SvgImage.h"

namespace Svg {

// Reads a number in the SVG grammar ("1.5.5" is two numbers, "-.5e2" one), independent of the locale. Leading
// blanks and one comma are skipped. False when there is no number at `pos`.
bool readNumber(std::string_view text, size_t& pos, float& value);

class PathBuilder {
public:
    explicit PathBuilder(size_t& pointBudget) : budget_(pointBudget) {}

    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void cubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    void quadTo(float cx, float cy, float x, float y);
    void arcTo(float rx, float ry, float rotationDeg, bool largeArc, bool sweep, float x, float y);
    void close();

    void pathData(std::string_view d);
    void rect(float x, float y, float w, float h, float rx, float ry);
    void ellipse(float cx, float cy, float rx, float ry);
    void polyline(std::string_view points, bool closed);

    std::vector<SvgPath> take();

private:
    void flush();
    bool room(size_t points) const { return budget_ >= points; }
    std::vector<SvgPath> paths_;
    SvgPath current_;
    float startX_ = 0, startY_ = 0, lastX_ = 0, lastY_ = 0;
    size_t& budget_;
};

}  // namespace Svg
