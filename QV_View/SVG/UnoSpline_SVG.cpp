/*
 * Writes a spline curve as an SVG document and builds a curve from the paths of one. In the curve,
 * handles are fractions of the segment's extent on each axis, whereas SVG wants absolute control
 * points, so both directions convert between the two. Export first marks the selected segments in
 * the curve and then writes path and circle groups that filter by those marks. Import appends
 * points in document coordinates and only afterwards scales them all, flips them vertically and
 * sorts them.
 */
#include "QV_View/SVG/UnoSpline_SVG.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/SVG/QV_View_SVG.h"
#include "QV_View/SVG/SvgImage.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {

namespace {

constexpr const char* kCurveColour = "#00FF00";
constexpr const char* kSelectionColour = "#FF8800";

// Maps curve coordinates, where y grows upwards, to the page, where it grows downwards. With
// margin 10 and extent 80, (0,0) goes to (10,90) and (1,1) to (90,10).
struct Placement {
    float margin;
    float extent;
    vecT<float> place(vecT<float> p) const { return {margin + p.x * extent, margin + extent - p.y * extent}; }
};

// A control point lies on the chord when its handle fraction is the same on both axes.
bool onChord(vecT<float> c, vecT<float> p, vecT<float> d) { return (c.x - p.x) / d.x == (c.y - p.y) / d.y; }

// Writes only the segments whose selectedSegment flag equals `selectedGroup`; the flags must be up
// to date, which exportSVG sees to. With four points and the middle segment selected, the
// unselected pass writes two separate pieces and the selected pass the one between them.
void appendPathData(std::string& out, const Array& curve, const Placement& at, bool selectedGroup) {
    const int segs = curve.validCount() - 1;
    bool previousWritten = false;
    auto it = std::back_inserter(out);
    for (int i = 0; i < segs; ++i) {
        const Point& a = curve.Points[i];
        const Point& b = curve.Points[i + 1];
        if (a.has(PointFlag::selectedSegment) != selectedGroup) {
            // After a gap the pen is no longer at this segment's start, so the next segment
            // written needs a new "M".
            previousWritten = false;
            continue;
        }
        if (!previousWritten) {
            const vecT<float> p = at.place(a.XY);
            fmt::format_to(it, "M{:.5f},{:.5f}", p.x, p.y);
        }
        previousWritten = true;
        const vecT<float> end = at.place(b.XY);
        const vecT<float> d = b.XY - a.XY;
        // If one axis has no extent, both controls lie on the segment's own line, so a straight
        // line does. Leaving here also keeps onChord from dividing by zero.
        if (d.x == 0.0f || d.y == 0.0f) {
            fmt::format_to(it, "L{:.5f},{:.5f}", end.x, end.y);
            continue;
        }
        // Both handles are measured from `a`, including the incoming one stored in `b`. From (0,0)
        // to (2,4), an OV of (0.5,0.25) puts the control at (1,1).
        const vecT<float> c1 = a.XY + a.OV * d;
        const vecT<float> c2 = a.XY + b.IV * d;
        if (onChord(c1, a.XY, d) && onChord(c2, a.XY, d)) {
            fmt::format_to(it, "L{:.5f},{:.5f}", end.x, end.y);
            continue;
        }
        const vecT<float> p1 = at.place(c1), p2 = at.place(c2);
        fmt::format_to(it, "C{:.5f},{:.5f} {:.5f},{:.5f} {:.5f},{:.5f}", p1.x, p1.y, p2.x, p2.y, end.x, end.y);
    }
}

// curveFromLayers looks for layers named "Curve" and "Segments", the ids exportSVG passes here, so
// the two places must be changed together.
void appendPathGroup(std::string& out, const Array& curve, const Placement& at, const char* id, const char* colour,
                     bool selectedGroup) {
    fmt::format_to(std::back_inserter(out), "<g id=\"{}\">\n", id);
    fmt::format_to(std::back_inserter(out),
                   "\t<path fill=\"none\" stroke=\"{}\" stroke-width=\"{:.2f}\" stroke-miterlimit=\"1\" d=\"", colour,
                   0.5f);
    appendPathData(out, curve, at, selectedGroup);
    out += "\"/>\n</g>\n";
}

// Each point goes into exactly one of the two groups, depending on its selected flag. The group
// element is written even when no point matches.
void appendCircleGroup(std::string& out, const Array& curve, const Placement& at, const char* id, const char* colour,
                       bool selected) {
    fmt::format_to(std::back_inserter(out), "<g id=\"{}\">\n", id);
    for (int i = 0; i < curve.validCount(); ++i) {
        if (curve.Points[i].has(PointFlag::selected) != selected) continue;
        const vecT<float> p = at.place(curve.Points[i].XY);
        fmt::format_to(std::back_inserter(out), "\t<circle cx=\"{:.5f}\" cy=\"{:.5f}\" r=\"0.5\" stroke=\"none\" fill=\"{}\" />\n",
                       p.x, p.y, colour);
    }
    out += "</g>\n";
}

// Handle fractions of one cubic segment; an axis without extent gets the middle.
void handleFractions(vecT<float> p0, vecT<float> c1, vecT<float> c2, vecT<float> p1, vecT<float>& out,
                     vecT<float>& next) {
    // Reverses the conversion in appendPathData. Between 10 and 30 a control at 15 gives 0.25; one
    // at 40 would give 1.5 and is clamped to 1, so a handle cannot leave the segment's extent on
    // that axis.
    const auto axis = [](float p, float c, float e) { return e - p == 0.0f ? 0.5f : std::clamp((c - p) / (e - p), 0.0f, 1.0f); };
    out = {axis(p0.x, c1.x, p1.x), axis(p0.y, c1.y, p1.y)};
    next = {axis(p0.x, c2.x, p1.x), axis(p0.y, c2.y, p1.y)};
}

// `path.points` holds a start point and then three points for each cubic, so seven points make two
// segments and three curve points. A path with a single point still adds that one point.
void appendSVGPath(Array& curve, const SvgLayerPath& path) {
    constexpr vecT<float> kSeparator{-10000.0f, -10000.0f};
    const std::vector<vecT<float>>& pts = path.points;
    if (pts.empty()) return;
    // Carries the incoming handle over to the next point, since a segment's second control belongs
    // to the point at its end. The first point has no segment before it and gets the middle.
    vecT<float> in{0.5f, 0.5f};
    vecT<float> last = pts.front();
    // Written as k + 3 < size because size - 3 would wrap round for paths of fewer than three
    // points. An incomplete cubic at the end is left out.
    for (size_t k = 0; k + 3 < pts.size(); k += 3) {
        const vecT<float> p0 = pts[k], p1 = pts[k + 3];
        if (p0 == kSeparator || p1 == kSeparator) {
            QV_STD::printMessage("got an end of path, ignoring");
            continue;
        }
        Point point;
        point.XY = p0;
        // `in` must be stored before handleFractions runs, as that call replaces it with the
        // handle for the following point.
        point.IV = in;
        point.MV = {0.0f, 0.0f};
        point.flags = 0;
        handleFractions(p0, pts[k + 1], pts[k + 2], p1, point.OV, in);
        addPoint(curve, point, -1);
        last = p1;
    }
    // The loop adds only the start of each segment, so the end of the last one is added here.
    Point end;
    end.XY = last;
    end.IV = in;
    end.OV = {kStraightOut, kStraightOut};
    addPoint(curve, end, -1);
}

}  // namespace

// The curve is taken by mutable reference because the selectedSegment flags are rewritten in it
// before anything is output.
std::string exportSVG(Array& curve, bool omitGroups, bool withPoints, float size, float margin) {
    const int count = curve.validCount();
    int selPoints = 0, selSegs = 0;
    for (int i = 0; i < count; ++i) {
        Point& p = curve.Points[i];
        if (p.has(PointFlag::selected)) ++selPoints;
        if (i + 1 >= count) continue;
        // A segment is selected when both its ends are, and the flag sits on its first point. With
        // points 1 and 2 of four selected, `selPoints` is 2 and `selSegs` is 1.
        const bool segment = p.has(PointFlag::selected) && curve.Points[i + 1].has(PointFlag::selected);
        p.setFlag(PointFlag::selectedSegment, segment);
        if (segment) ++selSegs;
    }
    const int segs = count - 1;
    // The margin is taken off on both sides: size 100 with margin 10 leaves an extent of 80.
    const Placement at{margin, size - 2.0f * margin};

    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    fmt::format_to(std::back_inserter(out), " <!-- Generator: vost SVG support in {} -->\n", "Pindra3");
    out += "<svg version=\"1.2\" baseProfile=\"tiny\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\""
           "http://www.w3.org/1999/xlink\" x=\"0px\" ";
    fmt::format_to(std::back_inserter(out),
                   "y=\"0px\" viewBox=\"0 0 {} {}\" overflow=\"visible\" xml:space=\"preserve\">\n", size, size);
    // When every segment is selected this path would hold no commands, and `omitGroups` then
    // leaves the group out.
    if (!(selSegs == segs && omitGroups)) appendPathGroup(out, curve, at, "Curve", kCurveColour, false);
    const int o = (selSegs != 0 || selPoints != 0) ? selSegs : segs;
    if (o != 0) appendPathGroup(out, curve, at, "Segments", kSelectionColour, true);
    if (withPoints) {
        if (!(o == segs && omitGroups)) appendCircleGroup(out, curve, at, "Points", kCurveColour, false);
        if (selPoints != 0) appendCircleGroup(out, curve, at, "Selected", kSelectionColour, true);
    }
    out += "</svg>\n";
    return out;
}

namespace {

// Layers of the parsed picture or of an SVG graphic: both have a name and paths.
template <class Layer>
Array curveFromLayers(const std::vector<Layer>& layers, float documentHeight) {
    Array curve;
    if (layers.empty()) return curve;
    // The coordinates are divided by the height below, so zero has to be refused before any point
    // is added.
    if (documentHeight == 0.0f) {
        QV_STD::printMessage("SVG curve import: the document has no height, nothing imported");
        return curve;
    }
    // Takes only the first path of a layer and tells whether there was one.
    const auto firstPath = [&curve](const Layer& layer) {
        if (layer.paths.empty()) return false;
        appendSVGPath(curve, layer.paths.front());
        return true;
    };
    // Layers with the exporter's names contribute one path each, "Segments" after "Curve". If the
    // names do not fit or the first layer had no path, every path of every layer is taken instead.
    bool added = false;
    if (layers[0].name == "Curve" || layers[0].name == "Segments") added = firstPath(layers[0]);
    if (layers.size() >= 2 && layers[1].name == "Segments") {
        firstPath(layers[1]);
    } else if (!added) {
        for (const Layer& layer : layers)
            for (const SvgLayerPath& path : layer.paths) appendSVGPath(curve, path);
    }
    // Both axes are divided by the height, which keeps the proportions, so x can exceed 1: in a
    // document 200 wide and 100 high, (150,25) becomes (1.5,0.75). The handles need no change,
    // because fractions of a segment stay the same under scaling and flipping.
    const float h = documentHeight;
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) {
        vecT<float>& xy = curve.Points[i].XY;
        xy.x /= h;
        xy.y = 1.0f - xy.y / h;
    }
    sortPoints(curve, 1);
    return curve;
}

}  // namespace

Array fromSVGLayers(const SvgLayers& picture) { return curveFromLayers(picture.layers, picture.documentHeight); }

Array fromSVGGraphic(const QV_View_SVG& graphic) {
    return curveFromLayers(graphic.getLayers(), graphic.getDocumentHeight());
}

// Text that yields no layers gives nullopt, while a picture with layers but no height gives an
// empty curve, so callers have two cases to check.
std::optional<Array> curveFromSVG(const std::string& svgText) {
    const SvgLayers picture = SvgLayers::fromImage(Svg::parse(svgText));
    if (picture.layers.empty()) return std::nullopt;
    return fromSVGLayers(picture);
}

}  // namespace UnoSpline
