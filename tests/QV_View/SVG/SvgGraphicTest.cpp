/*
 * Tests the SVG graphic from text or file to painted pixels. Loading turns shapes into layers,
 * each with a stroke slot and a fill slot; colours set in those slots, named values such as shiftX
 * and the paint value then decide what is drawn. Painting goes to a software context, whose pixels
 * are read back, or to a recording one that also keeps the geometry it was handed. Other tests
 * cover the script lines, bad or extreme input and the way back to a spline curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/SVG/QV_View_SVG.h"
#include "QV_View/SVG/UnoSpline_SVG.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace SvgGraphicTests {

namespace {

// Notes the spline arrays and stroke widths it is asked to draw, and draws them.
class RecordingContext : public SoftwareContext {
public:
    void fillSplines(std::vector<SplineSegment>& array) override {
        // Copied before the base class gets the array by non-const reference, so the record holds
        // what the graphic passed even if drawing changes it.
        fills.push_back(array);
        SoftwareContext::fillSplines(array);
    }
    void strokeSplines(std::vector<SplineSegment>& array, bool closed, float width) override {
        strokeWidths.push_back(width);
        SoftwareContext::strokeSplines(array, closed, width);
    }
    std::vector<std::vector<SplineSegment>> fills;
    std::vector<float> strokeWidths;
};

// Scale 1 makes one unit one pixel, so the tests can use the same numbers for rectangles and for
// pixel positions.
void sized(QV_Context& context, int width, int height) {
    context.setScale(1.0f, float(width), float(height));
    context.setSize(width, height);
}

std::string document(int width, int height, const std::string& body) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(width) + "' height='" +
           std::to_string(height) + "'>" + body + "</svg>";
}

TEST(SvgGraphic, LayersGiveNamedColourSlots) {
    // Five paths give four layers: the two red rings share a name and a paint and are merged,
    // while the blue ring has the same name but another fill and stays apart. The path without an
    // id is named after its layer index, 2.
    QV_View_SVG svg(document(100, 100,
                             "<path id='ring' fill='red' d='M0,0H10V10Z'/><path id='ring' fill='red' d='M0,0H10V10Z'/>"
                             "<path id='ring' fill='#00f' d='M0,0H10V10Z'/>"
                             "<path fill='none' stroke='#fff' d='M0,0H10V10Z'/>"
                             "<path id='a very long layer name for the slots' d='M0,0H10V10Z'/>"));
    EXPECT_STREQ(svg.getName(), "tmp");
    EXPECT_STREQ(svg.getTypeName(), "scalable vector graphic");
    ASSERT_EQ(svg.getLayers().size(), 4u);
    EXPECT_EQ(svg.getLayers()[0].paths.size(), 2u);
    EXPECT_EQ(svg.getLayers()[2].name, "SVG Shape 2");
    ASSERT_EQ(svg.getNumColours(), 8);
    // Layer n has its stroke in slot 2n and its fill in slot 2n + 1, so slot 7 is the fill of
    // layer 3. A star marks a slot whose paint the file uses; the last path gives no fill, which
    // in SVG means black. Its long name is cut, but the suffix stays whole.
    const struct {
        int slot;
        const char* name;
        bool used;
    } slots[] = {
        {0, "ring stroke", false},        {1, "ring fill*", true},           {4, "SVG Shape 2 stroke*", true},
        {5, "SVG Shape 2 fill", false},   {7, "a very long layer name fill*", true},
    };
    for (const auto& s : slots) {
        SCOPED_TRACE(s.slot);
        char name[64];
        svg.getColourName(s.slot, name, sizeof name);
        EXPECT_STREQ(name, s.name);
        EXPECT_EQ(svg.getColourFlag(s.slot), s.used);
    }
    // Paints become opaque colours; "none" is no paint.
    EXPECT_EQ(svg.getLayers()[0].fill->getHexString(), "FF0000FF");
    EXPECT_EQ(svg.getLayers()[2].fill->getHexString(), "00000000");
}

TEST(SvgGraphic, GradientsBecomeColourElements) {
    QV_View_SVG svg(document(10, 10,
                             "<defs><linearGradient id='g'><stop offset='0.2' stop-color='#f00'/>"
                             "<stop offset='0.9' stop-color='#00f' stop-opacity='0.5'/></linearGradient></defs>"
                             "<rect width='10' height='10' fill='url(#g)'/>"));
    ASSERT_EQ(svg.getLayers().size(), 1u);
    // The first stop is the fill colour itself and the second hangs on it as an element, so the
    // count of 2 includes the fill.
    const QV_Colour& fill = *svg.getLayers()[0].fill;
    ASSERT_EQ(fill.getNumElements(), 2);
    EXPECT_FLOAT_EQ(fill.getLocation(), 0.2f);
    EXPECT_FALSE(fill.isTemporary());
    EXPECT_FLOAT_EQ(fill.getElement(1)->getLocation(), 0.9f);
    EXPECT_TRUE(fill.getElement(1)->isElement());
    // The stop's opacity of 0.5 is not carried over: the element stays opaque.
    EXPECT_EQ(fill.getElement(1)->getAlpha(), 1.0f);
}

TEST(SvgGraphic, HiddenShapesKeepTheirSlotsAndPaintNothing) {
    QV_View_SVG svg(document(100, 100,
                             "<rect id='left' width='50' height='100' fill='#fff'/>"
                             "<rect id='hidden' x='50' width='50' height='50' fill='#fff' style='display:none'/>"
                             "<rect id='right' x='50' y='50' width='50' height='50' fill='#fff'/>"));
    ASSERT_EQ(svg.getLayers().size(), 3u);
    EXPECT_FALSE(svg.getLayers()[1].visible);
    QV_Colour red(nullptr, "red", 0xFF0000FFu);
    // Slot 5 is 2 * 2 + 1. The hidden layer still holds slots 2 and 3, so colours assigned by
    // number do not move when a shape is hidden.
    svg.setColour(5, &red);  // the third layer's fill
    SoftwareContext c;
    sized(c, 100, 100);
    const QV_Rect rect{0, 0, 100, 100};
    svg.paintInRect(&c, &rect, 0);
    // This pixel lies in the hidden rectangle and stays untouched. The left one keeps the white of
    // the file, and the right one shows that a colour set in a slot replaces the file's paint.
    EXPECT_EQ(c.pixel(75, 25), 0u);
    EXPECT_EQ(c.pixel(25, 25), 0xFFFFFFFFu);
    EXPECT_EQ(c.pixel(75, 75), 0xFF0000FFu);
}

TEST(SvgGraphic, PlacementInTheRectangle) {
    const std::string text = document(200, 100, "<rect width='200' height='100' fill='#fff' stroke='#000' stroke-width='2'/>");
    const struct {
        const char* value;
        float left, top, width, height, strokeWidth;
    } cases[] = {
        {"", 0, 25, 100, 50, 1},
        {"flexRatio", 0, 0, 100, 100, 1},
        {"borderX", 25, 37.5f, 50, 25, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QV_View_SVG svg(text);
        if (*c.value) svg.readProperty(c.value, 0, "1");
        RecordingContext context;
        sized(context, 100, 100);
        // The fill alone shows where the picture lands.
        svg.setColour(0, nullptr);
        const QV_Rect rect{0, 0, 100, 100};
        svg.paintInRect(&context, &rect, 0);
        ASSERT_EQ(context.fills.size(), 1u);
        const SplineSegment& first = context.fills[0].front();
        EXPECT_NEAR(first.start.x, c.left, 1e-4);
        EXPECT_NEAR(first.start.y, c.top, 1e-4);
        float right = 0, bottom = 0;
        // Separators between outlines are not real segments, so their coordinates must not count
        // towards the extent. Starting from 0 works because no expected picture reaches below
        // zero.
        for (const SplineSegment& s : context.fills[0])
            if (!QV_Geometry::isSeparator(s)) right = std::max(right, s.end.x), bottom = std::max(bottom, s.end.y);
        EXPECT_NEAR(right - c.left, c.width, 1e-4);
        EXPECT_NEAR(bottom - c.top, c.height, 1e-4);
        ASSERT_EQ(context.strokeWidths.size(), 1u);
        EXPECT_FLOAT_EQ(context.strokeWidths[0], c.strokeWidth);
    }
}

TEST(SvgGraphic, PaintedPictureMatchesItsReference) {
    // Brings a gradient fill, plain strokes and an even-odd fill into one image. Both squares of
    // the ring run in the same direction, so only the even-odd rule leaves the hole open.
    QV_View_SVG svg(document(64, 64,
                             "<defs><linearGradient id='shine'><stop offset='0' stop-color='#fc3'/>"
                             "<stop offset='1' stop-color='#36c'/></linearGradient></defs>"
                             "<circle id='dial' cx='32' cy='32' r='26' fill='url(#shine)' stroke='#222' stroke-width='3'/>"
                             "<path id='pointer' d='M32,32 L32,10' stroke='#fff' stroke-width='4' fill='none'/>"
                             "<path id='ring' fill-rule='evenodd' fill='#0a0' d='M4,4h16v16h-16z M8,8h8v8h-8z'/>"));
    SoftwareContext c;
    sized(c, 64, 64);
    const QV_Rect rect{0, 0, 64, 64};
    svg.paintInRect(&c, &rect, 0);
    EXPECT_TRUE(GoldenImage::matchesReference(c, "svg", "dial", 1));
}

// Three keyframes of one closed outline (13 points: four cubic segments), 20 units apart.
std::string morphDocument() {
    std::string paths;
    // Only x moves between keyframes. The number and order of points stay the same, so each point
    // has its partner in the next outline.
    for (int shift : {0, 20, 40}) {
        const auto x = [shift](int v) { return std::to_string(v + shift); };
        paths += "<path d='M" + x(0) + ",0 C" + x(3) + ",0 " + x(7) + ",0 " + x(10) + ",0 C" + x(10) + ",3 " + x(10) +
                 ",7 " + x(10) + ",10 C" + x(7) + ",10 " + x(3) + ",10 " + x(0) + ",10 C" + x(0) + ",7 " + x(0) +
                 ",3 " + x(0) + ",0 Z'/>";
    }
    return document(100, 100, "<g id='blob morph' fill='#fff'>" + paths + "</g>");
}

TEST(SvgGraphic, MorphLayersBlendTheirKeyframes) {
    QV_View_SVG svg(morphDocument());
    ASSERT_EQ(svg.getLayers().size(), 1u);
    ASSERT_TRUE(svg.getLayers()[0].isMorph);
    ASSERT_EQ(svg.getLayers()[0].morphPointCount, 13);
    const struct {
        float value, x;
    } cases[] = {{0.75f, 30}, {1.0f, 40}, {0.0f, 0}, {0.25f, 10}, {7.0f, 40}, {-3.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        RecordingContext context;
        sized(context, 100, 100);
        const QV_Rect rect{0, 0, 100, 100};
        svg.paintInRect(&context, &rect, c.value);
        ASSERT_EQ(context.fills.size(), 1u);
        const std::vector<SplineSegment>& drawn = context.fills[0];
        // At least four, since closing the path may add a segment.
        ASSERT_GE(drawn.size(), 4u);
        EXPECT_NEAR(drawn[0].start.x, c.x, 1e-4);
        // The second segment is the right-hand side, so its end shows that the outline is still 10
        // wide after blending.
        EXPECT_NEAR(drawn[1].end.x, c.x + 10, 1e-4);
    }
}

TEST(SvgGraphic, NamedValuesAreNudgedReadAndWritten) {
    QV_View_SVG svg(document(10, 10, "<rect width='10' height='10' fill='#fff'/>"));
    ASSERT_EQ(svg.getNumParameters(), 5);
    // The order is borderX, borderY, shiftX, shiftY, flexRatio. An index past the last gives the
    // name "none", and a search is case-sensitive and gives -1 when nothing matches.
    EXPECT_STREQ(svg.getParameterName(2), "shiftX");
    EXPECT_STREQ(svg.getParameterName(5), "none");
    EXPECT_EQ(svg.findParameter("flexRatio"), 4);
    EXPECT_EQ(svg.findParameter("FlexRatio"), -1);
    const struct {
        const char* start;
        // A nudge counts in hundredths and the result is held to 0..1: 0.5 with 10 gives 0.6,
        // while 0.9 with 30 would be 1.2 and becomes 1.
        float delta, result;
    } cases[] = {{"0.9", 30, 1.0f}, {"0.5", -200, 0.0f}, {"0.5", 10, 0.6f}};
    for (const auto& c : cases) {
        svg.readProperty("shiftX", 0, c.start);
        svg.nudgeParameter(2, c.delta);
        EXPECT_NEAR(svg.getValues()[2], c.result, 1e-6);
    }
    svg.readProperty("borderY", 0, "1.7");  // the script is not limited
    EXPECT_FLOAT_EQ(svg.getValues()[1], 1.7f);
}

TEST(SvgGraphic, FromAFileWithScriptLines) {
    TempFolder folder;
    const std::string path = folder.file("dial.svg");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // graphic reads it.
    std::ofstream(path, std::ios::binary) << document(40, 20, "<rect width='40' height='20' fill='#fff'/>");
    ViewManStandIn host;
    QV_Colour accentColour(&host, "Accent", 0x336699FFu);
    QV_Colour* accent = &accentColour;
    // The colour must be known to the host before the script line below refers to it by name.
    host.addColour(accent);
    QV_View_SVG svg(&host, 3, path);
    EXPECT_STREQ(svg.getName(), "dial.svg");
    EXPECT_EQ(svg.getWidth(), 40.0f);
    EXPECT_EQ(svg.getHeight(), 20.0f);
    svg.readProperty("colour", 1, "Accent");
    // One layer has slots 0 and 1 only. The line for slot 2 has no effect, and the script written
    // later holds no trace of it.
    svg.readProperty("colour", 2, "Accent");  // beyond the slots of one layer
    EXPECT_EQ(svg.getColour(1), accent);
    svg.readProperty("shiftY", 0, "0.5");
    svg.nudgeParameter(3, 1);  // the info display shows the nudged value
    const QV_InfoDisplayRecord* record = host.getInfoDisplayRecord(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->source, &svg);
    EXPECT_STREQ(record->label, "RRParam");
    EXPECT_STREQ(record->valueText, "shiftY: 0.51");
    EXPECT_FALSE(record->active);
    // Replaces the nudged 0.51, so the scripts expected below hold 0.25.
    svg.readProperty("shiftY", 0, "0.25");

    const auto scriptOf = [&svg] {
        char* buffer = nullptr;
        size_t size = 0;
        FILE* file = open_memstream(&buffer, &size);
        svg.writeScriptLines(file);
        // open_memstream sets the buffer and size reliably only on a flush or close, so the stream
        // is closed before they are read. The buffer then belongs to the caller and must be freed.
        std::fclose(file);
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    };
    // The full style writes the named values even when they are zero, but a colour line only for a
    // slot that has been set: slot 1 appears and slot 0 does not.
    const std::string tail =
        "\nGR_PROPERTY graphic='dial.svg' name='colour' id='1' value='Accent'"
        "\nGR_PROPERTY graphic='dial.svg' name='borderX' id='0' value='0.00'"
        "\nGR_PROPERTY graphic='dial.svg' name='borderY' id='0' value='0.00'"
        "\nGR_PROPERTY graphic='dial.svg' name='shiftX' id='0' value='0.00'"
        "\nGR_PROPERTY graphic='dial.svg' name='shiftY' id='0' value='0.25'"
        "\nGR_PROPERTY graphic='dial.svg' name='flexRatio' id='0' value='0.00'";
    EXPECT_EQ(scriptOf(),
              "\n\nGRAPHIC name='dial.svg' path='0' type='scalable vector graphic'"
              "\nGR_PROPERTY graphic='dial.svg' name='width' id='0' value='40.00'"
              "\nGR_PROPERTY graphic='dial.svg' name='height' id='0' value='20.00'"
              "\nGR_PROPERTY graphic='dial.svg' name='scalable' id='0' value='yes'" +
                  tail);
    // The short style leaves out the size lines and the values still at zero, so only the colour
    // and shiftY remain.
    host.setWritingStyle(true);
    EXPECT_EQ(scriptOf(),
              "\n\nGRAPHIC name='dial.svg' path='0' type='scalable vector graphic'"
              "\nGR_PROPERTY graphic='dial.svg' name='colour' id='1' value='Accent'"
              "\nGR_PROPERTY graphic='dial.svg' name='shiftY' id='0' value='0.25'");

    // New text keeps the named values and the slots.
    svg.reloadFromText(document(10, 10, "<rect width='10' height='10' fill='#000'/>"));
    EXPECT_EQ(svg.getWidth(), 10.0f);
    EXPECT_EQ(svg.getColour(1), accent);
    EXPECT_FLOAT_EQ(svg.getValues()[3], 0.25f);
}

TEST(SvgGraphic, ColoursFollowAdjustmentsAndThePaintAlpha) {
    // A middle grey leaves room for the exposure to raise the red value; white would have none.
    QV_View_SVG svg(document(10, 10, "<rect width='10' height='10' fill='#808080'/>"));
    SoftwareContext c;
    sized(c, 10, 10);
    const QV_Rect rect{0, 0, 10, 10};
    svg.paint(&c, &rect, 0, 0, 0, 0, 0.5f);
    // The paint alpha goes into the working colour only. The loaded colour keeps the state of the
    // file, so the later paint without an alpha argument is opaque again.
    EXPECT_FLOAT_EQ(svg.getLayers()[0].fill->getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(svg.getLayers()[0].fillLoaded->getAlpha(), 1.0f);
    svg.readProperty("Exposure", 0, "3");
    svg.reload(false);
    svg.paintInRect(&c, &rect, 0);
    EXPECT_GT(svg.getLayers()[0].fill->getRed(), svg.getLayers()[0].fillLoaded->getRed());
    EXPECT_FLOAT_EQ(svg.getLayers()[0].fill->getAlpha(), 1.0f);
}

TEST(SvgGraphic, BadInputGivesAnEmptyPicture) {
    TempFolder folder;
    // Broken, foreign and empty documents all end the same way: no layers, no colour slots, and a
    // paint call that touches no pixel.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"malformed", "<svg width='10' height='10'><rect width='10' height='10' fill='#fff'"},
        {"not svg", "hello"},
        {"no shapes", document(10, 10, "<g id='empty'/>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QV_View_SVG svg(c.text);
        EXPECT_TRUE(svg.getLayers().empty());
        EXPECT_EQ(svg.getNumColours(), 0);
        SoftwareContext context;
        sized(context, 10, 10);
        const QV_Rect rect{0, 0, 10, 10};
        svg.paintInRect(&context, &rect, 0);
        EXPECT_EQ(context.countNonZero(), 0);
    }
    // A missing file is handled alike, here with no host at all, and the picture has size zero.
    QV_View_SVG missing(nullptr, 0, folder.file("missing.svg"));
    EXPECT_TRUE(missing.getLayers().empty());
    EXPECT_EQ(missing.getWidth(), 0.0f);
    EXPECT_EQ(missing.getHeight(), 0.0f);
}

// Coordinates far outside any picture (found by fuzzing): painted clipped to the target, with no float that
// overflows its conversion to an int on the way.
TEST(SvgGraphic, FarOffCoordinatesPaintClippedToTheTarget) {
    const struct {
        const char* file;
        int x, y;
        uint32_t pixel;
    } cases[] = {
        {"crash-rasteriser-huge-coordinate-to-int", 10, 24, 0xFF0000FFu},  // a triangle 5e9 high
        {"crash-spline-flatten-huge-segment-to-int", 24, 1, 0u},          // a sliver thinner than a pixel row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream file(std::string(VOXARUM_FUZZ_FOUND) + "/svg/" + c.file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // A file that cannot be opened reads as empty text, which would paint nothing and so
        // satisfy the case that expects 0.
        ASSERT_FALSE(text.empty());
        QV_View_SVG svg(text);
        SoftwareContext context;
        sized(context, 48, 48);
        const QV_Rect rect{0, 0, 48, 48};
        svg.paintInRect(&context, &rect, 0);
        EXPECT_EQ(context.pixel(c.x, c.y), c.pixel);
    }
}

TEST(SvgGraphic, CurvesComeBackFromTheGraphic) {
    UnoSpline::Array curve;
    UnoSpline::Point a, b;
    a.XY = {0.0f, 0.0f};
    b.XY = {1.0f, 0.5f};
    // With -1 as the position, points are added in call order, so b is expected back at index 1.
    UnoSpline::addPoint(curve, a, -1);
    UnoSpline::addPoint(curve, b, -1);
    // At size 100 the second point is written as 100,50; dividing by the height of 100 and
    // flipping y gives (1, 0.5) again. Unlike curveFromSVG, this way passes through the layers of
    // the graphic.
    const QV_View_SVG svg(UnoSpline::exportSVG(curve, false, false, 100, 0));
    const UnoSpline::Array back = UnoSpline::fromSVGGraphic(svg);
    ASSERT_EQ(back.validCount(), 2);
    EXPECT_NEAR(back.Points[1].XY.x, 1.0f, 1e-5);
    EXPECT_NEAR(back.Points[1].XY.y, 0.5f, 1e-5);
}

}  // namespace

}  // namespace SvgGraphicTests
