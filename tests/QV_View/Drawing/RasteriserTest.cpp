/*
 * Checks the exact pixels that filled rectangles, polygons and gradients leave: edge coverage,
 * winding, clipping, scaling, blending and degenerate input. Tests draw on a fresh Canvas, which
 * must start out all zero, and read the bytes back through pixel() and the counting helpers. Most
 * expected values are exact, so even a change of rounding in the rasteriser fails here.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"

namespace RasteriserTests {

namespace {

using Points = std::vector<vec2>;

// Colours are written 0xRRGGBBAA but pixel() returns 0xAABBGGRR; white reads the same both ways,
// so one constant serves both.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The square's corners clockwise on screen (y down) or the other way round.
void appendSquare(Points& points, float x, float y, float size, bool reversed) {
    Points corners{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    if (reversed) corners = {corners[3], corners[2], corners[1], corners[0]};
    // The separator goes between squares only, so a list neither starts nor ends with one.
    if (!points.empty()) points.push_back(QV_Geometry::kSeparator);
    points.insert(points.end(), corners.begin(), corners.end());
}

struct Canvas : SoftwareContext {
    explicit Canvas(int size = 32) {
        setSize(size, size);
        setColour(kWhite);
    }
};

}  // namespace

TEST(Rasteriser, IntegerSquareFillsExactlyItsPixels) {
    Canvas c;
    c.fillRect({4, 4, 10, 10});
    EXPECT_EQ(c.countPixels(kWhite), 100);
    EXPECT_EQ(c.countNonZero(), 100);
    EXPECT_EQ(c.getFilledPixelCount(), 100);
    EXPECT_EQ(c.pixel(4, 4), kWhite);
    EXPECT_EQ(c.pixel(3, 4), 0u);
    // Right and bottom edges are exclusive: 4 + 10 = 14 is the first empty column.
    EXPECT_EQ(c.pixel(14, 13), 0u);
    c.fillRect({20, 20, 2, 2});
    // The count adds up over fills, 100 + 4, until it is reset.
    EXPECT_EQ(c.getFilledPixelCount(), 104);
    c.resetFilledPixelCount();
    EXPECT_EQ(c.getFilledPixelCount(), 0);
}

TEST(Rasteriser, HalfPixelShiftGivesHalfCoverageBorders) {
    Canvas c;
    c.fillRect({4.5f, 4.5f, 10, 10});
    EXPECT_EQ(c.pixel(8, 8), kWhite);
    EXPECT_EQ(c.pixel(4, 8), 0x7F7F7F7Fu);   // half covered: m = 127
    EXPECT_EQ(c.pixel(8, 14), 0x7F7F7F7Fu);
    EXPECT_EQ(c.pixel(4, 4), 0x3F3F3F3Fu);   // a quarter: m = 63
    // From 4.5 to 14.5 the square touches columns 4 to 14, so 11 x 11 pixels get some coverage.
    EXPECT_EQ(c.countNonZero(), 121);
}

TEST(Rasteriser, WindingOfOverlapsHolesAndFrames) {
    struct Case {
        const char* what;
        Points points;
        uint32_t overlap;  // pixel (9, 9)
        uint32_t outside;  // pixel (3, 3), in the first square only
    };
    Points same, opposite, frame;
    appendSquare(same, 2, 2, 10, false);
    appendSquare(same, 6, 6, 10, false);
    appendSquare(opposite, 2, 2, 10, false);
    appendSquare(opposite, 6, 6, 10, true);
    appendSquare(frame, 2, 2, 14, false);
    appendSquare(frame, 6, 6, 6, true);
    const Case cases[] = {
        {"same direction saturates", same, kWhite, kWhite},
        {"opposite direction cuts a hole", opposite, 0u, kWhite},
        {"inner reversed square makes a frame", frame, 0u, kWhite},
    };
    for (const Case& k : cases) {
        Canvas c;
        // fillPath takes a non-const vector and the cases are const, so it gets a copy.
        Points path = k.points;
        c.fillPath(path);
        EXPECT_EQ(c.pixel(9, 9), k.overlap) << k.what;
        EXPECT_EQ(c.pixel(3, 3), k.outside) << k.what;
    }
    Canvas framed;
    framed.fillPath(frame);
    EXPECT_EQ(framed.countPixels(kWhite), 14 * 14 - 6 * 6);
}

TEST(Rasteriser, PolygonLeftOfTheClipFillsItsVisiblePart) {
    Canvas c;
    c.setClipRect({5, 0, 20, 20});
    // The shape spans x -20 to 15 and y 2 to 12; clipped at x 5, it keeps columns 5 to 14 in ten
    // rows.
    Points triangle{{-20, 2}, {15, 2}, {15, 12}, {-20, 12}};
    c.fillPath(triangle);
    EXPECT_EQ(c.pixel(5, 5), kWhite);
    EXPECT_EQ(c.pixel(14, 11), kWhite);
    EXPECT_EQ(c.pixel(4, 5), 0u);
    EXPECT_EQ(c.countNonZero(), 10 * 10);
}

TEST(Rasteriser, OriginAndScaleMapToDevicePixels) {
    Canvas c;
    c.setScale(2, 32, 32);
    c.setOrigin(1, 1);
    // The origin is scaled too: (1 + 0) * 2 = 2 is the first device pixel, and the side is 3 * 2 =
    // 6, hence 36 pixels.
    c.fillRect({0, 0, 3, 3});
    EXPECT_EQ(c.countPixels(kWhite), 36);
    EXPECT_EQ(c.pixel(2, 2), kWhite);
    EXPECT_EQ(c.pixel(1, 2), 0u);
}

TEST(Rasteriser, VerticalGradientHasOneColourPerRow) {
    ViewManStandIn host;
    QV_Colour gradient(&host, "GRADIENT");
    gradient.setRGBA(1.0f, 0.0f, 0.0f, 1.0f);
    auto* blue = new QV_Colour(nullptr, "element", 0x0000FFFFu);
    blue->setLocation(1.0f);
    blue->setElement(true);
    gradient.add(blue);
    Canvas c;
    c.setColour(&gradient);
    c.fillRect({2, 4, 16, 20});
    EXPECT_EQ(c.pixel(2, 4), 0xFF0000FFu);
    // The fill covers rows 4 to 23; the last needs to be only nearly blue, within 15 steps in the
    // blue and red bytes.
    const uint32_t lastRow = c.pixel(2, 23);
    EXPECT_GE((lastRow >> 16) & 0xFF, 0xF0u);
    EXPECT_LE(lastRow & 0xFF, 0x0Fu);
    for (int y = 4; y < 24; ++y)
        for (int x = 3; x < 18; ++x) ASSERT_EQ(c.pixel(x, y), c.pixel(2, y)) << x << "," << y;
}

TEST(Rasteriser, DegenerateListsDrawNothing) {
    Canvas c;
    Points two{{1, 1}, {10, 10}};
    c.fillPath(two);
    Points collapsed{{5, 5}, {5.001f, 5}, {5, 5.001f}, {5.001f, 5.001f}};
    c.fillPath(collapsed);
    Points outside{{40, 40}, {50, 40}, {50, 50}};
    c.fillPath(outside);
    EXPECT_EQ(c.countNonZero(), 0);
    EXPECT_EQ(c.getFilledPixelCount(), 0);
}

TEST(Rasteriser, TranslucentColourBlendsSourceOver) {
    Canvas c;
    c.setColour(0xFF000080u);
    c.fillRect({0, 0, 4, 4});
    EXPECT_EQ(c.pixel(1, 1), 0x80000080u);
    c.setColour(0x0000FF80u);
    c.fillRect({0, 0, 4, 4});
    // Blue at alpha 128 over the premultiplied red keeps every byte at or below alpha.
    const uint32_t p = c.pixel(1, 1);
    // Source over gives 128 + 128 * 127 / 255, about 191.7, which is cut to 191 = 0xBF.
    EXPECT_EQ(p >> 24, 0xBFu);
    EXPECT_LE(p & 0xFF, p >> 24);
    EXPECT_LE((p >> 16) & 0xFF, p >> 24);
}

TEST(Rasteriser, LongPolygonsUseWideIndices) {
    Canvas c(64);
    Points ring;
    // More points than a signed 16-bit index can number (32767).
    const int count = 40000;
    for (int i = 0; i < count; ++i) {
        const float a = float(i) * 6.2831853f / float(count);
        ring.push_back({32 + 30 * std::sin(a), 32 - 30 * std::cos(a)});
    }
    // Neighbouring points lie only about 0.005 pixels apart, so a zero tolerance is set to keep
    // simplification from thinning the ring.
    c.setSimplifyTolerance(0);
    c.fillPath(ring);
    EXPECT_EQ(c.pixel(32, 32), kWhite);
    EXPECT_EQ(c.pixel(1, 1), 0u);
}

}  // namespace RasteriserTests
