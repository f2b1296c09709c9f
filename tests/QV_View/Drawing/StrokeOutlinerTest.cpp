#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QV_View/Drawing/QV_StrokeOutliner.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "support/LogCapture.h"

namespace StrokeOutlinerTests {

namespace {

using Points = std::vector<vecT<float>>;

Points outline(Points path, bool closed, float width, int cap = 0, int join = 0) {
    QV_StrokeStyle style;
    style.capStyle = cap;
    style.joinStyle = join;
    style.miterFactor = 3.0f;
    Points out;
    QV_StrokeOutliner::outlinePolyline(style, path.data(), int(path.size()), out, closed, width);
    return out;
}

// The reach of the join at q: the farthest outline point near it (the caps lie far away).
float farthestFrom(const Points& points, vecT<float> q) {
    float best = 0.0f;
    for (const auto& p : points) {
        const float d = std::hypot(p.x - q.x, p.y - q.y);
        if (!QV_Geometry::isSeparator(p) && d < 5.0f) best = std::max(best, d);
    }
    return best;
}

}  // namespace

TEST(StrokeOutliner, ButtCapsGiveTheRectangle) {
    const Points out = outline({{0, 0}, {10, 0}}, false, 2);
    EXPECT_EQ(out, (Points{{0, -1}, {0, 1}, {10, 1}, {10, -1}}));
    // A collinear middle point adds nothing but the caps.
    const Points three = outline({{0, 0}, {5, 0}, {10, 0}}, false, 2);
    EXPECT_EQ(three, (Points{{0, -1}, {0, 1}, {10, 1}, {10, -1}}));
}

TEST(StrokeOutliner, RoundCapsBulgeAwayFromTheStroke) {
    const Points out = outline({{0, 0}, {10, 0}}, false, 10, 2);
    ASSERT_EQ(out.size(), 2u * (2 + 8));
    // Start cap points lie left of the start, end cap points right of the end, all at the half width.
    for (int i = 1; i <= 8; ++i) {
        EXPECT_LT(out[size_t(i)].x, 0.0f) << i;
        EXPECT_NEAR(std::hypot(out[size_t(i)].x, out[size_t(i)].y), 5.0f, 1e-3);
        EXPECT_GT(out[size_t(10 + i)].x, 10.0f) << i;
    }
}

TEST(StrokeOutliner, MiterLimitAtHalfTheFactor) {
    struct Case {
        const char* what;
        Points path;
        size_t points;
        float reach;  // farthest outline point from the corner, in half widths
    };
    const float hw = 1.0f;
    const float rad60 = 60.0f * 3.14159265f / 180.0f;
    const Case cases[] = {
        {"right angle keeps its miter", {{0, 0}, {10, 0}, {10, 10}}, 6, std::sqrt(2.0f)},
        // Segments meeting at 60 degrees: the miter would reach 2 hw, so it is cut at 1.5 hw (the cut points
        // lie a little farther out than the cut line's centre).
        {"sixty degrees is cut", {{0, 0}, {10, 0}, {10 - 10 * std::cos(rad60), 10 * std::sin(rad60)}}, 8, 0.0f},
        {"out and back gets pointed ends", {{0, 0}, {10, 0}, {0, 0}}, 8, 0.0f},
    };
    for (const Case& k : cases) {
        const Points out = outline(k.path, false, 2 * hw);
        EXPECT_EQ(out.size(), k.points) << k.what;
        if (k.reach > 0.0f) {
            EXPECT_NEAR(farthestFrom(out, {10, 0}), k.reach, 1e-3) << k.what;
        }
    }
    // The cut line lies 1.5 hw from the vertex along the bisector.
    const Points cut = outline(cases[1].path, false, 2 * hw);
    const vecT<float> bisector{std::cos(rad60 / 2), -std::sin(rad60 / 2)};
    float nearest = 100.0f, farthest = 0.0f;
    for (const auto& p : cut) {
        const float along = (p.x - 10) * bisector.x + (p.y - 0) * bisector.y;
        nearest = std::min(nearest, std::fabs(along - 1.5f * hw));
        farthest = std::max(farthest, along);
    }
    EXPECT_NEAR(nearest, 0.0f, 1e-3);
    EXPECT_NEAR(farthest, 1.5f * hw, 1e-3);
    // Out and back: the turn reaches 1.5 hw beyond the vertex.
    float reach = 0.0f;
    for (const auto& p : outline(cases[2].path, false, 2 * hw)) reach = std::max(reach, p.x);
    EXPECT_NEAR(reach, 10 + 1.5f * hw, 1e-4);
}

TEST(StrokeOutliner, ClosedPathGivesTwoRingsThatFillAsAFrame) {
    const Points square{{4, 4}, {20, 4}, {20, 20}, {4, 20}, {4, 4}};
    const Points out = outline(square, true, 2);
    int separators = 0;
    for (const auto& p : out) separators += QV_Geometry::isSeparator(p);
    EXPECT_EQ(separators, 1);
    EXPECT_EQ(out.size(), 9u);

    SoftwareContext c;
    c.setSize(32, 32);
    c.setColour(0xFFFFFFFFu);
    c.strokeRect({4, 4, 16, 16}, 2);
    EXPECT_EQ(c.pixel(12, 12), 0u);
    EXPECT_EQ(c.pixel(4, 12), 0xFFFFFFFFu);
    EXPECT_EQ(c.pixel(3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(c.pixel(2, 12), 0u);
    EXPECT_EQ(c.countPixels(0xFFFFFFFFu), 18 * 18 - 14 * 14);
}

TEST(StrokeOutliner, BevelAndRoundJoinsAddOuterPoints) {
    const Points path{{0, 0}, {10, 0}, {10, 10}};
    EXPECT_EQ(outline(path, false, 4, 0, 1).size(), 7u);
    const Points round = outline(path, false, 8, 0, 2);
    EXPECT_GT(round.size(), 7u);
    for (const auto& p : round) EXPECT_LE(std::hypot(p.x - 10, p.y) , std::hypot(10.0f, 4.0f) + 1e-3);
}

TEST(StrokeOutliner, DegenerateInputIsLogged) {
    LogCapture log;
    EXPECT_TRUE(outline({{1, 1}}, false, 2).empty());
    EXPECT_TRUE(log.contains("inNumPoints < 2"));
    EXPECT_TRUE(outline({{1, 1}, {1, 1}, {1, 1}}, false, 2).empty());
    EXPECT_TRUE(log.contains("empty line not being outlined"));
    // Sub-paths are outlined one by one.
    const Points two = outline({{0, 0}, {10, 0}, QV_Geometry::kSeparator, {0, 5}, {10, 5}}, false, 2);
    EXPECT_EQ(two.size(), 9u);
}

}  // namespace StrokeOutlinerTests
