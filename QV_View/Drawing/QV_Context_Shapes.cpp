// The context's paths: fills through the rasteriser, strokes through the outliner, and the shapes that reduce
// to them.
#include <algorithm>
#include <cmath>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Drawing/QV_CurveAreaFill.h"
#include "QV_View/Drawing/QV_Rasteriser.h"
#include "QV_View/Drawing/QV_ThinStroke.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

using V = vecT<float>;

// The sine the circles use: a polynomial instead of a library call.
float polynomialSine(float x) {
    const float x2 = x * x;
    // The sine's Taylor terms up to the ninth power, with no reduction of the angle. At a quarter
    // turn the result is about 0.0000035 too large and the error grows quickly beyond, so angles
    // must stay between 0 and kHalfPi, as circlePoints keeps them.
    return x * (1.0f - x2 * (0.16666667f - x2 * (0.008333334f - x2 * (0.0001984127f - x2 * 2.7557319e-6f))));
}

constexpr float kHalfPi = 1.57079632679f;

bool hasMalformedSubPath(const std::vector<V>& points) {
    size_t run = 0;
    // The index runs one past the end so that the last run is checked even without a separator
    // after it. A run of one or two points encloses no area; an empty run is accepted.
    for (size_t i = 0; i <= points.size(); ++i) {
        if (i < points.size() && !QV_Geometry::isSeparator(points[i])) {
            ++run;
            continue;
        }
        if (run == 1 || run == 2) return true;
        run = 0;
    }
    return false;
}

// The box, in device pixels, that the rasteriser clips fills to; x1 and y1 exclusive.
struct FillBox {
    int x0, y0, x1, y1;
};

FillBox fillBox(const QV_Rect& clip, float scale, int width, int height) {
    // Low edges round down and high edges up, so a pixel the clip covers in part stays in the box:
    // a clip from 10.3, 5 wide, at scale 2 gives 20 to 31. A clip outside the bitmap leaves an
    // empty box with x1 <= x0 or y1 <= y0.
    return {std::max(0, int(clip.x * scale)), std::max(0, int(clip.y * scale)),
            std::min(width, int(std::ceil((clip.x + clip.w) * scale))),
            std::min(height, int(std::ceil((clip.y + clip.h) * scale)))};
}

// True when every point (in user units, separators skipped), grown by `margin` device pixels, lies wholly on the
// far side of one edge of the fill box. A fill whose edges all lie above, below or right of that box contributes
// no cell; one wholly left of it adds areas that cancel row by row up to rounding far below the 1/255 of coverage
// that changes a byte. Skipping either leaves every pixel as it was. A point that is not finite never skips.
bool outsideFillBox(const FillBox& box, const V* points, size_t count, vec2 origin, float scale, float margin) {
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return true;
    float left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (size_t i = 0; i < count; ++i) {
        const V p = points[i];
        if (QV_Geometry::isSeparator(p)) continue;
        if (!(std::isfinite(p.x) && std::isfinite(p.y))) return false;
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    if (!(left <= right)) return false;
    // The points get the same shift and scale as in toDevicePoints. The far edges use >= because
    // x1 and y1 are exclusive: with x1 at 100 and a margin of 2, a shape starting at device x 102
    // is skipped.
    return (right + origin.x) * scale + margin < float(box.x0) ||
           (left + origin.x) * scale - margin >= float(box.x1) ||
           (bottom + origin.y) * scale + margin < float(box.y0) || (top + origin.y) * scale - margin >= float(box.y1);
}

// A stroke's outline reaches at most the miter limit (one and a half widths) from its points.
float strokeMargin(float width, float scale) { return 2.0f * std::fabs(width) * scale + 4.0f; }

constexpr float kFillMargin = 2.0f;

}  // namespace

// Loads the rasteriser state from the current clip, bitmap and colour. It has to run before
// toDevicePoints and rasterise, which dereference the rasteriser_ it creates, and again for each
// fill, since those settings may have changed.
void QV_Context::beginFill(void*) {
    if (!rasteriser_) rasteriser_ = std::make_unique<QV_RasteriserState>();
    uint8_t* pixels = getPixels();
    if (!pixels) return;
    QV_RasteriserState& s = *rasteriser_;
    const FillBox box = fillBox(clipRect_, getScale(), width_, height_);
    s.x0 = box.x0;
    s.y0 = box.y0;
    s.x1 = box.x1;
    s.y1 = box.y1;
    s.pixels = pixels;
    s.rowBytes = rowLength_ * 4;
    if (!currentColour_) setColour(&temporaryColour_);
    s.colour = currentColour_;
    s.rowColour = &gradientRowColour_;
    if (currentColour_->isGradient()) {
        // rasterise, strokeThin and drawLines read this kind after beginFill: their special fills
        // take plain colours, kind 0, and gradients go to the polygon fill.
        s.fillKind = 1;
        s.gradientAbsolute = 0;
        s.gradientLine[0] = 0.0f;
        s.gradientLine[1] = 0.0f;
        s.gradientLine[2] = 0.0f;
        s.gradientLine[3] = 1.0f;
    } else {
        s.fillKind = 0;
    }
}

void QV_Context::toDevicePoints(const V* points, size_t count) {
    std::vector<V>& device = rasteriser_->devicePoints;
    device.clear();
    const float scale = getScale();
    const V offset = origin_ * scale;
    // Starting from the separator, here and after each one in the list, keeps a sub-path's first
    // point from being measured against the end of the sub-path before; one that begins where
    // another ended would otherwise lose that point.
    V last = QV_Geometry::kSeparator;
    for (size_t i = 0; i < count; ++i) {
        if (QV_Geometry::isSeparator(points[i])) {
            device.push_back(QV_Geometry::kSeparator);
            last = QV_Geometry::kSeparator;
            continue;
        }
        const V d = points[i] * scale + offset;
        const float dx = d.x - last.x;
        const float dy = d.y - last.y;
        // Drops a point within 0.01 device pixels of the last one kept: steps of 0.006 in x and y
        // give 0.000072 and go, steps of 0.008 give 0.000128 and stay. Measuring from the last
        // kept point lets tiny steps add up until one counts.
        if (double(dx * dx + dy * dy) > 1e-4) {
            device.push_back(d);
            last = d;
        }
    }
}

void QV_Context::rasterise(std::vector<V>& device, size_t countBeforeThinning, bool reportMalformed, bool curveArea) {
    QV_Geometry::simplifyPolygons(device, 0, simplifyTolerance_);
    if (reportMalformed && hasMalformedSubPath(device)) {
        QV_STD::printMessage("fillPath 2 hasMalFormedSubPath");
        for (const V& p : device) QV_STD::printMessage("%.7f %.7f", double(p.x), double(p.y));
    }
    pointsDrawn_ += uint32_t(device.size());
    // The inner minimum keeps the unsigned subtraction from wrapping: 100 points thinned to 60 add
    // 40, a list that grew adds 0.
    pointsDropped_ += uint32_t(countBeforeThinning - std::min(countBeforeThinning, device.size()));
    // The curve filler returns false for points it cannot take, such as a run that steps back to
    // the left, and the polygon fill takes over. True means the area is dealt with, even if no
    // pixel changed.
    if (curveArea && rasteriser_->fillKind == 0 && QV_CurveAreaFill::fill(*rasteriser_, device)) return;
    QV_Rasteriser::fillPolygon(*rasteriser_, device);
}

void QV_Context::fillPoints(const V* points, int count, bool curveArea) {
    beginFill(nullptr);
    if (count <= 2 || !getPixels()) return;
    const float scale = getScale();
    if (outsideFillBox(fillBox(clipRect_, scale, width_, height_), points, size_t(count), origin_, scale, kFillMargin))
        return;
    toDevicePoints(points, size_t(count));
    rasterise(rasteriser_->devicePoints, size_t(count), false, curveArea);
}

void QV_Context::fillPath(const V* points, int count) { fillPoints(points, count, false); }

void QV_Context::fillCurveArea(const V* points, int count) {
    // Contexts without pixels of their own fill it as they fill any path.
    if (!getPixels()) fillPath(points, count);
    else fillPoints(points, count, true);
}

void QV_Context::fillPath(std::vector<vec2>& path) {
    if (!getPixels()) {
        QV_STD::printMessage("Context should override void QV_Context::fillPath( std::vector<vec2>&inPath )");
        return;
    }
    if (path.size() <= 2) return;
    // Unlike fillPoints, this makes no test against the fill box, and it has rasterise report
    // sub-paths of one or two points; they are printed and the path is still filled. The caller's
    // list stays unchanged, as the device points are a copy.
    beginFill(nullptr);
    toDevicePoints(path.data(), path.size());
    rasterise(rasteriser_->devicePoints, path.size(), true);
}

void QV_Context::strokePathWithColour(const V* points, int count, bool closed, QV_Colour* colour, float width) {
    QV_Colour* previous = currentColour_;
    setColour(colour);
    strokePath(points, count, closed, width);
    currentColour_ = previous;
}

bool QV_Context::bufferStroke(const V* points, int count, float width) {
    if (count < 2) return false;
    if (getPixels() && outsideFillBox(fillBox(clipRect_, getScale(), width_, height_), points, size_t(count), origin_,
                                      getScale(), strokeMargin(width, getScale()))) {
        beginFill(nullptr);  // the fill it stands for would have taken the context's colour
        return false;
    }
    // The stroke thins its list in place, so the caller's constant points are copied first. Points
    // that already are pathBuffer_'s own storage cannot be assigned to it, as the vector would
    // overwrite the range it reads; they are cut to count instead.
    if (points != pathBuffer_.data()) pathBuffer_.assign(points, points + count);
    else pathBuffer_.resize(size_t(count));
    return true;
}

bool QV_Context::simplifyStroke(std::vector<V>& points) {
    if (points.size() < 2) return false;
    const size_t before = points.size();
    QV_Geometry::simplifyPath(points, 0, simplifyTolerance_);
    pointsDropped_ += uint32_t(before - points.size());
    return points.size() >= 2;
}

void QV_Context::strokePath(const V* points, int count, bool closed, float width) {
    if (bufferStroke(points, count, width)) strokePath(pathBuffer_, closed, width);
}

void QV_Context::strokePath(std::vector<V>& points, bool closed, float width) {
    if (!simplifyStroke(points)) return;
    // Long open polylines a few pixels wide (curves, wave plots, cables) are walked pixel by pixel instead of filling
    // an outline polygon of twice their points; short ones, closed shapes and lines turning back on themselves keep
    // the outline's exact mitres and coverage.
    if (!closed && points.size() >= QV_ThinStroke::kFewestPoints &&
        !QV_ThinStroke::turnsBack(points.data(), points.size()) && strokeThin(points, false, width))
        return;
    outlineStroke(points, closed, width);
}

bool QV_Context::strokeThin(const std::vector<V>& points, bool closed, float width) {
    // False hands the stroke back to the caller, which outlines it. The limit is in device pixels,
    // so a width of 1.5 at scale 2 counts as 3. The fillKind test has to follow beginFill, which
    // sets it.
    if (!getPixels() || !(width > 0.0f) || width * getScale() > QV_ThinStroke::kMaxWidth) return false;
    beginFill(nullptr);
    if (rasteriser_->fillKind != 0) return false;
    toDevicePoints(points.data(), points.size());
    if (!QV_ThinStroke::strokePolyline(*rasteriser_, rasteriser_->devicePoints, closed, width * getScale())) return false;
    pointsDrawn_ += uint32_t(rasteriser_->devicePoints.size());
    return true;
}

void QV_Context::outlineStroke(std::vector<V>& points, bool closed, float width) {
    strokeStyle_.capStyle = 0;
    strokeStyle_.joinStyle = 0;
    // strokeMargin depends on this factor: three half widths are the one and a half widths it
    // allows for. At width 4 and scale 1 a mitre reaches 6 pixels and the margin is 12; a much
    // larger factor would let strokes be skipped whose tips still show.
    strokeStyle_.miterFactor = 3.0f;
    QV_StrokeOutliner::outlinePolyline(strokeStyle_, points.data(), int(points.size()), outline_, closed, width);
    if (outline_.size() >= 4) fillPath(outline_);
}

void QV_Context::strokeTrace(const V* points, int count, bool closed, float width) {
    if (count < 2) return;
    // Contexts without pixels of their own stroke it as they stroke any path.
    if (!getPixels()) {
        strokePath(points, count, closed, width);
        return;
    }
    // bufferStroke has to come first, as it fills the pathBuffer_ that simplifyStroke thins.
    // Unlike strokePath, the next step offers closed shapes and lines that turn back to strokeThin
    // as well.
    if (!bufferStroke(points, count, width) || !simplifyStroke(pathBuffer_)) return;
    if (pathBuffer_.size() >= QV_ThinStroke::kFewestPoints && strokeThin(pathBuffer_, closed, width)) return;
    outlineStroke(pathBuffer_, closed, width);
}

void QV_Context::drawLine(const V& a, const V& b, float width) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    // Drops lines shorter than 0.2 units, 0.04 being the square: offsets of 0.1 and 0.1 give 0.02
    // and draw nothing, 0.2 and 0.1 give 0.05 and are drawn.
    if (dx * dx + dy * dy < 0.04f) return;
    const V ends[2] = {a, b};
    if (getPixels() && outsideFillBox(fillBox(clipRect_, getScale(), width_, height_), ends, 2, origin_, getScale(),
                                      strokeMargin(width, getScale()))) {
        beginFill(nullptr);
        return;
    }
    fillScratch_.assign({a, b});
    strokePath(fillScratch_, false, width);
}

void QV_Context::drawLines(const V* ends, int count, float width) {
    // Every line ends square on its own, and where lines meet or overlap each pixel takes the larger coverage
    // and is blended once, as in one thin polyline: lines of an opaque colour look as if drawn one by one, apart
    // from a little more antialiasing where their edges cross.
    if (count >= 2 && getPixels() && width > 0.0f && width * getScale() <= QV_ThinStroke::kMaxWidth) {
        beginFill(nullptr);
        if (rasteriser_->fillKind == 0) {
            std::vector<V>& device = rasteriser_->devicePoints;
            device.clear();
            const float scale = getScale();
            const V offset = origin_ * scale;
            // Points are taken in pairs and an odd one at the end is ignored: with count 5, lines
            // run from 0 to 1 and from 2 to 3.
            for (int k = 0; k + 1 < count; k += 2) {
                const V a = ends[k], b = ends[k + 1];
                const float dx = a.x - b.x, dy = a.y - b.y;
                if (dx * dx + dy * dy < 0.04f) continue;
                device.push_back(a * scale + offset);
                device.push_back(b * scale + offset);
                // Without the separator this line's end would be joined to the start of the next.
                device.push_back(QV_Geometry::kSeparator);
            }
            if (QV_ThinStroke::strokePolyline(*rasteriser_, device, false, width * scale)) {
                pointsDrawn_ += uint32_t(device.size());
                return;
            }
        }
    }
    for (int k = 0; k + 1 < count; k += 2) drawLine(ends[k], ends[k + 1], width);
}

void QV_Context::fillRect(const QV_Rect& r) {
    // Negative sizes stop here too. The comparison is made in double: a width of 0.1f is slightly
    // above 0.1 and is filled, while a height of 0.01f is slightly below 0.01 and is not.
    if (double(r.w) <= 0.1 || double(r.h) < 0.01) return;
    const V corners[5] = {{r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}};
    fillPath(corners, 5);
}

void QV_Context::strokeRect(const QV_Rect& r, float width) {
    // A stroke wider than a side leaves no hole, so the outer rectangle is filled instead: 10 by 2
    // at 0, 0 with width 4 becomes 14 by 6 from -2, -2.
    if (width > r.w || width > r.h) {
        const float half = width * 0.5f;
        const QV_Rect grown{r.x - half, r.y - half, r.w + width, r.h + width};
        const V corners[5] = {{grown.x, grown.y},
                              {grown.x, grown.y + grown.h},
                              {grown.x + grown.w, grown.y + grown.h},
                              {grown.x + grown.w, grown.y},
                              {grown.x, grown.y}};
        fillPath(corners, 5);
        return;
    }
    const V corners[5] = {{r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}};
    strokePath(corners, 5, true, width);
}

void QV_Context::reservedOperation() {}

void QV_Context::fillArc(const V& c, float inner, float outer, float startDegrees, float endDegrees) {
    // A full turn without a hole is a plain circle. A full ring takes the path below, round the
    // outer radius and back round the inner one.
    if (inner < 0.01f && std::fabs(startDegrees - endDegrees) >= 359.6f) {
        fillCircle(c, outer);
        return;
    }
    constexpr float kRadians = 3.14159265358979f / 180.0f;
    const float start = startDegrees * kRadians;
    const float end = endDegrees * kRadians;
    const float span = std::fabs(end - start);
    auto pointsFor = [span](float radius) {
        // About 2.6 points for each unit of arc length: radius 50 over 90 degrees gives 157, then
        // 204. The lower bound of 8 also keeps the divisions by n - 1 below from being by zero.
        return std::clamp(int(1.3f * float(int(2.0f * radius * span))), 8, 512);
    };
    const int nOuter = pointsFor(outer);
    const int nInner = pointsFor(inner);
    const float stepOuter = (start - end) / float(nOuter - 1);
    const float stepInner = (start - end) / float(nInner - 1);
    auto at = [&c](float radius, float angle) { return V{c.x + radius * std::sin(angle), c.y - radius * std::cos(angle)}; };
    std::vector<V>& path = pathBuffer_;
    path.clear();
    path.push_back(at(inner, start));
    path.push_back(at(outer, start));
    for (int k = 1; k <= nOuter - 2; ++k) path.push_back(at(outer, start - float(k) * stepOuter));
    path.push_back(at(outer, end));
    path.push_back(at(inner, end));
    // Walks back from end towards start, stopping one step short because the first point of the
    // path closes the shape. With inner at 0 these points fall together on the centre, and
    // toDevicePoints drops the repeats.
    for (int k = 1; k <= nInner - 2; ++k) path.push_back(at(inner, end + float(k) * stepInner));
    QV_Context::fillPath(path);
}

namespace {

void circlePoints(std::vector<V>& path, const V& c, float r) {
    // A quarter gets one point per unit of radius, from 1 to 64: radius 10 makes 40 points, radius
    // 0.5 a diamond of 4. The first point is not repeated at the end, so strokeCircle has to pass
    // closed as true.
    const int n = std::clamp(int(r), 1, 64);
    path.resize(size_t(4 * n));
    for (int i = 0; i < n; ++i) {
        const float theta = float(i) * kHalfPi / float(n);
        const float s = polynomialSine(theta);
        // The cosine, as the sine of the rest of the quarter turn. Near 1 the polynomial can come
        // out slightly too large; the fold turns 1.0000035 into 0.9999965, so that the point does
        // not land outside the radius.
        const float k = 1.0f - std::fabs(1.0f - polynomialSine(kHalfPi - theta));
        path[size_t(i)] = {c.x + r * s, c.y + r * k};
        path[size_t(n + i)] = {c.x + r * k, c.y - r * s};
        path[size_t(2 * n + i)] = {c.x - r * s, c.y - r * k};
        path[size_t(3 * n + i)] = {c.x - r * k, c.y + r * s};
    }
}

}  // namespace

void QV_Context::strokeCircle(const V& c, float radius, float width) {
    circlePoints(pathBuffer_, c, radius);
    strokePath(pathBuffer_, true, width);
}

void QV_Context::fillCircle(const V& c, float radius) {
    circlePoints(pathBuffer_, c, radius);
    fillPath(pathBuffer_);
}

namespace {

// Drops the points that lie, with both neighbours, on the outer side of the bound.
template <typename Outside>
void dropOutside(std::vector<V>& points, Outside outside) {
    size_t kept = 0;
    V previous = QV_Geometry::kSeparator;
    bool hasPrevious = false;
    const size_t count = points.size();
    for (size_t i = 0; i < count; ++i) {
        const V p = points[i];
        // A point beside one inside stays, so a segment crossing the bound keeps both ends: with a
        // bound at x 0, points at -30, -20, -10, 5 become -10, 5. A line bridging a dropped run
        // joins two outside points and stays outside. previous is a copy because the compaction
        // may have overwritten points[i - 1].
        const bool keep = QV_Geometry::isSeparator(p) || !outside(p) || (hasPrevious && !outside(previous)) ||
                          (i + 1 < count && !outside(points[i + 1]));
        previous = p;
        hasPrevious = true;
        if (keep) points[kept++] = p;
    }
    points.resize(kept);
}

}  // namespace

void QV_Context::strokeSplines(std::vector<SplineSegment>& array, bool closed, float width) {
    if (currentColour_ && currentColour_->getAlpha() == 0.0f && !currentColour_->isGradient()) return;
    QV_Geometry::prepareSplineArray(array, closed);
    pathBuffer_.clear();
    QV_Geometry::flattenSplineArray(pathBuffer_, array);
    if (pathBuffer_.size() < 2) return;
    // Brings the clip edge into the points' units: with origin 30 at scale 1, a clip at 100
    // becomes 70, which toDevicePoints shifts back to 100.
    const float left = clipRect_.x - (getPixels() ? origin_.x : 0.0f);
    const float right = left + clipRect_.w;
    dropOutside(pathBuffer_, [left](V p) { return p.x < left; });
    dropOutside(pathBuffer_, [right](V p) { return p.x > right; });
    strokePath(pathBuffer_, closed, width);
}

void QV_Context::fillSplines(std::vector<SplineSegment>& array) {
    if (currentColour_ && currentColour_->getAlpha() == 0.0f && !currentColour_->isGradient()) return;
    QV_Geometry::prepareSplineArray(array, true);
    pathBuffer_.clear();
    QV_Geometry::flattenSplineArray(pathBuffer_, array);
    if (pathBuffer_.size() < 2) return;
    fillPath(pathBuffer_);
}
