/*
 * Turns each drawing call into a line of text appended to one list, which count and last then
 * search by prefix. Path calls also collect points, so that getPathBoundingBox can answer with
 * numbers although nothing is drawn. The wording and number formats are what callers match
 * against, so changing a format string changes what their prefixes find.
 */
#include "Platform/CoreGraphics/RecordingContext.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "Platform/CoreText/Line.h"

namespace Platform::CoreGraphics {

int RecordingContext::count(const std::string& prefix) const {
    // rfind from position 0 tests only the start of the line. A prefix also matches longer names:
    // "clip" counts "clipRect" lines too, and an empty prefix counts everything.
    return int(std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
}

std::string RecordingContext::last(const std::string& prefix) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->rfind(prefix, 0) == 0) return *it;
    return {};
}

void RecordingContext::add(const char* format, ...) {
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    // Lines longer than 255 characters are cut, not overrun. The %g used by most callers keeps six
    // significant digits, so 1234.5678 is recorded as 1234.57.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    calls.emplace_back(text);
}

void RecordingContext::saveGState() {
    ++saveDepth;
    add("save");
}
void RecordingContext::restoreGState() {
    // Zero again once saves and restores balance; a restore too many shows as a negative depth.
    --saveDepth;
    add("restore");
}
void RecordingContext::translateCTM(double dx, double dy) { add("translate %g %g", dx, dy); }
void RecordingContext::rotateCTM(double radians) { add("rotate %g", radians); }
void RecordingContext::clipToRect(const Rect& r) {
    add("clipRect %g %g %g %g", r.origin.x, r.origin.y, r.size.width, r.size.height);
}
// Recorded by number, so BlendMode::Color reads "blend 14".
void RecordingContext::setBlendMode(BlendMode mode) { add("blend %d", int(mode)); }
void RecordingContext::setAlpha(double alpha) { add("alpha %g", alpha); }
void RecordingContext::setFillColor(const Color& c) { add("fillColor %g %g %g %g", c.r, c.g, c.b, c.a); }
void RecordingContext::setStrokeColor(const Color& c) { add("strokeColor %g %g %g %g", c.r, c.g, c.b, c.a); }
void RecordingContext::setLineWidth(double width) { add("lineWidth %g", width); }
void RecordingContext::setLineJoin(LineJoin join) { add("lineJoin %d", int(join)); }
void RecordingContext::setMiterLimit(double limit) { add("miterLimit %g", limit); }
void RecordingContext::setShouldAntialias(bool on) { add("antialias %d", on ? 1 : 0); }
void RecordingContext::setShadow(Size offset, double blur, const Color& c) {
    add("shadow %g %g %g %g %g %g %g", offset.width, offset.height, blur, c.r, c.g, c.b, c.a);
}
void RecordingContext::beginPath() {
    // Drops the previous path's points, which would otherwise widen the new path's box.
    pathPoints_.clear();
    add("beginPath");
}
void RecordingContext::moveTo(Point p) {
    pathPoints_.push_back(p);
    add("moveTo %g %g", p.x, p.y);
}
void RecordingContext::addLineTo(Point p) {
    pathPoints_.push_back(p);
    add("lineTo %g %g", p.x, p.y);
}
void RecordingContext::addCurveTo(Point c1, Point c2, Point end) {
    // Control points count towards the box, which can therefore be larger than the curve itself.
    pathPoints_.insert(pathPoints_.end(), {c1, c2, end});
    add("curveTo %g %g %g %g %g %g", c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}
void RecordingContext::addArc(Point c, double radius, double start, double end, bool clockwise) {
    // Two opposite corners stand for the whole circle, whatever the angles: centre (10, 10) with
    // radius 5 adds (5, 5) and (15, 15).
    pathPoints_.push_back({c.x - radius, c.y - radius});
    pathPoints_.push_back({c.x + radius, c.y + radius});
    add("arc %g %g %g %.4f %.4f %d", c.x, c.y, radius, start, end, clockwise ? 1 : 0);
}
void RecordingContext::closeSubpath() { add("close"); }
void RecordingContext::replacePathWithStrokedPath() { add("strokedPath"); }
Rect RecordingContext::getPathBoundingBox() {
    // An empty path gives a zero rectangle at the origin. The query itself is not recorded.
    if (pathPoints_.empty()) return {};
    Point low = pathPoints_[0], high = pathPoints_[0];
    for (const Point& p : pathPoints_) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return {low, {high.x - low.x, high.y - low.y}};
}
void RecordingContext::clip() { add("clip"); }
void RecordingContext::fillPath() { add("fillPath"); }
void RecordingContext::strokePath() { add("strokePath"); }
void RecordingContext::fillRect(const Rect& r) {
    add("fillRect %g %g %g %g", r.origin.x, r.origin.y, r.size.width, r.size.height);
}
void RecordingContext::drawLinearGradient(const Gradient& g, Point start, Point end, bool extendAfter) {
    add("gradient %d %g %g %g %g %d", g.count, start.x, start.y, end.x, end.y, extendAfter ? 1 : 0);
}
void RecordingContext::drawImage(const Rect& r, const ImageRef& image) {
    // A null image is recorded as 0x0.
    add("image %g %g %g %g %dx%d", r.origin.x, r.origin.y, r.size.width, r.size.height, image ? image->width : 0,
        image ? image->height : 0);
}
void RecordingContext::showLine(const CoreText::Line& line, Point p) {
    // Records the glyph count and the line's width, not its characters.
    add("text %g %g %zu %g", p.x, p.y, line.glyphs().size(), line.width());
}

}  // namespace Platform::CoreGraphics
