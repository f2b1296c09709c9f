// The cell shape: its grid from the shared generator, the update rhythm shared by all cell shapes, restarting,
// the centre-surround rule and the limits of its script values.
#include <gtest/gtest.h>

#include <vector>

#include "QV_View/Controls/Shapes/QV_CellShape.h"
#include "VoxarumFrame/DSP/QV_FastRandom.h"
#include "tests/QV_View/Controls/Shapes/RecordingContext.h"

namespace CellShapeTests {

namespace {

constexpr int kN = QV_CellShape::kCells;

// Tells the two states of a grid apart: an update leaves only 0 and 1, so the count is 0, while a
// random fill leaves nearly all cells in between.
int countBetweenZeroAndOne(const QV_CellShape& cells) {
    int count = 0;
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) count += cells.getCell(i, j) > 0.0f && cells.getCell(i, j) < 1.0f;
    return count;
}

TEST(CellShape, GridComesFromTheSharedGeneratorRowByRow) {
    // The reset has to come before the shape is made, as its constructor draws the cells. The
    // fresh Words below start from the same state and replay the sequence, so the order of the two
    // loops matters.
    QV_FastRandom::reset();
    QV_CellShape cells(nullptr, 0);
    QV_FastRandom::Words words;
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j)
            ASSERT_EQ(cells.getCell(i, j), QV_FastRandom::toUnit(QV_FastRandom::step(words))) << i << "," << j;
}

// Paint 1 updates, paints 2 to 6 do not, and paint 7 updates again.
TEST(CellShape, FirstPaintRefillsAndUpdatesThenEverySixth) {
    QV_FastRandom::reset();
    QV_CellShape::resetSharedCountdown();
    QV_CellShape cells(nullptr, 0);
    cells.radius1 = 2.0f;
    cells.radius2 = 2.0f;
    EXPECT_EQ(cells.restart, 1.0f);
    // Without a drawing context nothing is drawn, but the refill and the update still take place.
    cells.paintShape(nullptr, {0, 0, 256, 256}, nullptr, nullptr, 0.0f, 1.0f);
    EXPECT_EQ(cells.restart, 0.0f);
    EXPECT_EQ(countBetweenZeroAndOne(cells), 0);
    // The countdown is shared: another cell shape's paints count too.
    QV_CellShape other(nullptr, 0);
    other.restart = 0.0f;
    // An update writes only 0 or 1, so a cell that still holds 0.5 proves that none has run.
    cells.setCell(7, 9, 0.5f);
    for (int paint = 2; paint <= 6; ++paint) {
        (paint % 2 ? cells : other).paintShape(nullptr, {0, 0, 256, 256}, nullptr, nullptr, 0.0f, 1.0f);
        EXPECT_EQ(cells.getCell(7, 9), 0.5f) << paint;
    }
    cells.paintShape(nullptr, {0, 0, 256, 256}, nullptr, nullptr, 0.0f, 1.0f);
    EXPECT_NE(cells.getCell(7, 9), 0.5f);

    // A restart value other than 0 makes the next paint start a new random pattern.
    cells.readProperty("restart", 0, "0.1");
    // This is paint 8, between two updates, so the fresh random values are still there to be
    // counted.
    cells.paintShape(nullptr, {0, 0, 256, 256}, nullptr, nullptr, 0.0f, 1.0f);
    EXPECT_EQ(cells.restart, 0.0f);
    EXPECT_GT(countBetweenZeroAndOne(cells), kN * kN / 2);
}

// Both circles include their edge: 10, 0 and 6, 8 give 100 and belong to the disc, and 0, -30
// gives 900 and belongs to the ring, whose weight counts negative. 22, 22 gives 968 and lies
// outside; 30, 0 is dropped because the offsets end at 29.
TEST(CellShape, NeighbourhoodWeighsDiscAndRing) {
    QV_CellShape cells(nullptr, 0);
    cells.weight1 = 2.0f;
    cells.weight2 = 3.0f;
    struct Case {
        int k, l;
        float weight;
    };
    // R = 30, r^2 = 100; offsets run from -R to R - 1.
    const Case cases[] = {{0, 0, 2.0f},   {10, 0, 2.0f},  {6, 8, 2.0f},    {11, 0, -3.0f}, {25, 0, -3.0f},
                          {0, -30, -3.0f}, {-30, 0, -3.0f}, {30, 0, 0.0f},   {31, 0, 0.0f},  {22, 22, 0.0f}};
    for (const Case& c : cases) EXPECT_EQ(cells.weightAt(c.k, c.l), c.weight) << c.k << "," << c.l;
}

// Works out the expected grid the slow way, from the old cells, and compares it with what update
// leaves. Adding kN before the remainder keeps indices from going negative: row 0 with offset -5
// reads row kN - 5.
TEST(CellShape, UpdateFollowsTheRuleOnTheWrappedGrid) {
    struct Radii {
        float r1, r2, offset;
    };
    for (const Radii& radii : {Radii{2.0f, 3.0f, 0.0f}, Radii{4.5f, 1.0f, 0.5f}}) {
        QV_FastRandom::reset();
        QV_CellShape cells(nullptr, 0);
        cells.radius1 = radii.r1;
        cells.radius2 = radii.r2;
        cells.offset = radii.offset;
        // The sum of the radii loses its fraction, so 4.5 + 1.0 gives a reach of 5, as 2 + 3 does.
        const int reach = int(radii.r1 + radii.r2);
        std::vector<double> totals(size_t(kN * kN));
        double sum = 0.0;
        for (int i = 0; i < kN; ++i)
            for (int j = 0; j < kN; ++j) {
                double total = 0.0;
                for (int l = -reach; l < reach; ++l)
                    for (int k = -reach; k < reach; ++k)
                        total += double(cells.weightAt(k, l)) *
                                 double(cells.getCell((i + l + kN) % kN, (j + k + kN) % kN));
                totals[size_t(i * kN + j)] = total;
                // Each total is narrowed to float before it is added, and again before it is
                // compared, because the test demands exact equality and rounding could tip a cell
                // near the threshold.
                sum += double(float(total));
            }
        // The threshold is the mean over the 65536 cells plus the offset; a cell that only equals
        // it becomes 0.
        const float threshold = radii.offset + float(sum / 65536.0);
        std::vector<float> expected(size_t(kN * kN));
        for (int i = 0; i < kN; ++i)
            for (int j = 0; j < kN; ++j)
                expected[size_t(i * kN + j)] = float(totals[size_t(i * kN + j)]) > threshold ? 1.0f : 0.0f;
        // Must run after the totals are taken, since it overwrites the cells they are read from.
        cells.update();
        int wrong = 0;
        for (int i = 0; i < kN; ++i)
            for (int j = 0; j < kN; ++j) wrong += cells.getCell(i, j) != expected[size_t(i * kN + j)];
        EXPECT_EQ(wrong, 0) << radii.r1 << "/" << radii.r2;
    }
}

// Radii are held between 1 and 50, so 400 becomes 50 and 0 becomes 1. A weight of -3 is raised to
// 1, while 7 is kept.
TEST(CellShape, ScriptRadiiAndWeightsStayWithinTheirRange) {
    QV_CellShape cells(nullptr, 0);
    cells.readProperty("radius1", 0, "400");
    cells.readProperty("radius2", 0, "0");
    cells.readProperty("weight1", 0, "-3");
    cells.readProperty("weight2", 0, "7");
    EXPECT_EQ(cells.radius1, 50.0f);
    EXPECT_EQ(cells.radius2, 1.0f);
    EXPECT_EQ(cells.weight1, 1.0f);
    EXPECT_EQ(cells.weight2, 7.0f);
}

TEST(CellShape, DrawsOneGreySquarePerCell) {
    QV_CellShape::resetSharedCountdown();
    QV_CellShape cells(nullptr, 0);
    cells.restart = 0.0f;
    // Uses up the update that is due after the reset; otherwise the paint under test would
    // recompute the two cells set below.
    cells.paintShape(nullptr, {0, 0, 256, 256}, nullptr, nullptr, 0.0f, 1.0f);  // the update of this round
    cells.setCell(3, 5, 0.0f);
    cells.setCell(3, 6, 1.0f);
    RecordingContext context(256, 256);
    cells.paintShape(&context, {0, 0, 256, 256}, nullptr, nullptr, 0.0f, 1.0f);
    EXPECT_EQ(context.of("fillRect").size(), size_t(kN * kN));
    // The first cell index is the row and the second the column, so cell 3, 5 lands at x = 5, y =
    // 3.
    EXPECT_EQ(context.pixel(5, 3), 0xFF000000u);
    EXPECT_EQ(context.pixel(6, 3), 0xFFFFFFFFu);
}

}  // namespace

}  // namespace CellShapeTests
