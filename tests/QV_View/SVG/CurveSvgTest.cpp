/*
 * Checks the way from a spline curve to SVG text and back. Export is compared as text, either
 * whole or through the path data of one group, while import is compared as points after scaling by
 * the document height. A round trip then joins both halves and also feeds the exported text to the
 * general SVG parser. Export flips y, since curves count upwards and SVG downwards, and import
 * flips it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "QV_View/SVG/SvgImage.h"
#include "QV_View/SVG/UnoSpline_SVG.h"
#include "support/LogCapture.h"

namespace CurveSvgTests {

namespace {

using UnoSpline::Array;
using UnoSpline::Point;

// Fills the array directly instead of calling UnoSpline::addPoint, so no end markers are set and
// the handles keep the defaults of Point. There is no bounds check: the list must fit in Points.
Array curveOf(std::initializer_list<vecT<float>> points) {
    Array curve;
    for (const vecT<float>& xy : points) {
        Point p;
        p.XY = xy;
        curve.Points[curve.count++] = p;
    }
    return curve;
}

// The d attribute of the group with the given id.
std::string pathData(const std::string& svg, const std::string& group) {
    const size_t at = svg.find("<g id=\"" + group + "\">");
    if (at == std::string::npos) return "<no group>";
    // The 4 skips the space, the d, the equals sign and the opening quote. The search does not
    // stop at the end of the group, so the group asked for must hold a path.
    const size_t d = svg.find(" d=\"", at) + 4;
    return svg.substr(d, svg.find('"', d) - d);
}

TEST(CurveSvg, ExportWritesTheWholeDocument) {
    // At size 100 with no margin, (0, 0) lands at 0,100 and (1, 1) at 100,0. With nothing
    // selected, the Segments group is still written, with an empty path.
    Array curve = curveOf({{0, 0}, {1, 1}});
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        " <!-- Generator: vost SVG support in Pindra3 -->\n"
        "<svg version=\"1.2\" baseProfile=\"tiny\" xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" x=\"0px\" y=\"0px\" viewBox=\"0 0 100 100\" overflow=\"visible\" "
        "xml:space=\"preserve\">\n"
        "<g id=\"Curve\">\n"
        "\t<path fill=\"none\" stroke=\"#00FF00\" stroke-width=\"0.50\" stroke-miterlimit=\"1\" "
        "d=\"M0.00000,100.00000L100.00000,0.00000\"/>\n"
        "</g>\n"
        "<g id=\"Segments\">\n"
        "\t<path fill=\"none\" stroke=\"#FF8800\" stroke-width=\"0.50\" stroke-miterlimit=\"1\" d=\"\"/>\n"
        "</g>\n"
        "</svg>\n";
    EXPECT_EQ(UnoSpline::exportSVG(curve, false, false, 100, 0), expected);
    EXPECT_NE(UnoSpline::exportSVG(curve, false, false, 20.5f, 0).find("viewBox=\"0 0 20.5 20.5\""),
              std::string::npos);
}

TEST(CurveSvg, ExportPlacesPointsAndSplitsSelection) {
    // Placement, and straight segments as "L" (a chord test in float may still call a straight segment curved).
    Array thumb = curveOf({{0, 0}, {0.5f, 0.25f}, {1, 0.25f}});
    // Size 20 with margin 2 leaves 16 units: x becomes 2 + 16x and y becomes 18 - 16y. Handles are
    // fractions of their segment's box, so {0.2, 0.7} on a segment 0.5 wide and 0.25 high is the
    // point (0.1, 0.175), written as 3.6,15.2.
    thumb.Points[0].OV = {0.2f, 0.7f};
    EXPECT_EQ(pathData(UnoSpline::exportSVG(thumb, false, false, 20, 2), "Curve"),
              "M2.00000,18.00000C3.60000,15.20000 7.33333,15.33333 10.00000,14.00000L18.00000,14.00000");

    Array six = curveOf({{0, 0}, {0.2f, 0.1f}, {0.4f, 0.3f}, {0.6f, 0.2f}, {0.8f, 0.5f}, {1, 1}});
    // A segment counts as selected when both its ends are. Points 2, 3 and 4 therefore select
    // segments 2 and 3, but not segment 4, whose far end is point 5.
    for (int i : {2, 3, 4}) six.Points[i].flags |= UnoSpline::PointFlag::selected;
    six.Points[5].flags |= UnoSpline::PointFlag::selectedSegment;  // the last point's bit is left alone
    const std::string svg = UnoSpline::exportSVG(six, false, true, 10, 0);
    const std::string curvePart = pathData(svg, "Curve"), selectedPart = pathData(svg, "Segments");
    const auto moves = [](const std::string& d) { return std::count(d.begin(), d.end(), 'M'); };
    EXPECT_EQ(moves(curvePart), 2);
    EXPECT_TRUE(curvePart.starts_with("M0.00000,10.00000"));
    EXPECT_NE(curvePart.find("4.00000,7.00000M8.00000,5.00000"), std::string::npos);  // segments 0-1, then 4
    EXPECT_TRUE(curvePart.ends_with("10.00000,0.00000"));
    EXPECT_EQ(moves(selectedPart), 1);
    EXPECT_TRUE(selectedPart.starts_with("M4.00000,7.00000"));
    EXPECT_TRUE(selectedPart.ends_with("8.00000,5.00000"));
    // The export marks the curve it is given: points 2 and 3 gain the segment bit, and point 5
    // still has the one set above.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(six.Points[i].has(UnoSpline::PointFlag::selectedSegment), i == 2 || i == 3 || i == 5) << i;
    EXPECT_NE(svg.find("<g id=\"Selected\">\n\t<circle cx=\"4.00000\" cy=\"7.00000\" r=\"0.5\" stroke=\"none\" "
                       "fill=\"#FF8800\" />"),
              std::string::npos);
    EXPECT_NE(svg.find("<g id=\"Points\">"), std::string::npos);
}

TEST(CurveSvg, ImportScalesByDocumentHeight) {
    // Both axes are divided by the height of 100, which keeps the proportions, so x = 200 becomes
    // 2 and may exceed 1. For y, 50 becomes 1 - 50/100 = 0.5.
    const auto curve = UnoSpline::curveFromSVG(
        "<?xml version=\"1.0\"?><svg version=\"1.1\" width=\"200\" height=\"100\"><path d=\"M100,50 L200,0\"/></svg>");
    ASSERT_TRUE(curve);
    ASSERT_EQ(curve->count, 2);
    EXPECT_FLOAT_EQ(curve->Points[0].XY.x, 1.0f);
    EXPECT_FLOAT_EQ(curve->Points[0].XY.y, 0.5f);
    EXPECT_FLOAT_EQ(curve->Points[1].XY.x, 2.0f);
    EXPECT_FLOAT_EQ(curve->Points[1].XY.y, 1.0f);

    EXPECT_FALSE(UnoSpline::curveFromSVG("<svg width='10' height='10'></svg>"));
    SvgLayers flat;
    // These layers have a path but no height to scale by, so the result is an empty curve and a
    // log entry.
    flat.layers.emplace_back().paths.push_back({{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false});
    LogCapture log;
    EXPECT_EQ(UnoSpline::fromSVGLayers(flat).count, 0);
    EXPECT_TRUE(log.contains("no height"));
}

TEST(CurveSvg, ExportThenImportReturnsThePoints) {
    Array curve = curveOf({{0, 0.1f}, {0.25f, 0.8f}, {0.5f, 0.5f}, {0.75f, 0.3f}, {1, 0.9f}});
    // Only these two handles leave their defaults, one outgoing and one incoming, so both
    // directions are covered by values that could not come back by chance.
    curve.Points[1].OV = {0.3f, 0.9f};
    curve.Points[2].IV = {0.6f, 0.2f};
    const auto back = UnoSpline::curveFromSVG(UnoSpline::exportSVG(curve, false, false, 100, 0));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->count, curve.count);
    for (int i = 0; i < curve.count; ++i) {
        SCOPED_TRACE(i);
        const Point& p = back->Points[i];
        EXPECT_NEAR(p.XY.x, curve.Points[i].XY.x, 1e-5);
        EXPECT_NEAR(p.XY.y, curve.Points[i].XY.y, 1e-5);
        // Only the curve's own end markers, which adding points sets.
        EXPECT_EQ(p.flags & ~(UnoSpline::PointFlag::noInHandle | UnoSpline::PointFlag::noOutHandle), 0);
        EXPECT_EQ(p.MV, (vecT<float>{0, 0}));
        // The outgoing handle of the last point belongs to no segment, so the SVG text cannot
        // carry it and it is not compared.
        if (i + 1 < curve.count) {
            EXPECT_NEAR(p.OV.x, curve.Points[i].OV.x, 1e-4);
            EXPECT_NEAR(p.OV.y, curve.Points[i].OV.y, 1e-4);
        }
    }
    EXPECT_NEAR(back->Points[2].IV.x, 0.6f, 1e-4);
    EXPECT_NEAR(back->Points[2].IV.y, 0.2f, 1e-4);
    // The export is a 100 x 100 document; the empty "Segments" path gives no shape.
    const SvgImage image = Svg::parse(UnoSpline::exportSVG(curve, false, false, 100, 0));
    EXPECT_FLOAT_EQ(image.width, 100.0f);
    EXPECT_FLOAT_EQ(image.height, 100.0f);
    ASSERT_EQ(image.shapes.size(), 1u);
    EXPECT_EQ(image.shapes[0].id, "Curve");
}

TEST(CurveSvg, ImportTakesFirstPathsOfCurveAndSegmentsElseEverything) {
    // Each M starts a separate run of two points. Eight points are written here and 4 come back;
    // the document below has neither group name, and all 6 of its points are kept.
    const auto twoGroups = UnoSpline::curveFromSVG(
        "<svg viewBox='0 0 10 10'><g id='Curve'><path d='M0,10 L2,8 M6,6 L7,5'/></g>"
        "<g id='Segments'><path d='M3,7 L4,6'/><path d='M9,9 L10,10'/></g></svg>");
    ASSERT_TRUE(twoGroups);
    EXPECT_EQ(twoGroups->count, 4);
    const auto others = UnoSpline::curveFromSVG(
        "<svg viewBox='0 0 10 10'><g id='a'><path d='M0,10 L2,8 M6,6 L7,5'/></g><path d='M9,1 L10,0'/></svg>");
    ASSERT_TRUE(others);
    EXPECT_EQ(others->count, 6);
}

}  // namespace

}  // namespace CurveSvgTests
