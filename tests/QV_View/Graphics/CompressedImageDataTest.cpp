/*
 * Checks that compress turns a context's pixels into horizontal runs of covered pixels, and that
 * paint writes those runs into another context at an offset, clipped to its bounds. Software
 * contexts serve as source and target so that single pixels can be set and read back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/QV_View/Drawing/PixelFixtures.h"
#include "QV_View/Graphics/QV_ViewCompressedImageData.h"
#include "support/LogCapture.h"

namespace CompressedImageDataTests {

namespace {

struct RunShape {
    int x, y, count;
    friend bool operator==(const RunShape&, const RunShape&) = default;
};

// Copies position and length out of the run pointers so that whole lists can be compared by value.
std::vector<RunShape> runShapes(const QV_ViewCompressedImageData& data) {
    std::vector<RunShape> out;
    for (const QV_ViewPixelRun* run : data.getRuns()) out.push_back({run->getX(), run->getY(), run->getCount()});
    return out;
}

}  // namespace

// The pixels (7, 0) and (0, 1) have the indexes 7 and 8 in a picture 8 wide, so a run built from
// indexes alone would join them. A run that reaches the last column must still be closed and
// stored.
TEST(CompressedImageData, RunsOfCoveredPixels) {
    const Rgba opaque{1, 2, 3, 255};
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> covered;  // (x, y) on an 8 x 3 picture
        std::vector<RunShape> runs;
    } cases[] = {
        {"transparent", {}, {}},
        {"last three of a row", {{5, 1}, {6, 1}, {7, 1}}, {{5, 1, 3}}},
        {"one-pixel gap", {{1, 0}, {2, 0}, {4, 0}}, {{1, 0, 2}, {4, 0, 1}}},
        {"no run crosses a row end", {{7, 0}, {0, 1}}, {{7, 0, 1}, {0, 1, 1}}},
    };
    for (const auto& c : cases) {
        SoftwareContext source;
        fillContext(source, 8, 3);
        putPixel(source, 3, 2, {9, 9, 9, 0});  // colour under alpha 0 is not stored
        for (auto [x, y] : c.covered) putPixel(source, x, y, opaque);
        QV_ViewCompressedImageData data;
        data.compress(&source);
        // A fully transparent picture counts as compressed although it yields no runs.
        EXPECT_TRUE(data.isCompressed()) << c.what;
        EXPECT_EQ(runShapes(data), c.runs) << c.what;
    }
}

TEST(CompressedImageData, PaintReplacesOnlyInsidePixels) {
    SoftwareContext source, target;
    fillContext(source, 4, 2);
    // Red and alpha differ from pixel to pixel, so the target shows which source pixel landed
    // where.
    for (int x = 0; x < 4; ++x) putPixel(source, x, 0, {uint8_t(10 * x), 0, 0, uint8_t(100 + x)});
    QV_ViewCompressedImageData data;
    data.compress(&source);
    fillContext(target, 3, 3, {7, 7, 7, 255});
    data.paint(&target, -2, 2);  // pixels 2 and 3 land on (0, 2) and (1, 2); the others lie left of the target
    EXPECT_TRUE(data.isPainted());
    // Alpha 102 arrives unchanged over an opaque pixel: the stored value replaces the old one and
    // is not blended with it.
    EXPECT_EQ(pixelAt(target, 0, 2), (Rgba{20, 0, 0, 102}));
    EXPECT_EQ(pixelAt(target, 1, 2), (Rgba{30, 0, 0, 103}));
    EXPECT_EQ(pixelAt(target, 2, 2), (Rgba{7, 7, 7, 255}));
    // Of the 3 x 3 = 9 target pixels two were replaced, which leaves 7 in the fill colour.
    EXPECT_EQ(target.countPixels(0xFF070707u), 7);
    data.paint(&target, 1, 5);  // below the target: nothing
    EXPECT_EQ(target.countPixels(0xFF070707u), 7);

    data.clear();
    EXPECT_FALSE(data.isCompressed());
    EXPECT_FALSE(data.isPainted());
    EXPECT_TRUE(data.getRuns().empty());
}

TEST(CompressedImageData, EmptyRunIsLogged) {
    LogCapture log;
    QV_ViewPixelRun run(0, 0, nullptr, 0);
    EXPECT_TRUE(log.contains("error: QV_ViewPixelRun::QV_ViewPixelRun -> dataLengthInPixels == 0"));
    EXPECT_EQ(run.getCount(), 0);
}

}  // namespace CompressedImageDataTests
