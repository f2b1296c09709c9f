// Cable geometry, the stored cable texts and the cable painters, without an editor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "QV_View/Controls/Cables/QV_WireFormats.h"
#include "QV_View/Controls/Cables/QV_WireGeometry.h"
#include "QV_View/Controls/Cables/QV_WirePaint.h"
#include "QV_View/Controls/Cables/QV_WireStyle.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace WireGeometryTests {

using V = vecT<float>;

// The expected counts fit one point for each 10 units of straight distance, held between 16 and
// 64: 300 gives 30 and 500 gives 50, while 100 is raised from 10 to 16 and 1000 is cut from 100 to
// 64.
TEST(WireGeometry, PointCountFollowsTheDistance) {
    const struct {
        V a, b;
        int points;
    } cases[] = {{{0, 0}, {100, 0}, 16}, {{0, 0}, {1000, 0}, 64}, {{0, 0}, {30, 40}, 16}, {{0, 0}, {0, 300}, 30},
                 {{5, 5}, {405, 305}, 50}};
    for (const auto& c : cases) {
        V out[QV_WireGeometry::kMaxPoints];
        EXPECT_EQ(QV_WireGeometry::samplePath(out, c.a, c.b), c.points) << c.b.x;
    }
}

// The ends are passed lower one first, yet the samples run from y 0 down to y 300, because a path
// starts at its upper end. With equal x there is no sideways bend, so the 30 samples are evenly
// spaced and buildWirePath can reduce them to the two ends.
TEST(WireGeometry, LevelEndsHangStraightWhenAboveEachOther) {
    V out[QV_WireGeometry::kMaxPoints];
    const int n = QV_WireGeometry::samplePath(out, {40, 300}, {40, 0});
    ASSERT_EQ(n, 30);
    for (int i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(out[i].x, 40.0f);
        EXPECT_NEAR(out[i].y, 300.0f * float(i) / float(n - 1), 1e-3f);
    }
    int count = 0;
    QV_WireGeometry::buildWirePath(out, {40, 300}, {40, 0}, &count);
    EXPECT_EQ(count, 2);
}

TEST(WireGeometry, SagIsHeldBackByTheDistance) {
    V c = QV_WireGeometry::controlPoint({0, 0}, {100, 0});
    EXPECT_FLOAT_EQ(c.x, 50.0f);
    EXPECT_FLOAT_EQ(c.y, 60.0f);
    c = QV_WireGeometry::controlPoint({0, 0}, {10, 20});
    EXPECT_FLOAT_EQ(c.x, 5.0f);
    // For close ends the control point's y equals their distance, sqrt(10 * 10 + 20 * 20) = 22.36;
    // at distance 100 it was only 60.
    EXPECT_NEAR(c.y, 22.36f, 0.01f);

    // The curve from (0, 0) to (100, 0) is lowest in its middle, at (50, 30).
    V out[QV_WireGeometry::kMaxPoints];
    const int n = QV_WireGeometry::samplePath(out, {0, 0}, {100, 0});
    float lowest = 0.0f;
    for (int i = 0; i < n; ++i) lowest = std::max(lowest, out[i].y);
    EXPECT_LE(lowest, 30.0f);
    // Y grows downwards, so the lowest point has the largest y. Sixteen samples have none at t =
    // 1/2; the nearest two, t = 7/15 and 8/15, reach 2 * 60 * 56/225 = 29.87, just short of the
    // curve's 30. Their x values mirror each other around 50, which the next check uses.
    EXPECT_GT(lowest, 29.8f);
    EXPECT_NEAR((out[n / 2 - 1].x + out[n / 2].x) * 0.5f, 50.0f, 1e-3f);
    EXPECT_EQ(out[0].x, 100.0f) << "the path starts at the upper end, the second one when both are level";
    int count = 0;
    QV_WireGeometry::buildWirePath(out, {0, 0}, {1000, 0}, &count);
    EXPECT_GE(count, 2);
    // Distance 1000 samples 64 points, so a count below 64 shows that buildWirePath dropped some
    // of them.
    EXPECT_LT(count, 64);
}

// The results are point indices. The area grows by 20 on each side, then one more segment is added
// at both ends and cut off at the ends of the line. For x 400 to 440 the grown range 380 to 460
// meets the segments from point 3 to point 5, which the margin widens to 2 and 6.
TEST(WireGeometry, VisibleSegmentsCarryOneSegmentOfMargin) {
    std::vector<V> line;
    for (int i = 0; i < 11; ++i) line.push_back({float(i) * 100.0f, 0.0f});
    const struct {
        QV_Rect area;
        bool visible;
        int first, last;
    } cases[] = {
        {{430, -10, 40, 20}, true, 3, 6},    // inside segment 4..5
        {{0, -10, 10, 20}, true, 0, 2},      // at the start: no margin before it
        {{1020, -10, 20, 20}, true, 8, 10},  // the grown area reaches the last segment
        {{1041, -10, 20, 20}, false, 0, 0},
        {{400, 25, 40, 20}, false, 0, 0},  // below by more than 20
        {{400, 20, 40, 20}, true, 2, 6},   // the grown edge touches; x 400 ends segment 3
    };
    for (const auto& c : cases) {
        // No point has index -1, so a call that reports a visible stretch without writing both
        // indices fails below.
        int first = -1, last = -1;
        EXPECT_EQ(QV_WireGeometry::findVisibleWireSegments(c.area, line.data(), int(line.size()), &first, &last),
                  c.visible)
            << c.area.x << "," << c.area.y;
        if (c.visible) {
            EXPECT_EQ(first, c.first) << c.area.x;
            EXPECT_EQ(last, c.last) << c.area.x;
        }
    }
    int first = 0, last = 0;
    // One point makes no segment, so nothing is visible even with the point inside the area.
    EXPECT_FALSE(QV_WireGeometry::findVisibleWireSegments({0, 0, 10, 10}, line.data(), 1, &first, &last));
}

TEST(WireFormats, WireIdsAreBase62OfTheSignedByteHash) {
    // Three digits and the terminating zero.
    char id[4];
    QV_WireFormats::formatWireId(QV_WireFormats::wireHash("A", "B"), id);
    EXPECT_STREQ(id, "RD0");
    // h + 1 moves the first digit on.
    QV_WireFormats::formatWireId(QV_WireFormats::wireHash("A", "B") + 1, id);
    EXPECT_STREQ(id, "SD0");
    // Bytes above 127 count as negative.
    EXPECT_EQ(QV_WireFormats::wireHash("\xE9", ""), uint32_t(-23));
    // Digits come lowest first, in the order 0-9 and then a-z, and anything above the third is
    // dropped: 4294967295 leaves 3 modulo 62, the quotient 69273666 leaves 12 (c), and the next,
    // 1117317, leaves 15 (f).
    QV_WireFormats::formatWireId(0xFFFFFFFFu, id);
    EXPECT_STREQ(id, "3cf");
}

// A pair is reported only once its colon is reached, so an unfinished tail is dropped while the
// pairs before it stand. A stretch without '>' gives no pair, but an empty child does: in the
// fifth case the callback gets an empty child with the parent xY3.
TEST(WireFormats, SequencePairsNeedTheirClosingColon) {
    const struct {
        const char* text;
        std::vector<std::pair<std::string, std::string>> pairs;
    } cases[] = {
        {"abc>xY3:", {{"abc", "xY3"}}},
        {"abc>xY3", {}},
        {"abc>xY3:d00>abc", {{"abc", "xY3"}}},
        {"a>b:c>d:", {{"a", "b"}, {"c", "d"}}},
        {":abc:>xY3:", {{"", "xY3"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> found;
        QV_WireFormats::scanWireSequence(c.text, [&](std::string_view child, std::string_view parent) {
            found.emplace_back(std::string(child), std::string(parent));
        });
        EXPECT_EQ(found, c.pairs) << c.text;
    }
}

TEST(WireFormats, CopiesStopOneShortOfTheCapacity) {
    char buffer[6] = "xxxxx";
    QV_WireFormats::copyBounded(buffer, sizeof buffer, "abcdefgh");
    EXPECT_STREQ(buffer, "abcde");
    QV_WireFormats::copyBounded(buffer, sizeof buffer, "ab");
    // The buffer held "abcde" before "ab" was copied in, so the append depends on the copy's
    // terminator to find its place. Two characters are taken and one byte is kept for the zero,
    // which leaves room for "cde".
    QV_WireFormats::appendBounded(buffer, sizeof buffer, "cdefg");
    EXPECT_STREQ(buffer, "abcde");
}

TEST(WireShader, CentreLineIsFullyRoundAndTheShadowedRimOnlyAmbient) {
    const V line[] = {{0, 100}, {1000, 100}};
    const QV_WireStyle::Attributes fixed;  // 0.05, 0.35, 0.35, 0.18
    const QV_WireStyle::WireShader shader(line, 2, 4.0f, fixed);
    // On the centre line the normal is the light direction: s = 1, e = 1, so m6 = 1, specular = 1, round = 1,
    // highlight 0.4, k = (0.35 + 0.35) * 0.95 + 0.05.
    float rgba[4] = {0.5f, 0.2f, 1.0f, 0.7f};
    shader.shade({100, 100}, rgba);
    const float k = 0.7f * 0.95f + 0.05f;
    // The highlight is added equally to each channel and is not multiplied by the cable's colour.
    // With k = 0.715 and a highlight of 0.072, red becomes 0.5 * 0.715 + 0.072 = 0.4295. Alpha
    // passes through unchanged.
    EXPECT_NEAR(rgba[0], 0.5f * k + 0.4f * 0.18f, 1e-5f);
    EXPECT_NEAR(rgba[1], 0.2f * k + 0.4f * 0.18f, 1e-5f);
    EXPECT_NEAR(rgba[2], k + 0.4f * 0.18f, 1e-5f);
    EXPECT_FLOAT_EQ(rgba[3], 0.7f);
    // Straight below the light, on the rim facing away from it: s = 0, e = 0, so only the ambient offset is left.
    float rim[4] = {0.8f, 0.4f, 0.2f, 1.0f};
    const V vertical[] = {{500, 0}, {500, 1000}};
    QV_WireStyle::WireShader(vertical, 2, 4.0f, fixed).shade({504, 600}, rim);
    const V toPixel{504.0f - 500.0f, 600.0f - 1240.0f};
    const float len = std::hypot(toPixel.x, toPixel.y);
    const float s = std::hypot((1.0f + toPixel.x / len) * 0.5f, (toPixel.y / len) * 0.5f);
    const float m6 = std::pow(std::max(0.0f, std::cos((1.0f - s) * 3.14159265f)), 6.0f);
    // Here s is about 0.709, m6 about 0.052 and k2 about 0.067, so red falls from 0.8 to about
    // 0.054. The cap of 0.95 keeps k2 from exceeding 1 once the ambient 0.05 is added.
    const float k2 = std::min(0.95f, m6 * 0.35f * 0.95f) + 0.05f;
    EXPECT_NEAR(rim[0], 0.8f * k2, 1e-5f);
    EXPECT_NEAR(rim[2], 0.2f * k2, 1e-5f);
}

// Records the colour every stroke and circle was drawn with.
class StrokeRecorder : public SoftwareContext {
public:
    // The colour is state that later strokes take over, so it is remembered here and copied into
    // each record. The overrides still call the base class, so the pixels are painted as well.
    void setColour(float r, float g, float b, float a) override {
        colour = {r, g, b, a};
        SoftwareContext::setColour(r, g, b, a);
    }
    void strokePath(const vecT<float>* points, int count, bool closed, float width) override {
        strokes.push_back({colour, width, count});
        SoftwareContext::strokePath(points, count, closed, width);
    }
    void strokeCircle(const vecT<float>& centre, float radius, float width) override {
        ++circles;
        SoftwareContext::strokeCircle(centre, radius, width);
    }
    // Kept apart from strokes, so that the size of strokes counts strokePath calls alone.
    void drawLine(const vecT<float>& a, const vecT<float>& b, float width) override {
        lines.push_back({colour, width, 2});
        SoftwareContext::drawLine(a, b, width);
    }
    struct Stroke {
        std::array<float, 4> colour;
        float width;
        int points;
    };
    std::array<float, 4> colour{};
    std::vector<Stroke> strokes;
    std::vector<Stroke> lines;
    int circles = 0;
};

// Puts the process-wide cable style back when a test ends, also when a failed ASSERT returns
// early; otherwise the weight and transparency set here would carry over into later tests.
struct StyleScope {
    StyleScope() : saved(QV_WireStyle::current()) {}
    ~StyleScope() { QV_WireStyle::current() = saved; }
    QV_WireStyle::Style saved;
};

TEST(WirePaint, HairAndGhostedStrokesAtTheRootOfTheAlpha) {
    StyleScope scope;
    QV_WireStyle::current().weight = QV_WireStyle::kHair;
    QV_WireStyle::current().transparency = QV_WireStyle::kGhosted;
    QV_Colour red(nullptr, "red", 0xff0000ffu);
    const V path[] = {{10, 10}, {50, 30}, {90, 10}};
    StrokeRecorder context;
    context.setSize(100, 60);
    QV_WirePaint::paintWireInStyle({0, 0, 100, 60}, &context, path, 3, &red);
    ASSERT_EQ(context.strokes.size(), 1u);
    EXPECT_FLOAT_EQ(context.strokes[0].width, 1.0f);
    // The stroke's alpha is sqrt(0.2) = 0.447, not 0.2 itself.
    EXPECT_NEAR(context.strokes[0].colour[3], std::sqrt(0.2f), 1e-6f);
    EXPECT_FLOAT_EQ(context.strokes[0].colour[0], 1.0f);
}

TEST(WirePaint, SolidAfterXRayPaintsOpaqueStrandsAgain) {
    StyleScope scope;
    QV_WireStyle::current().weight = QV_WireStyle::kSlim;
    QV_Colour blue(nullptr, "blue", 0x0000ffffu);
    const V path[] = {{10, 10}, {50, 30}, {90, 10}};
    // The order matters: both passes share one colour object and the global style, so an alpha or
    // width left behind by the x-ray pass would show up in the solid one.
    for (int transparency : {QV_WireStyle::kXRay, QV_WireStyle::kSolid}) {
        QV_WireStyle::current().transparency = transparency;
        StrokeRecorder context;
        context.setSize(100, 60);
        QV_WirePaint::paintWireInStyle({0, 0, 100, 60}, &context, path, 3, &blue);
        ASSERT_EQ(context.strokes.size(), 7u) << "seven strands, each one line through the path";
        for (const auto& strand : context.strokes) {
            EXPECT_EQ(strand.points, 3);
            EXPECT_FLOAT_EQ(strand.colour[3], transparency == QV_WireStyle::kSolid ? 1.0f : 0.35f);
            EXPECT_FLOAT_EQ(strand.width, transparency == QV_WireStyle::kSolid ? 2.0f : 1.0f);
        }
    }
}

// The points lie 40 apart, from 0 to 1160. The first area grows to 485..525 and meets points 12 to
// 14, with the margin 11 to 15: five points, so the whole cable is drawn. The second grows to
// 380..620 and gives points 8 to 17, which are 9 segments. A capped end costs one circle for each
// of the nine strands, hence 18, 0 and 9.
TEST(WirePaint, FewVisiblePointsDrawTheWholeCable) {
    StyleScope scope;
    QV_WireStyle::current().weight = QV_WireStyle::kThick;
    QV_Colour green(nullptr, "green", 0x00ff00ffu);
    std::vector<V> line;
    for (int i = 0; i < 30; ++i) line.push_back({float(i) * 40.0f, 50.0f});
    const struct {
        QV_Rect area;
        size_t segments;
        int circles;
    } cases[] = {
        {{505, 40, 0, 20}, 29, 18},     // five points visible: everything, both ends capped
        {{400, 40, 200, 20}, 9, 0},     // a longer stretch in the middle: only it, no caps
        {{0, 40, 200, 20}, 7, 9},       // from the start: its cap only
    };
    for (const auto& c : cases) {
        StrokeRecorder context;
        context.setSize(1200, 100);
        QV_WirePaint::paintWireInStyle(c.area, &context, line.data(), int(line.size()), &green);
        ASSERT_EQ(context.strokes.size(), 9u) << c.area.x;
        for (const auto& strand : context.strokes) EXPECT_EQ(strand.points, int(c.segments) + 1) << c.area.x;
        EXPECT_EQ(context.circles, c.circles) << c.area.x;
    }
}

TEST(WirePaint, FillPathNeedsTwoPoints) {
    // Must exist before the paint call, whose message it is to catch.
    LogCapture log;
    SoftwareContext context;
    context.setSize(10, 10);
    const V one[] = {{5, 5}};
    const float rgba[4] = {1, 1, 1, 1};
    QV_WirePaint::paintWireUsingFillPath(&context, one, 1, rgba, false, 3.0f, QV_WireStyle::Style{});
    EXPECT_TRUE(log.contains("paintWireUsingFillPath with just 1 points"));
    EXPECT_EQ(context.countNonZero(), 0);
}

}  // namespace WireGeometryTests
