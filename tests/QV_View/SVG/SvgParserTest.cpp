/*
 * Feeds small SVG documents to the parser and checks the image it returns: path geometry, document
 * size, ids, paints and styles. Most markup is wrapped by one helper that supplies the XML
 * prologue and the root element, while tests of damaged or unusual documents pass the whole text
 * themselves. The later tests cover input that must be skipped or rejected without producing
 * unusable coordinates. No state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "QV_View/SVG/SvgImage.h"

namespace SvgParserTests {

namespace {

// Without a size the document takes its drawing's bounds, so the default root gives one.
std::string doc(const std::string& body, const std::string& root = "width='100' height='100'") {
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">" + body + "</svg>";
}

// A row pins a single point besides the counts, because the number of points alone would not
// reveal a wrong transform, arc direction or segment order.
struct Expect {
    const char* what;
    std::string text;
    size_t shapes;
    int pathPoints;  // points of the first path of the first shape (start + 3 per cubic)
    bool closed;
    float x, y;      // a point of the first path
    int pointIndex;  // which one: 0 the start, 3k the end of segment k
};

TEST(SvgParser, ShapesBecomeCubicPathsInDocumentPixels) {
    // In the first row the pairs after m are relative lines: (1,1) goes to (3,1) and then (3,3),
    // which is point 6, and z adds a third cubic, giving 1 + 3 * 3 = 10 points. The semicircle has
    // its centre at (10,0) and sweep flag 1, so its first quarter ends at (10,-10). The group
    // transform scales before it translates: (2,2) becomes (4,4), then (14,24). In the last
    // viewBox row the smaller scale, 10, makes the drawing 100 wide, and half of the spare 100
    // shifts it to x 50.
    const Expect cases[] = {
        {"path, relative, implicit repeats", doc("<path d='m1 1 2 0 0 2z'/>"), 1, 10, true, 3, 3, 6},
        {"number grammar 1.5.5", doc("<path d='M1.5.5L3-1'/>"), 1, 4, false, 1.5f, 0.5f, 0},
        {"arc flags without blanks", doc("<path d='M0,0a10 10 0 0110 10'/>"), 1, 4, false, 10, 10, 3},
        {"semicircle arc in two pieces", doc("<path d='M0,0 A10,10 0 0 1 20,0'/>"), 1, 7, false, 10, -10, 3},
        {"rect", doc("<rect x='1' y='2' width='10' height='5'/>"), 1, 13, true, 11, 7, 6},
        {"rounded rect", doc("<rect width='10' height='10' rx='2'/>"), 1, 25, true, 2, 0, 0},
        {"circle", doc("<circle cx='5' cy='5' r='5'/>"), 1, 13, true, 5, 10, 3},
        {"ellipse", doc("<ellipse cx='5' cy='5' rx='5' ry='2'/>"), 1, 13, true, 0, 5, 6},
        {"line", doc("<line x1='0' y1='0' x2='9' y2='3'/>"), 1, 4, false, 9, 3, 3},
        {"polyline", doc("<polyline points='0,0 4,0 4,4'/>"), 1, 7, false, 4, 4, 6},
        {"polygon", doc("<polygon points='0,0 4,0 4,4'/>"), 1, 10, true, 0, 0, 9},
        {"quadratic raised", doc("<path d='M0,0 Q3,3 6,0'/>"), 1, 4, false, 6, 0, 3},
        {"group transform", doc("<g transform='translate(10,20) scale(2)'><path d='M1,1 L2,2'/></g>"), 1, 4, false,
         14, 24, 3},
        {"rotate about a centre", doc("<path transform='rotate(90 5 5)' d='M10,5 L5,5'/>"), 1, 4, false, 5, 10, 0},
        {"viewBox onto width and height", doc("<rect width='20' height='10'/>", "width='200' height='100' viewBox='0 0 20 10'"),
         1, 13, true, 200, 100, 6},
        {"viewBox meet centres", doc("<rect width='10' height='10'/>", "width='200' height='100' viewBox='0 0 10 10'"),
         1, 13, true, 50, 0, 0},
        {"shapes in defs are not drawn", doc("<defs><rect width='1' height='1'/></defs><line x2='1'/>"), 1, 4, false,
         1, 0, 3},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.what);
        const SvgImage image = Svg::parse(c.text);
        ASSERT_EQ(image.shapes.size(), c.shapes);
        // Using at(0) turns a shape without paths into a reported exception instead of a read past
        // the end.
        const SvgPath& path = image.shapes[0].paths.at(0);
        EXPECT_EQ(path.pointCount(), c.pathPoints);
        EXPECT_EQ(path.closed, c.closed);
        ASSERT_LT(c.pointIndex, path.pointCount());
        // The coordinates lie flat as x, y pairs, so point i starts at index 2 * i. The index was
        // asserted to be in range just above.
        EXPECT_NEAR(path.pts[2 * c.pointIndex], c.x, 1e-3);
        EXPECT_NEAR(path.pts[2 * c.pointIndex + 1], c.y, 1e-3);
    }
}

TEST(SvgParser, DocumentSize) {
    // Absolute units become pixels at 96 to the inch, so 72pt is also 96. The percentage width
    // gives no size of its own here, and the viewBox supplies 30 by 40. The root holding just a
    // blank has neither, so the size is the extent of the rectangle, 20 by 10, without its offset
    // of 5.
    const struct {
        std::string root;
        std::string body;
        float w, h;
    } cases[] = {
        {"width='200' height='100'", "<line x2='1'/>", 200, 100},
        {"width='1in' height='72pt'", "<line x2='1'/>", 96, 96},
        {"viewBox='0 0 100 100'", "<line x2='1'/>", 100, 100},
        {"width='50%' viewBox='0 0 30 40'", "<line x2='1'/>", 30, 40},
        {" ", "<rect x='5' y='5' width='20' height='10'/>", 20, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        const SvgImage image = Svg::parse(doc(c.body, c.root));
        EXPECT_FLOAT_EQ(image.width, c.w);
        EXPECT_FLOAT_EQ(image.height, c.h);
    }
}

TEST(SvgParser, IdsPaintsAndStyles) {
    // The first two paths sit in the group and the last two outside it, so inherited values can be
    // told from defaults. The third path carries its paints in a style attribute instead of
    // separate attributes.
    const SvgImage image = Svg::parse(doc(
        "<defs><linearGradient id='base'><stop offset='0' stop-color='#ff0000'/>"
        "<stop offset='150%' style='stop-color:blue'/></linearGradient>"
        "<radialGradient id='linked' xlink:href='#base'/></defs>"
        "<g id='Curve' stroke='rgb(0,100%,0)' stroke-width='2' transform='scale(3)'>"
        "<path d='M0,0 L1,1'/><path id='own' fill='url(#linked)' d='M0,0 L1,1'/></g>"
        "<path style='fill:none; stroke:#0f0; display:none; fill-rule:evenodd; opacity:0.5' d='M0,0 L1,1'/>"
        "<path fill='url(#missing)' d='M0,0 L1,1'/>"));
    ASSERT_EQ(image.shapes.size(), 4u);
    const SvgShape& inherited = image.shapes[0];
    // A path without an id takes the id of its group; the next path shows that its own id wins.
    EXPECT_EQ(inherited.id, "Curve");
    EXPECT_EQ(inherited.fill.type, SvgPaint::kColour);
    // Neither the path nor the group sets a fill, so the default, opaque black, applies.
    EXPECT_EQ(inherited.fill.colour, (SvgColour{0, 0, 0, 255}));
    EXPECT_EQ(inherited.stroke.type, SvgPaint::kColour);
    EXPECT_EQ(inherited.stroke.colour, (SvgColour{0, 255, 0, 255}));
    // The stroke width is scaled with the geometry: 2 * 3 = 6.
    EXPECT_FLOAT_EQ(inherited.strokeWidth, 6.0f);
    EXPECT_TRUE(inherited.visible);

    const SvgShape& gradient = image.shapes[1];
    EXPECT_EQ(gradient.id, "own");
    EXPECT_EQ(gradient.fill.type, SvgPaint::kRadialGradient);
    // The radial gradient has no stops itself; both come from the linear one it links to, while
    // the type stays radial.
    ASSERT_EQ(gradient.fill.stops.size(), 2u);
    EXPECT_EQ(gradient.fill.stops[0].colour, (SvgColour{255, 0, 0, 255}));
    EXPECT_EQ(gradient.fill.stops[1].colour, (SvgColour{0, 0, 255, 255}));
    // The offset of 150% is limited to 1.
    EXPECT_FLOAT_EQ(gradient.fill.stops[1].offset, 1.0f);

    const SvgShape& styled = image.shapes[2];
    EXPECT_EQ(styled.id, "");
    EXPECT_EQ(styled.fill.type, SvgPaint::kNone);
    EXPECT_EQ(styled.stroke.colour, (SvgColour{0, 255, 0, 255}));
    EXPECT_FALSE(styled.visible);
    EXPECT_EQ(styled.fillRule, 1);
    EXPECT_FLOAT_EQ(styled.opacity, 0.5f);

    // A reference to an id that does not exist leaves the shape unfilled rather than falling back
    // to black.
    EXPECT_EQ(image.shapes[3].fill.type, SvgPaint::kNone);
}

TEST(SvgParser, EntitiesCommentsAndDoctypeAreSkippedSafely) {
    const SvgImage image = Svg::parse(
        "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY x 'boom'>]><!-- <path d='M0,0L1,1'/> -->"
        "<svg><![CDATA[<path d='M0,0L1,1'/>]]><g id='a&amp;b&#x41;&#66;&x;'><path d='M0,0L1,1'/></g></svg>");
    ASSERT_EQ(image.shapes.size(), 1u);
    // The predefined entity and both character references, hexadecimal 41 for A and decimal 66 for
    // B, are decoded. The entity declared in the doctype is not expanded, and its reference stays
    // in the id as written.
    EXPECT_EQ(image.shapes[0].id, "a&bAB&x;");
}

TEST(SvgParser, BadInputGivesNoShapes) {
    const std::string cases[] = {
        "",
        "not xml at all",
        "<svg width='10' height='10'></svg>",
        "<svg><path d='M0,0 L",
        "<svg><path d='L1,1 5 5'/></svg>",
        "<svg><path d='M1e999999,0 L1,1'/>",
        std::string(200, '<'),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const SvgImage image = Svg::parse(text);
        for (const SvgShape& shape : image.shapes)
            for (const SvgPath& path : shape.paths)
                for (float v : path.pts) EXPECT_TRUE(std::isfinite(v));
        // The overflowing number may or may not leave a shape behind; the test demands just that
        // its coordinates are finite. The other inputs must give no shapes at all.
        if (text.find("1e999999") == std::string::npos) {
            EXPECT_TRUE(image.shapes.empty());
        }
    }
    // A document without shapes still reports its declared size, whereas a file that cannot be
    // read gives a size of zero.
    EXPECT_FLOAT_EQ(Svg::parse("<svg width='10' height='20'></svg>").height, 20.0f);
    const SvgImage missing = Svg::parseFile("/nonexistent/picture.svg");
    EXPECT_TRUE(missing.shapes.empty());
    EXPECT_EQ(missing.width, 0.0f);
    EXPECT_EQ(missing.height, 0.0f);
}

TEST(SvgParser, NestingBeyondTheLimitIsSkipped) {
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<g>";
    deep += "<path d='M0,0L1,1'/>";
    for (int i = 0; i < 200; ++i) deep += "</g>";
    // The one shape expected is the line after the groups: skipping the deep part must still match
    // up the closing tags, or the line would be lost with it.
    EXPECT_TRUE(Svg::parse(doc(deep + "<line x2='1'/>")).shapes.size() == 1);
}

}  // namespace

}  // namespace SvgParserTests
