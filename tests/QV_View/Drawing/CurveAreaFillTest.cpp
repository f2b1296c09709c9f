#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/QV_View/Drawing/SoftwareContext.h"

// Named, so that nothing here meets the names of other files of a unity batch.
namespace CurveAreaFillTests {

namespace {

using CurvePoints = std::vector<vec2>;

struct CurveCanvas : SoftwareContext {
    CurveCanvas(uint32_t background, uint32_t colour, float scale) {
        setSize(int(96.0f * scale), int(80.0f * scale));
        setScale(scale, 96.0f * scale, 80.0f * scale);
        setColour(background);
        fillRect({0.0f, 0.0f, 96.0f, 80.0f});
        setColour(colour);
    }
};

// The largest difference of any byte between two canvases, at all pixels and at those away from the reference's
// edges (where it and its eight neighbours are one colour, inside or outside).
struct Difference {
    int largest = 0;
    int awayFromEdges = 0;
};

Difference compare(CurveCanvas& actual, CurveCanvas& reference) {
    Difference d;
    const int w = reference.getPixelWidth(), h = reference.getPixelHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = actual.pixel(x, y), q = reference.pixel(x, y);
            int worst = 0;
            for (int k = 0; k < 4; ++k)
                worst = std::max(worst, std::abs(int((p >> (8 * k)) & 255u) - int((q >> (8 * k)) & 255u)));
            if (worst == 0) continue;
            d.largest = std::max(d.largest, worst);
            bool plain = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = std::clamp(x + dx, 0, w - 1), ny = std::clamp(y + dy, 0, h - 1);
                    plain = plain && reference.pixel(nx, ny) == q;
                }
            if (plain) d.awayFromEdges = std::max(d.awayFromEdges, worst);
        }
    return d;
}

CurvePoints sampled(float left, float right, int count, float (*y)(float)) {
    CurvePoints points;
    for (int k = 0; k < count; ++k) {
        const float x = left + (right - left) * float(k) / float(count - 1);
        points.push_back({x, y(x)});
    }
    return points;
}

}  // namespace

// The column fill stands in for the polygon fill of a curve over its chord: every pixel as the rasteriser shades it,
// up to two steps of rounding at edge pixels, over an opaque and a see-through background, at both scales, for
// steep and flat curves, curves crossing their chord, ends between pixels, curves leaving the clip and see-through
// colours.
TEST(CurveAreaFill, MatchesThePolygonFillOfTheCurveAndItsChord) {
    struct Case {
        const char* what;
        CurvePoints points;
    };
    const Case cases[] = {
        {"slow wave", sampled(2.3f, 93.6f, 200, [](float x) { return 40.0f + 20.0f * std::sin(x * 0.07f); })},
        {"steep wave", sampled(0.0f, 96.0f, 400, [](float x) { return 40.0f + 30.0f * std::sin(x * 0.9f); })},
        {"crossing its chord", sampled(5.5f, 90.25f, 120, [](float x) { return 40.0f + 25.0f * std::sin(x * 0.07f); })},
        {"rising chord", sampled(1.7f, 94.2f, 60, [](float x) { return 70.0f - 0.6f * x + 3.0f * std::sin(x); })},
        {"beyond the clip", sampled(-20.0f, 120.0f, 300, [](float x) { return 40.0f + 60.0f * std::sin(x * 0.05f); })},
        {"level steps", {{3.0f, 60.0f}, {20.0f, 60.0f}, {20.0f, 20.5f}, {50.2f, 20.5f}, {50.2f, 70.0f}, {80.0f, 70.0f},
                         {90.5f, 30.0f}}},
        {"a triangle", {{10.0f, 70.0f}, {40.5f, 8.25f}, {80.0f, 70.0f}}},
        {"dense points", sampled(30.0f, 31.5f, 50, [](float x) { return 40.0f + 20.0f * std::sin(x * 40.0f); })},
    };
    for (const Case& c : cases) {
        for (float scale : {1.0f, 2.0f}) {
            for (uint32_t background : {0x00000000u, 0x203040FFu}) {
                for (uint32_t colour : {0xE0A040FFu, 0x40C0E080u}) {
                    CurveCanvas columns(background, colour, scale), polygon(background, colour, scale);
                    columns.fillCurveArea(c.points.data(), int(c.points.size()));
                    polygon.fillPath(c.points.data(), int(c.points.size()));
                    const Difference d = compare(columns, polygon);
                    const std::string where = std::string(c.what) + " @" + std::to_string(int(scale)) + "x";
                    EXPECT_LE(d.largest, 2) << where;
                    // Inside, the polygon fill's summed areas may fall a hair short of 1 where the columns' are 1.
                    EXPECT_LE(d.awayFromEdges, 1) << where;
                    EXPECT_GT(polygon.countNonZero(), 0) << where;
                }
            }
        }
    }
}

// Shapes that are not a curve over its chord (x turning back, several sub-paths) are left to the polygon fill, pixel
// for pixel; a curve with no width draws nothing.
TEST(CurveAreaFill, OtherShapesAreFilledAsPolygons) {
    const CurvePoints loop{{10.0f, 10.0f}, {60.0f, 20.0f}, {40.0f, 60.0f}, {70.0f, 70.0f}, {20.0f, 50.0f}};
    const CurvePoints twoParts{{10.0f, 10.0f}, {30.0f, 30.0f}, {50.0f, 10.0f}, {-10000.0f, -10000.0f},
                               {60.0f, 60.0f}, {70.0f, 75.0f}, {80.0f, 60.0f}};
    for (const CurvePoints* points : {&loop, &twoParts}) {
        CurveCanvas columns(0x000000FFu, 0xFFFFFFFFu, 1.0f), polygon(0x000000FFu, 0xFFFFFFFFu, 1.0f);
        columns.fillCurveArea(points->data(), int(points->size()));
        polygon.fillPath(points->data(), int(points->size()));
        EXPECT_EQ(compare(columns, polygon).largest, 0);
        EXPECT_GT(columns.countPixels(0xFFFFFFFFu), 100);
    }
    CurveCanvas upright(0x00000000u, 0xFFFFFFFFu, 1.0f);
    const CurvePoints line{{30.0f, 10.0f}, {30.0f, 40.0f}, {30.0f, 70.0f}};
    upright.fillCurveArea(line.data(), int(line.size()));
    EXPECT_EQ(upright.countNonZero(), 0);
}

}  // namespace CurveAreaFillTests
