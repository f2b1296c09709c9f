/*
 * Reads SVG numbers and path data and turns every outline into cubic segments. PathBuilder holds a
 * pen position, the start of the current subpath and a point budget; lines, quadratic curves and
 * arcs all end in cubicTo, the one place that appends segments. pathData, rect, ellipse and
 * polyline are built on these steps. A subpath is collected in current_ and moves to paths_ when
 * the next move, a close or take flushes it, so take must come last.
 */
#include "QV_View/SVG/SvgPathData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace Svg {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// At most one comma is accepted between numbers, so readNumber fails at the second comma of
// "1,,2".
void skipSeparators(std::string_view text, size_t& pos) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    if (pos < text.size() && text[pos] == ',') ++pos;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
}

// An arc flag is one character, so "a1 1 0 01 10" reads the flags 0 and 1 before the end point.
bool readFlag(std::string_view text, size_t& pos, bool& flag) {
    skipSeparators(text, pos);
    if (pos >= text.size() || (text[pos] != '0' && text[pos] != '1')) return false;
    flag = text[pos++] == '1';
    return true;
}

}  // namespace

// Takes the longest number at pos, so "10.5.5" yields 10.5 and then .5, and "1-2" yields 1 and -2.
// On failure value is unchanged, but pos may have moved past separators.
bool readNumber(std::string_view text, size_t& pos, float& value) {
    skipSeparators(text, pos);
    size_t i = pos;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t mantissa = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
    }
    // At least one digit is required; a lone sign or point is no number.
    if (i == mantissa || (i == mantissa + 1 && text[mantissa] == '.')) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        // The exponent is taken only when digits follow, so "2em" reads as 2 and leaves "em" for
        // the unit.
        if (e < text.size() && isDigit(text[e])) {
            while (e < text.size() && isDigit(text[e])) ++e;
            i = e;
        }
    }
    // std::from_chars does not accept a leading plus sign.
    const char* first = text.data() + pos + (text[pos] == '+' ? 1 : 0);
    double parsed = 0.0;
    const auto [end, ec] = std::from_chars(first, text.data() + i, parsed);
    // Values out of range count as 0 instead of ending the data. The limit of 1e30 below also
    // keeps the conversion to float finite.
    if (ec == std::errc::result_out_of_range) parsed = 0.0;
    else if (ec != std::errc() || end != text.data() + i) return false;
    if (!std::isfinite(parsed) || std::fabs(parsed) > 1e30) parsed = 0.0;
    value = float(parsed);
    pos = i;
    return true;
}

void PathBuilder::flush() {
    // Eight floats are a start point and one cubic segment. A move without any drawing after it is
    // dropped here.
    if (current_.pts.size() >= 8) paths_.push_back(std::move(current_));
    current_ = SvgPath{};
}

void PathBuilder::moveTo(float x, float y) {
    flush();
    if (!room(1)) return;
    --budget_;
    current_.pts = {x, y};
    startX_ = lastX_ = x;
    startY_ = lastY_ = y;
}

void PathBuilder::cubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    // Drawing straight after a close starts a new subpath at the pen, which close left at the old
    // start. If the budget has no room for that point, the segment is dropped as well.
    if (current_.pts.empty()) moveTo(lastX_, lastY_);
    if (current_.pts.empty() || !room(3)) return;
    budget_ -= 3;
    current_.pts.insert(current_.pts.end(), {c1x, c1y, c2x, c2y, x, y});
    lastX_ = x;
    lastY_ = y;
}

void PathBuilder::lineTo(float x, float y) {
    const float dx = x - lastX_, dy = y - lastY_;
    // Controls at one and two thirds make the cubic a straight line with even speed: from (0, 0)
    // to (9, 0) they are (3, 0) and (6, 0).
    cubicTo(lastX_ + dx / 3.0f, lastY_ + dy / 3.0f, x - dx / 3.0f, y - dy / 3.0f, x, y);
}

void PathBuilder::quadTo(float cx, float cy, float x, float y) {
    // Gives exactly the quadratic curve, with each control two thirds of the way from an end to
    // cx, cy. From (0, 0) over (3, 6) to (6, 0) the controls are (2, 4) and (4, 4).
    cubicTo(lastX_ + 2.0f / 3.0f * (cx - lastX_), lastY_ + 2.0f / 3.0f * (cy - lastY_), x + 2.0f / 3.0f * (cx - x),
            y + 2.0f / 3.0f * (cy - y), x, y);
}

void PathBuilder::close() {
    if (current_.pts.empty()) return;
    // The closing line is added only when the pen is not already at the start, so an outline that
    // returns there exactly gets no extra segment.
    if (lastX_ != startX_ || lastY_ != startY_) lineTo(startX_, startY_);
    current_.closed = true;
    const float x = startX_, y = startY_;
    flush();
    lastX_ = startX_ = x;
    lastY_ = startY_ = y;
}

// Finds the ellipse's centre and the two angles from the end points, then draws the arc in pieces
// of at most a quarter turn. An arc back to its own start draws nothing, which is why ellipse uses
// four arcs.
void PathBuilder::arcTo(float rx, float ry, float rotationDeg, bool largeArc, bool sweep, float x, float y) {
    const double x1 = lastX_, y1 = lastY_;
    double ax = std::fabs(double(rx)), ay = std::fabs(double(ry));
    if ((x1 == x && y1 == y)) return;
    if (ax < 1e-9 || ay < 1e-9) {
        lineTo(x, y);
        return;
    }
    const double phi = double(rotationDeg) * std::numbers::pi / 180.0;
    const double cphi = std::cos(phi), sphi = std::sin(phi);
    const double dx2 = (x1 - x) / 2.0, dy2 = (y1 - y) / 2.0;
    const double x1p = cphi * dx2 + sphi * dy2;
    const double y1p = -sphi * dx2 + cphi * dy2;
    // Above 1 the radii are too small to span the two points, and both grow by the same factor.
    // For points 20 apart and radii of 5, lambda is 4, so the radii double to 10.
    const double lambda = (x1p * x1p) / (ax * ax) + (y1p * y1p) / (ay * ay);
    if (lambda > 1.0) {
        const double s = std::sqrt(lambda);
        ax *= s;
        ay *= s;
    }
    const double num = ax * ax * ay * ay - ax * ax * y1p * y1p - ay * ay * x1p * x1p;
    const double den = ax * ax * y1p * y1p + ay * ay * x1p * x1p;
    // After the radii have been enlarged num is about 0 and rounding can make it negative, which
    // the square root must not see.
    double coef = den > 0.0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
    // Two ellipses pass through both points; the sign picks the centre that fits the two flags.
    if (largeArc == sweep) coef = -coef;
    const double cxp = coef * ax * y1p / ay;
    const double cyp = -coef * ay * x1p / ax;
    const double cx = cphi * cxp - sphi * cyp + (x1 + x) / 2.0;
    const double cy = sphi * cxp + cphi * cyp + (y1 + y) / 2.0;
    const auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta1 = angle(1.0, 0.0, (x1p - cxp) / ax, (y1p - cyp) / ay);
    double delta = angle((x1p - cxp) / ax, (y1p - cyp) / ay, (-x1p - cxp) / ax, (-y1p - cyp) / ay);
    // The angle lies within half a turn either way. A full turn is added or taken off to get the
    // wanted direction, so -90 degrees with sweep becomes 270.
    if (!sweep && delta > 0) delta -= 2.0 * std::numbers::pi;
    else if (sweep && delta < 0) delta += 2.0 * std::numbers::pi;
    if (!std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy)) {
        lineTo(x, y);
        return;
    }
    // The small allowance keeps a quarter turn that rounding made slightly too long in one piece.
    const int pieces = std::max(1, int(std::ceil(std::fabs(delta) / (std::numbers::pi / 2.0) - 1e-9)));
    const double step = delta / pieces;
    // The control distance for the piece, about 0.5523 for a quarter turn. It is negative for a
    // negative step, which turns the tangents into the drawing direction.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    double t = theta1;
    const auto point = [&](double a, double& px, double& py) {
        const double ex = ax * std::cos(a), ey = ay * std::sin(a);
        px = cphi * ex - sphi * ey + cx;
        py = sphi * ex + cphi * ey + cy;
    };
    const auto tangent = [&](double a, double& tx, double& ty) {
        const double ex = -ax * std::sin(a), ey = ay * std::cos(a);
        tx = cphi * ex - sphi * ey;
        ty = sphi * ex + cphi * ey;
    };
    for (int i = 0; i < pieces; ++i) {
        double p0x, p0y, p1x, p1y, t0x, t0y, t1x, t1y;
        point(t, p0x, p0y);
        point(t + step, p1x, p1y);
        tangent(t, t0x, t0y);
        tangent(t + step, t1x, t1y);
        const bool last = i == pieces - 1;
        // The last piece ends on the given point instead of the computed one, so rounding cannot
        // keep a subpath from closing exactly.
        cubicTo(float(p0x + k * t0x), float(p0y + k * t0y), float(p1x - k * t1x), float(p1y - k * t1y),
                last ? x : float(p1x), last ? y : float(p1y));
        t += step;
    }
}

// Malformed data ends the reading, and what was drawn up to there stays. Numbers without a new
// letter repeat the last command.
void PathBuilder::pathData(std::string_view d) {
    size_t pos = 0;
    char command = 0;
    float c2x = lastX_, c2y = lastY_;  // the last control point, reflected by S and T
    char previous = 0;
    while (pos < d.size()) {
        while (pos < d.size() && (isBlank(d[pos]) || d[pos] == ',')) ++pos;
        if (pos >= d.size()) break;
        const char c = d[pos];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            if (c == 'e' || c == 'E') return;  // an exponent without a number: malformed
            command = c;
            ++pos;
            if (command == 'Z' || command == 'z') {
                close();
                c2x = lastX_;
                c2y = lastY_;
                previous = command;
                continue;
            }
        } else if (command == 0 || command == 'Z' || command == 'z') {
            return;  // numbers without a command
        }
        if (previous == 0 && command != 'M' && command != 'm') return;  // path data starts with a move
        const bool rel = command >= 'a';
        // Taken before the command draws, so all points of a relative curve are measured from the
        // same pen position.
        const float ox = rel ? lastX_ : 0.0f, oy = rel ? lastY_ : 0.0f;
        float v[7];
        const auto read = [&](int n) {
            for (int i = 0; i < n; ++i)
                if (!readNumber(d, pos, v[i])) return false;
            return true;
        };
        const char upper = char(command & ~0x20);
        switch (upper) {
            case 'M':
                if (!read(2)) return;
                moveTo(v[0] + ox, v[1] + oy);
                // "M0 0 10 0 10 10" therefore gives a start point and two lines.
                command = rel ? 'l' : 'L';  // implicit repeats of a move are lines
                c2x = lastX_;
                c2y = lastY_;
                break;
            case 'L':
                if (!read(2)) return;
                lineTo(v[0] + ox, v[1] + oy);
                c2x = lastX_;
                c2y = lastY_;
                break;
            case 'H':
                if (!read(1)) return;
                lineTo(v[0] + ox, lastY_);
                c2x = lastX_;
                c2y = lastY_;
                break;
            case 'V':
                if (!read(1)) return;
                lineTo(lastX_, v[0] + oy);
                c2x = lastX_;
                c2y = lastY_;
                break;
            case 'C':
                if (!read(6)) return;
                cubicTo(v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy, v[4] + ox, v[5] + oy);
                c2x = v[2] + ox;
                c2y = v[3] + oy;
                break;
            case 'S': {
                if (!read(4)) return;
                const bool smooth = previous == 'C' || previous == 'S';
                // Mirrors the last control at the pen: pen (10, 0) and control (8, 4) give (12,
                // -4). After any other command the pen itself is the control.
                const float r1x = smooth ? 2 * lastX_ - c2x : lastX_, r1y = smooth ? 2 * lastY_ - c2y : lastY_;
                cubicTo(r1x, r1y, v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy);
                c2x = v[0] + ox;
                c2y = v[1] + oy;
                break;
            }
            case 'Q':
                if (!read(4)) return;
                quadTo(v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy);
                c2x = v[0] + ox;
                c2y = v[1] + oy;
                break;
            case 'T': {
                if (!read(2)) return;
                const bool smooth = previous == 'Q' || previous == 'T';
                const float qx = smooth ? 2 * lastX_ - c2x : lastX_, qy = smooth ? 2 * lastY_ - c2y : lastY_;
                quadTo(qx, qy, v[0] + ox, v[1] + oy);
                // Keeps the quadratic control, not the cubic ones made from it, so that a chain of
                // T commands goes on mirroring correctly.
                c2x = qx;
                c2y = qy;
                break;
            }
            case 'A': {
                bool large = false, sweep = false;
                if (!read(3) || !readFlag(d, pos, large) || !readFlag(d, pos, sweep)) return;
                if (!readNumber(d, pos, v[3]) || !readNumber(d, pos, v[4])) return;
                arcTo(v[0], v[1], v[2], large, sweep, v[3] + ox, v[4] + oy);
                c2x = lastX_;
                c2y = lastY_;
                break;
            }
            default:
                return;  // an unknown command ends the data, as the grammar's error rule says
        }
        previous = upper;
    }
}

void PathBuilder::rect(float x, float y, float w, float h, float rx, float ry) {
    if (!(w > 0.0f) || !(h > 0.0f)) return;
    // A negative radius means not given and takes the other one; if both are missing, the clamp
    // makes them 0 and the corners sharp.
    if (rx < 0.0f && ry > 0.0f) rx = ry;
    if (ry < 0.0f && rx > 0.0f) ry = rx;
    // A radius reaches at most half the side, so 30 on a width of 40 becomes 20.
    rx = std::clamp(rx, 0.0f, w / 2.0f);
    ry = std::clamp(ry, 0.0f, h / 2.0f);
    if (rx < 1e-5f || ry < 1e-5f) {
        moveTo(x, y);
        lineTo(x + w, y);
        lineTo(x + w, y + h);
        lineTo(x, y + h);
        close();
        return;
    }
    moveTo(x + rx, y);
    lineTo(x + w - rx, y);
    arcTo(rx, ry, 0, false, true, x + w, y + ry);
    lineTo(x + w, y + h - ry);
    arcTo(rx, ry, 0, false, true, x + w - rx, y + h);
    lineTo(x + rx, y + h);
    arcTo(rx, ry, 0, false, true, x, y + h - ry);
    lineTo(x, y + ry);
    arcTo(rx, ry, 0, false, true, x + rx, y);
    close();
}

void PathBuilder::ellipse(float cx, float cy, float rx, float ry) {
    if (!(rx > 0.0f) || !(ry > 0.0f)) return;
    // Four quarter arcs give 13 points. The last one ends exactly on the start, so close adds no
    // line.
    moveTo(cx + rx, cy);
    arcTo(rx, ry, 0, false, true, cx, cy + ry);
    arcTo(rx, ry, 0, false, true, cx - rx, cy);
    arcTo(rx, ry, 0, false, true, cx, cy - ry);
    arcTo(rx, ry, 0, false, true, cx + rx, cy);
    close();
}

void PathBuilder::polyline(std::string_view points, bool closed) {
    size_t pos = 0;
    float x = 0, y = 0;
    bool first = true;
    // A last x without a y ends the loop unused.
    while (readNumber(points, pos, x) && readNumber(points, pos, y)) {
        if (first) moveTo(x, y);
        else lineTo(x, y);
        first = false;
    }
    if (closed && !first) close();
}

std::vector<SvgPath> PathBuilder::take() {
    // Without this flush the last open subpath would be lost.
    flush();
    return std::move(paths_);
}

}  // namespace Svg
