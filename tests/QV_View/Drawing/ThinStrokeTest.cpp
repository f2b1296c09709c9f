#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "QV_View/Drawing/QV_Rasteriser.h"
#include "QV_View/Drawing/QV_ThinStroke.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace {

using StrokePoints = std::vector<vec2>;

constexpr float kStrokeDegrees = 3.14159265f / 180.0f;

struct StrokeCanvas : SoftwareContext {
    explicit StrokeCanvas(uint32_t colour = 0xFFFFFFFFu, int size = 64, float scale = 1.0f) {
        setSize(size, size);
        setScale(scale, float(size), float(size));
        setColour(colour);
    }
    int alpha(int x, int y) { return int(pixel(x, y) >> 24); }
    // Strokes the polyline (view units) with the thin stroker itself, at the context's scale and clip.
    void thin(const StrokePoints& points, float width, bool closed = false) {
        beginFill(nullptr);
        StrokePoints device;
        for (const vec2& p : points) device.push_back(p * getScale());
        QV_ThinStroke::strokePolyline(*rasteriser_, device, closed, width * getScale());
    }
    double totalCoverage() {
        double sum = 0.0;
        for (int y = 0; y < getHeight(); ++y)
            for (int x = 0; x < getWidth(); ++x) sum += alpha(x, y) / 255.0;
        return sum;
    }
    // Between strokes every cell of the coverage masks (and of the sums of a line turning back) is zero and every
    // row's span empty.
    bool maskIsClear() const {
        const QV_RasteriserState& s = *rasteriser_;
        for (uint8_t cell : s.strokeMask)
            if (cell) return false;
        for (size_t r = 0; r + 1 < s.strokeRowSpans.size(); r += 2)
            if (s.strokeRowSpans[r] <= s.strokeRowSpans[r + 1]) return false;
        for (uint8_t cell : s.strokeSumMask)
            if (cell) return false;
        for (size_t r = 0; r + 1 < s.strokeSumRowSpans.size(); r += 2)
            if (s.strokeSumRowSpans[r] <= s.strokeSumRowSpans[r + 1]) return false;
        return true;
    }
    int largestAlpha() {
        int largest = 0;
        for (int y = 0; y < getHeight(); ++y)
            for (int x = 0; x < getWidth(); ++x) largest = std::max(largest, alpha(x, y));
        return largest;
    }
};

}  // namespace

// However it leans, a thin line lays down its width times its length, so it looks equally heavy at every angle.
TEST(ThinStroke, ALongLineCoversItsAreaAtEveryAngle) {
    for (float width : {0.6f, 1.0f, 2.0f, 3.0f}) {
        for (float angle : {0.0f, 10.0f, 30.0f, 45.0f, 60.0f, 90.0f, 135.0f}) {
            StrokeCanvas c;
            const vec2 d{20.0f * std::cos(angle * kStrokeDegrees), 20.0f * std::sin(angle * kStrokeDegrees)};
            c.thin({{32.3f - d.x, 31.8f - d.y}, {32.3f + d.x, 31.8f + d.y}}, width);
            EXPECT_NEAR(c.totalCoverage(), 40.0 * width, 0.02 * 40.0 * width) << width << " at " << angle;
        }
    }
}

// Level and upright strokes cover exactly the rectangle they stand for, whatever their offset and width.
TEST(ThinStroke, LevelAndUprightStrokesMatchTheirRectangle) {
    struct Case {
        float across;  // the line's middle across it
        float width;
    };
    const Case cases[] = {{10.5f, 1.0f}, {10.0f, 1.0f}, {10.3f, 1.6f}, {10.25f, 0.5f}, {10.1f, 3.0f}, {10.5f, 2.0f}};
    for (const Case& k : cases) {
        for (bool upright : {false, true}) {
            StrokeCanvas stroked, filled;
            const float h = k.width * 0.5f;
            if (upright) {
                stroked.thin({{k.across, 4.3f}, {k.across, 40.0f}}, k.width);
                filled.fillRect({k.across - h, 4.3f, k.width, 35.7f});
            } else {
                stroked.thin({{4.3f, k.across}, {40.0f, k.across}}, k.width);
                filled.fillRect({4.3f, k.across - h, 35.7f, k.width});
            }
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    ASSERT_LE(std::abs(stroked.alpha(x, y) - filled.alpha(x, y)), 1)
                        << k.across << " " << k.width << (upright ? " upright " : " level ") << x << "," << y;
        }
    }
}

// A translucent polyline blends each pixel once: its joints are neither darker (blended twice) than a segment's
// middle nor lighter (a gap) than the middles of the segments meeting there.
TEST(ThinStroke, JointsBlendOnceWithoutGaps) {
    // Points on pixel centres, each segment's middle too; the first segment is level.
    const StrokePoints polylines[] = {
        {{4.5f, 30.5f}, {20.5f, 30.5f}, {36.5f, 36.5f}, {52.5f, 36.5f}},  // about 20 degrees each way
        {{4.5f, 20.5f}, {20.5f, 20.5f}, {28.5f, 34.5f}, {44.5f, 34.5f}},  // 60
        {{10.5f, 10.5f}, {40.5f, 10.5f}, {40.5f, 40.5f}, {10.5f, 40.5f}},  // right angles
        {{4.5f, 20.5f}, {40.5f, 20.5f}, {10.5f, 32.5f}},                  // about 160
    };
    for (float width : {1.0f, 2.0f, 3.0f}) {
        for (const StrokePoints& points : polylines) {
            StrokeCanvas c(0xFFFFFF80u);
            c.thin(points, width);
            auto at = [&](vec2 p) { return c.alpha(int(p.x), int(p.y)); };
            const int full = at((points[0] + points[1]) * 0.5f);
            EXPECT_NEAR(full, 128, 1);
            EXPECT_LE(c.largestAlpha(), full) << width << " turning at " << points[1].x;
            for (size_t i = 1; i + 1 < points.size(); ++i) {
                const int before = at((points[i - 1] + points[i]) * 0.5f), after = at((points[i] + points[i + 1]) * 0.5f);
                EXPECT_GE(at(points[i]), std::min(before, after) - 1) << width << " joint " << i << " at " << points[1].x;
            }
        }
    }
}

// A stroke drawn through a clip leaves everything outside it alone and gives the pixels inside exactly what the
// unclipped stroke gives them, so that a picture drawn tile by tile has no seams.
TEST(ThinStroke, ClippedStrokesMatchTheWholeInsideTheClip) {
    struct Case {
        float scale;
        QV_Rect clip;
    };
    const Case cases[] = {{1.0f, {0, 0, 16, 16}},   {1.0f, {10, 7, 13, 21}}, {1.0f, {31, 0, 1, 64}},
                          {2.0f, {5.5f, 3, 9, 8}},  {2.0f, {0, 16, 32, 0.5f}}, {1.5f, {20.2f, 11.7f, 6.3f, 9.1f}}};
    StrokePoints wave;
    for (int k = 0; k <= 200; ++k) wave.push_back({2.0f + 0.29f * float(k), 20.0f + 14.0f * std::sin(float(k) * 0.11f)});
    for (const Case& k : cases) {
        for (float width : {0.7f, 1.5f}) {
            StrokeCanvas whole(0xFFC08040u, 64, k.scale), clipped(0xFFC08040u, 64, k.scale);
            whole.thin(wave, width);
            clipped.setClipRect(k.clip);
            clipped.thin(wave, width);
            const int x0 = int(k.clip.x * k.scale), y0 = int(k.clip.y * k.scale);
            const int x1 = int(std::ceil((k.clip.x + k.clip.w) * k.scale));
            const int y1 = int(std::ceil((k.clip.y + k.clip.h) * k.scale));
            int inside = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
                    inside += in && whole.pixel(x, y) != 0;
                    ASSERT_EQ(clipped.pixel(x, y), in ? whole.pixel(x, y) : 0u)
                        << k.scale << " " << width << " at " << x << "," << y;
                }
            EXPECT_GT(inside, 0) << "the clip crosses the stroke";
        }
    }
}

// Strokes drawn one after another through clips of different sizes leave nothing behind for the next: each one
// gives exactly the pixels it gives in a context of its own, including one that reaches the canvas's last row
// and column.
TEST(ThinStroke, EachStrokeStartsFromAClearMask) {
    struct Case {
        QV_Rect clip;
        StrokePoints points;
        float width;
    };
    auto wave = [](float x0, float x1, float y, float height) {
        StrokePoints points;
        for (int k = 0; k <= 40; ++k)
            points.push_back({x0 + (x1 - x0) * float(k) / 40.0f, y + height * std::sin(float(k) * 0.4f)});
        return points;
    };
    const Case cases[] = {
        {{0, 0, 64, 64}, wave(2.0f, 62.0f, 8.0f, 4.0f), 1.5f},
        {{10, 18, 30, 10}, wave(-5.0f, 70.0f, 23.0f, 3.0f), 2.5f},
        {{0, 0, 64, 64}, wave(1.0f, 30.0f, 56.0f, 3.0f), 0.8f},
        {{33, 44, 31, 20}, {{30.0f, 45.0f}, {50.0f, 52.0f}, {70.0f, 70.0f}}, 3.0f},
        {{5, 30, 24, 12}, wave(0.0f, 40.0f, 36.0f, 3.0f), 2.0f},
    };
    StrokeCanvas shared(0xFF3060C0u);
    std::vector<uint32_t> expected(64 * 64, 0u);
    for (const Case& k : cases) {
        shared.replaceClipRect(k.clip);
        shared.thin(k.points, k.width);
        StrokeCanvas alone(0xFF3060C0u);
        alone.setClipRect(k.clip);
        alone.thin(k.points, k.width);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                if (alone.pixel(x, y) != 0) expected[size_t(y * 64 + x)] = alone.pixel(x, y);
            }
    }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(shared.pixel(x, y), expected[size_t(y * 64 + x)]) << x << "," << y;
}

// Through the context: a line running off towards infinity still draws its visible part, and a scribble dense
// enough to cover a band covers it solidly, as its outline would.
TEST(ThinStroke, ContextStrokesKeepFarPointsAndDenseScribbles) {
    for (float far : {1e8f, INFINITY}) {
        StrokeCanvas c;
        StrokePoints line;
        for (int k = 0; k < 10; ++k) line.push_back({5.0f + 6.0f * float(k), 20.5f});
        line[5].y = far;
        c.strokePath(line.data(), int(line.size()), false, 1.0f);
        for (int x = 6; x < 30; x += 4) EXPECT_GE(c.alpha(x, 20), 250) << far << " at " << x;
        if (std::isfinite(far)) {
            EXPECT_GE(c.alpha(31, 40), 1) << "the line towards the far point";
        }
    }
    StrokeCanvas c;
    StrokePoints scribble;
    for (int k = 0; k <= 160; ++k) scribble.push_back({10.0f + 0.25f * float(k), k % 2 ? 20.0f : 30.0f});
    c.strokePath(scribble.data(), int(scribble.size()), false, 1.0f);
    for (int y = 22; y < 28; ++y)
        for (int x = 15; x < 45; ++x) ASSERT_GE(c.alpha(x, y), 250) << x << "," << y;
}

// A closed trace through the context has no seam: whichever of its points it starts from, it gives the same
// pixels, and a translucent one blends each pixel once there as at its other joints.
TEST(ThinStroke, ClosedPolylinesHaveNoSeamWhereTheyStart) {
    StrokePoints octagon;
    for (int k = 0; k < 8; ++k) {
        const float angle = (float(k) * 45.0f + 10.0f) * kStrokeDegrees;
        octagon.push_back({32.2f + 20.0f * std::cos(angle), 31.7f + 20.0f * std::sin(angle)});
    }
    StrokePoints star;  // joints turning every way, some sharply
    for (int k = 0; k < 10; ++k) {
        const float angle = float(k) * 36.0f * kStrokeDegrees, radius = k % 2 ? 12.0f : 24.0f;
        star.push_back({31.6f + radius * std::cos(angle), 32.3f + radius * std::sin(angle)});
    }
    for (const StrokePoints* shape : {&octagon, &star}) {
        for (float width : {1.0f, 2.5f}) {
            StrokeCanvas first(0xFFFFFF80u);
            first.strokeTrace(shape->data(), int(shape->size()), true, width);
            for (size_t start : {size_t(1), size_t(2), size_t(5)}) {
                StrokePoints turned(shape->begin() + ptrdiff_t(start), shape->end());
                turned.insert(turned.end(), shape->begin(), shape->begin() + ptrdiff_t(start));
                StrokeCanvas other(0xFFFFFF80u);
                other.strokeTrace(turned.data(), int(turned.size()), true, width);
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x)
                        ASSERT_LE(std::abs(first.alpha(x, y) - other.alpha(x, y)), 2)
                            << width << " from point " << start << " at " << x << "," << y;
            }
            EXPECT_LE(first.largestAlpha(), 129) << width;
        }
    }
}

// Lines drawn together keep each pixel's larger coverage: apart they look as drawn one by one (upright and level
// ones exactly, slanted ones as heavy), and where a translucent batch crosses itself it is blended once.
TEST(ThinStroke, LinesDrawnTogetherMatchThemOneByOne) {
    const StrokePoints straight = {{4.5f, 4.0f},   {4.5f, 60.0f},  {8.0f, 10.5f},  {30.0f, 10.5f},
                                   {20.3f, 50.2f}, {20.3f, 20.7f}, {56.2f, 40.1f}, {33.0f, 40.1f}};
    const StrokePoints slanted = {{12.2f, 20.3f}, {40.7f, 50.1f}, {50.0f, 6.0f}, {58.0f, 30.0f},
                                  {40.0f, 8.0f},  {40.0f, 8.05f}};
    for (float width : {1.0f, 2.0f}) {
        for (const StrokePoints* ends : {&straight, &slanted}) {
            StrokeCanvas together, apart;
            together.drawLines(ends->data(), int(ends->size()), width);
            for (size_t k = 0; k + 1 < ends->size(); k += 2) apart.drawLine((*ends)[k], (*ends)[k + 1], width);
            EXPECT_NEAR(together.totalCoverage(), apart.totalCoverage(), 0.01 * apart.totalCoverage()) << width;
            if (ends != &straight) continue;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    ASSERT_LE(std::abs(together.alpha(x, y) - apart.alpha(x, y)), 1) << width << " at " << x << "," << y;
        }
    }
    StrokeCanvas tiny;
    tiny.drawLines(&slanted[4], 2, 1.0f);
    EXPECT_EQ(tiny.largestAlpha(), 0) << "a line shorter than the shortest drawLine draws is left out";
    // A cross and a bar upon a bar: each pixel at most the colour's own alpha.
    const StrokePoints crossing = {{10.5f, 32.5f}, {54.5f, 32.5f}, {32.5f, 10.5f}, {32.5f, 54.5f},
                                   {20.5f, 40.5f}, {40.5f, 40.5f}, {30.5f, 40.5f}, {50.5f, 40.5f}};
    StrokeCanvas c(0xFFFFFF80u);
    c.drawLines(crossing.data(), int(crossing.size()), 1.0f);
    EXPECT_NEAR(c.alpha(32, 32), 128, 1);
    EXPECT_NEAR(c.alpha(35, 40), 128, 1);
    EXPECT_LE(c.largestAlpha(), 129);
}

// Upright bars side by side, the way a bar graph packs them, share their rows: drawn in one stroke each pixel keeps
// exactly the largest coverage any one bar gives it, whether the bars start and end on the same rows or not, are
// clipped or not, and whatever order they come in.
TEST(ThinStroke, UprightBarsSideBySideKeepEachPixelsLargestCoverage) {
    struct Case {
        QV_Rect clip;
        float width;
        bool reversed;  // bars from right to left
    };
    const Case cases[] = {
        {{0, 0, 64, 64}, 1.0f, false},
        {{0, 0, 64, 64}, 2.0f, false},
        {{0, 0, 64, 64}, 2.0f, true},
        {{7, 12, 40, 30}, 1.5f, false},
    };
    // Tops along a wave; most bars run past the bottom edge, every third ends inside at its own row.
    std::vector<StrokePoints> bars;
    for (int k = 0; k < 90; ++k) {
        const float x = 4.25f + 0.5f * float(k) + (k % 4 == 3 ? 0.1f : 0.0f);
        const float top = 30.0f + 20.0f * std::sin(float(k) * 0.21f);
        const float bottom = k % 3 == 0 ? 44.3f + float(k % 7) : 66.0f;
        bars.push_back({{x, bottom}, {x, top}});
    }
    for (const Case& c : cases) {
        StrokePoints together;
        std::vector<uint8_t> largest(64 * 64, 0);
        for (size_t i = 0; i < bars.size(); ++i) {
            const StrokePoints& bar = bars[c.reversed ? bars.size() - 1 - i : i];
            together.insert(together.end(), bar.begin(), bar.end());
            together.push_back(QV_Geometry::kSeparator);
            StrokeCanvas alone;
            alone.setClipRect(c.clip);
            alone.thin(bar, c.width);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    largest[size_t(y * 64 + x)] = std::max(largest[size_t(y * 64 + x)], uint8_t(alone.alpha(x, y)));
        }
        StrokeCanvas drawn;
        drawn.setClipRect(c.clip);
        drawn.thin(together, c.width);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(drawn.alpha(x, y), int(largest[size_t(y * 64 + x)]))
                    << c.width << (c.reversed ? " reversed" : "") << " at " << x << "," << y;
    }
}

// Where a line turns back on itself its pieces lie side by side, and a pixel half covered by each is covered
// whole, as by the outline fill, rather than at the larger half.
TEST(ThinStroke, PiecesOfALineTurningBackAddUp) {
    struct Case {
        StrokePoints points;
        vec2 between;  // a pixel both pieces cover in part
    };
    const Case cases[] = {
        {{{4.0f, 10.0f}, {40.0f, 10.0f}, {4.0f, 11.0f}}, {20.0f, 10.0f}},
        {{{4.0f, 40.0f}, {40.0f, 44.0f}, {4.0f, 41.0f}}, {20.0f, 42.0f}},
        {{{20.0f, 4.0f}, {20.0f, 50.0f}, {21.0f, 6.0f}}, {20.0f, 30.0f}},
    };
    for (const Case& k : cases) {
        StrokeCanvas thin, outline;
        thin.thin(k.points, 1.0f);
        outline.strokePath(k.points.data(), int(k.points.size()), false, 1.0f);  // too few points for the walk
        const int x = int(k.between.x), y = int(k.between.y);
        EXPECT_GE(thin.alpha(x, y), 250) << k.between.x << "," << k.between.y;
        EXPECT_NEAR(thin.alpha(x, y), outline.alpha(x, y), 6) << k.between.x << "," << k.between.y;
        EXPECT_NEAR(thin.totalCoverage(), outline.totalCoverage(), 0.05 * outline.totalCoverage()) << k.between.x;
    }
}

// Steep lines have their rows worked several at a time and level ones one row at a time. A line and its mirror image
// across the diagonal go through the two walks and must give mirrored pixels (to a rounding step), whatever the
// clip (a right edge cutting rows short, rows running past the bottom), and leave the mask clear for the next.
TEST(ThinStroke, SteepLinesMatchTheirMirroredLevelOnes) {
    struct Case {
        StrokePoints points;
        float width;
        float scale;
        QV_Rect clip;  // mirrored with the line
    };
    auto zigzag = [](float x, float y0, float y1, float step, int teeth) {
        StrokePoints points;
        for (int k = 0; k <= teeth; ++k) points.push_back({x + step * float(k), k % 2 ? y1 : y0});
        return points;
    };
    StrokePoints wave;
    for (int k = 0; k <= 120; ++k) wave.push_back({3.0f + 0.45f * float(k), 32.0f + 27.0f * std::sin(float(k) * 0.5f)});
    const QV_Rect whole{0, 0, 64, 64};
    const Case cases[] = {
        {{{20.3f, 2.2f}, {23.1f, 60.7f}}, 1.0f, 1.0f, whole},
        {{{40.0f, 61.0f}, {33.4f, 3.0f}}, 3.0f, 1.0f, whole},
        {{{10.5f, 5.0f}, {30.5f, 25.0f}}, 1.5f, 1.0f, whole},
        {{{60.0f, 4.0f}, {63.6f, 58.0f}, {61.0f, 63.9f}}, 2.0f, 1.0f, whole},
        {{{29.0f, 3.0f}, {34.0f, 40.0f}, {36.0f, 2.0f}}, 2.0f, 1.0f, {10, 10, 22.5f, 40}},
        {zigzag(4.0f, 3.0f, 60.0f, 1.7f, 30), 1.2f, 1.0f, whole},
        {zigzag(6.0f, 50.0f, 1.0f, 2.9f, 16), 0.7f, 1.5f, {3.3f, 2.1f, 25.0f, 30.0f}},
        {wave, 0.8f, 1.0f, {7.3f, 0, 40, 61.2f}},
        {wave, 1.6f, 2.0f, {0, 5.5f, 31.2f, 20.0f}},
    };
    for (const Case& k : cases) {
        StrokeCanvas steep(0xFFFFFFFFu, 64, k.scale), level(0xFFFFFFFFu, 64, k.scale);
        steep.setClipRect(k.clip);
        level.setClipRect({k.clip.y, k.clip.x, k.clip.h, k.clip.w});
        StrokePoints mirrored;
        for (const vec2& p : k.points) mirrored.push_back({p.y, p.x});
        steep.thin(k.points, k.width);
        level.thin(mirrored, k.width);
        int covered = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                covered += steep.alpha(x, y) != 0;
                ASSERT_LE(std::abs(steep.alpha(x, y) - level.alpha(y, x)), 1)
                    << k.points.size() << " points at " << k.width << " at " << x << "," << y;
            }
        EXPECT_GT(covered, 20) << k.points.size() << " points at " << k.width;
        for (StrokeCanvas* c : {&steep, &level}) {
            EXPECT_TRUE(c->maskIsClear()) << k.points.size() << " points at " << k.width;
        }
    }
}

// An opaque stroke over a picture gives the same pixels drawn whole as drawn tile by tile through clips narrower
// than the widest blends, whether its rows are covered in part or whole for long stretches.
TEST(ThinStroke, OpaqueStrokesOverAPictureMatchThemTileByTile) {
    StrokePoints wave;
    for (int k = 0; k <= 120; ++k) wave.push_back({2.0f + 0.5f * float(k), 30.0f + 12.0f * std::sin(float(k) * 0.3f)});
    const StrokePoints level = {{1.3f, 20.4f}, {62.6f, 20.4f}, {62.6f, 44.0f}, {1.5f, 45.7f}, {1.5f, 60.0f},
                                {40.0f, 61.0f}, {50.0f, 3.0f},  {60.0f, 62.0f}};
    auto picture = [](StrokeCanvas& c) {
        uint8_t* pixels = c.getPixels();
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = pixels + (size_t(y) * size_t(c.getRowLength()) + size_t(x)) * 4;
                const uint8_t alpha = uint8_t(128 + (x * 7 + y * 13) % 128);
                for (int k = 0; k < 3; ++k) p[k] = uint8_t((x * (k + 3) + y * (5 - k) * 11) % (alpha + 1));
                p[3] = alpha;
            }
    };
    const StrokePoints* lines[] = {&wave, &level};
    for (const StrokePoints* points : lines) {
        for (float width : {1.0f, 3.0f}) {
            StrokeCanvas whole(0x3080C0FFu), tiled(0x3080C0FFu);
            picture(whole);
            picture(tiled);
            whole.thin(*points, width);
            for (float x = 0.0f; x < 64.0f; x += 12.0f) {
                tiled.replaceClipRect({x, 0, 12, 64});
                tiled.thin(*points, width);
            }
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    ASSERT_EQ(whole.pixel(x, y), tiled.pixel(x, y)) << points->size() << " points at " << width << " at "
                                                                    << x << "," << y;
        }
    }
}
