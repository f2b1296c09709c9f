// The grids: lines, labels, majors, snapping and readouts of the regular grid and the harmonic grid.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "support/LogCapture.h"

namespace {

// The "?" is there so that a getXLabel that writes nothing shows up as a wrong label and not as
// random memory.
std::string xLabel(const Abstract_UNO_Grid& grid, int index) {
    char text[16] = "?";
    grid.getXLabel(index, text, sizeof(text));
    return text;
}

TEST(SplineGrid, FourDivisionsGiveFiveLinesWithBarLabelsOrPlainNumbers) {
    UNO_Grid_NormalizedAdjustable grid;
    ASSERT_EQ(grid.getNumXLines(1.0f), 5);
    const char* barLabels[] = {"1.1", "1.2", "1.3", "1.4", "2.1"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(grid.getXLine(i), 0.25f * float(i));
        EXPECT_EQ(xLabel(grid, i), barLabels[i]);
        EXPECT_EQ(grid.isMajorXLine(i), i == 0 || i == 4) << i;
    }
    grid.setCyclic(true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(xLabel(grid, i), std::to_string(i + 1));

    ASSERT_EQ(grid.getNumYLines(), 5);
    char text[16];
    // Rows are counted from the top: row 0 is 1.00 and row 3 is 1 - 3/4 = 0.25.
    grid.getYLabel(0, text, sizeof(text));
    EXPECT_STREQ(text, "1.00");
    grid.getYLabel(3, text, sizeof(text));
    EXPECT_STREQ(text, "0.25");
}

TEST(SplineGrid, SnapsToTheNearerLineWithTiesGoingBelow) {
    UNO_Grid_NormalizedAdjustable grid;
    struct Case {
        bool snapX, snapY;
        vecT<float> in, out;
    } cases[] = {
        {true, false, {0.3f, 0.55f}, {0.25f, 0.55f}},
        {true, false, {0.375f, 0.1f}, {0.25f, 0.1f}},  // a tie
        {true, false, {0.4f, 0.1f}, {0.5f, 0.1f}},
        {true, false, {1.7f, 0.1f}, {1.75f, 0.1f}},    // past the first unit of width
        {false, true, {0.3f, 0.55f}, {0.3f, 0.5f}},
        {false, true, {0.3f, 0.625f}, {0.3f, 0.5f}},   // a tie keeps the lower row
        {false, true, {0.3f, 1.4f}, {0.3f, 1.0f}},
        {true, true, {0.3f, 0.55f}, {0.25f, 0.5f}},
        {false, false, {0.3f, 0.55f}, {0.3f, 0.55f}},
    };
    // With four divisions the lines lie 0.25 apart. The tie inputs 0.375 and 0.625 are exact in
    // binary, so they really fall halfway. An axis whose flag is off passes through unchanged. Y
    // is held to 1.0 (1.4 does not become 1.5), while x continues past 1.
    for (const Case& c : cases) {
        const vecT<float> snapped = grid.snap(c.snapX, c.snapY, c.in);
        EXPECT_FLOAT_EQ(snapped.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(snapped.y, c.out.y) << c.in.x << "," << c.in.y;
    }
}

TEST(SplineGrid, ReadoutCountsBarsOnlyForCurvesThatDoNotCycle) {
    UNO_Grid_NormalizedAdjustable grid;
    int bar = 0;
    // 1.3 * 4 = 5.2 divisions: one full bar of 4 and 1.2 more. Counted from 1 that is bar 2, beat
    // 2.2. Y is 0.5 * 4 = 2.
    vecT<float> value = grid.getReadout(&bar, {1.3f, 0.5f});
    EXPECT_EQ(bar, 2);
    EXPECT_NEAR(value.x, 2.2f, 1e-5f);
    EXPECT_FLOAT_EQ(value.y, 2.0f);

    grid.setCyclic(true);
    // Reset to 0 so that an untouched bar can be told from the earlier 2. When cyclic, x counts on
    // through the bars, 5.2 + 1 = 6.2, and bar is not written; a NaN x leaves it alone as well.
    bar = 0;
    value = grid.getReadout(&bar, {1.3f, 0.5f});
    EXPECT_EQ(bar, 0);
    EXPECT_NEAR(value.x, 6.2f, 1e-5f);
    grid.setCyclic(false);
    bar = 0;
    grid.getReadout(&bar, {std::nanf(""), 0.5f});
    EXPECT_EQ(bar, 0);
}

TEST(SplineGrid, DivisionsStayAtOneOrMore) {
    UNO_Grid_NormalizedAdjustable grid;
    grid.setXDivisions(0);
    grid.setYDivisions(-3);
    EXPECT_EQ(grid.getXDivisions(), 1);
    EXPECT_EQ(grid.getYDivisions(), 1);
    EXPECT_TRUE(std::isfinite(grid.getXLine(3)));
    int bar = 0;
    EXPECT_TRUE(std::isfinite(grid.getReadout(&bar, {2.5f, 0.5f}).x));
    EXPECT_EQ(xLabel(grid, 2), "3.1");
}

TEST(SplineGrid, HarmonicLinesLabelsAndReadout) {
    UNO_Grid_LogarithmicX grid;
    LogCapture log;
    // The closest neighbours, harmonics 1023 and 1024, are about 0.00014 apart, far more than this
    // spacing, so no line is dropped.
    grid.updateXLines(1e-6f, 1.0f);
    EXPECT_FALSE(log.contains("UNO_Grid_LogarithmicX"));
    // The width passed here has no influence: the count comes from the last updateXLines.
    const int count = grid.getNumXLines(123.0f);
    ASSERT_EQ(count, 1024);  // every harmonic from 1 to 1024
    EXPECT_EQ(xLabel(grid, 0), "1");
    EXPECT_EQ(xLabel(grid, 2), "3");
    EXPECT_EQ(xLabel(grid, count - 1), "1024");
    EXPECT_EQ(xLabel(grid, count), "n/a");
    EXPECT_EQ(xLabel(grid, -1), "n/a");
    // Indexes outside the list give values far off the curve, -1 below and 1000 above, instead of
    // reading past the lines.
    EXPECT_FLOAT_EQ(grid.getXLine(-1), -1.0f);
    EXPECT_FLOAT_EQ(grid.getXLine(count), 1000.0f);
    int majors = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            EXPECT_LT(grid.getXLine(i - 1), grid.getXLine(i));
        }
        if (grid.isMajorXLine(i)) {
            ++majors;
            const int harmonic = std::stoi(xLabel(grid, i));
            // True for powers of two only: 8 & 7 is 0, but 6 & 5 is 4. From 1 to 1024 there are
            // eleven of them, 2^0 to 2^10.
            EXPECT_EQ(harmonic & (harmonic - 1), 0) << harmonic;
        }
    }
    EXPECT_EQ(majors, 11);
    EXPECT_FALSE(grid.isMajorXLine(count));

    int bar = 7;
    // X runs over ten octaves, so 0.5 reads as 2^5 = 32. Positions below 0 and NaN read as
    // harmonic 1, those past 1 as 1024. Bar is never written, which is why null is accepted.
    EXPECT_NEAR(grid.getReadout(&bar, {0.5f, 0.25f}).x, 32.0f, 1e-3f);
    EXPECT_FLOAT_EQ(grid.getReadout(&bar, {0.5f, 0.25f}).y, 1.0f);
    EXPECT_EQ(bar, 7);
    EXPECT_FLOAT_EQ(grid.getReadout(nullptr, {-0.2f, 0.0f}).x, 1.0f);
    EXPECT_FLOAT_EQ(grid.getReadout(nullptr, {std::nanf(""), 0.0f}).x, 1.0f);
    EXPECT_FLOAT_EQ(grid.getReadout(nullptr, {3.0f, 0.0f}).x, 1024.0f);
}

TEST(SplineGrid, HarmonicLinesThinOutWhereTheyCrowdAndWarnOnOtherWidths) {
    UNO_Grid_LogarithmicX grid;
    LogCapture log;
    // From about harmonic 72 on, neighbours lie closer than 0.002, so lines must go. The width of
    // 0.5 is reported once, but the lines are still built.
    grid.updateXLines(0.002f, 0.5f);
    EXPECT_EQ(log.count("UNO_Grid_LogarithmicX expects noramlized Curvewoidth of 1.0"), 1u);
    const int count = grid.getNumXLines(0.0f);
    EXPECT_GT(count, 11);
    EXPECT_LT(count, 1024);
    int majors = 0;
    for (int i = 0; i < count; ++i) majors += grid.isMajorXLine(i) ? 1 : 0;
    EXPECT_EQ(majors, 11);  // the octaves survive any thinning
    EXPECT_EQ(xLabel(grid, count - 1), "1024");

    // Rebuilding reuses the lines: a second build with the same spacing gives the same lines.
    std::vector<float> first;
    // The values are copied because the next build overwrites the lines. Equal input must give
    // bit-equal output, hence EXPECT_EQ on floats.
    for (int i = 0; i < count; ++i) first.push_back(grid.getXLine(i));
    grid.updateXLines(0.002f, 1.0f);
    ASSERT_EQ(grid.getNumXLines(0.0f), count);
    for (int i = 0; i < count; ++i) EXPECT_EQ(grid.getXLine(i), first[size_t(i)]);
}

TEST(SplineGrid, HarmonicSnapTakesTheNearestLineAndZeroBelowTheCurve) {
    UNO_Grid_LogarithmicX grid;
    grid.updateXLines(1e-6f, 1.0f);
    // Harmonic n lies at log2(n) / 10, so the third is near 0.1585 and the fourth at 0.2; an
    // offset of 0.001 stays with the third.
    const float third = float(std::log2(3.0) / 10.0);
    struct Case {
        vecT<float> in, out;
    } cases[] = {
        {{-0.1f, 0.3f}, {0.0f, 0.25f}},
        {{third + 0.001f, 0.3f}, {third, 0.25f}},
        {{1.0005f, 0.9f}, {1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const vecT<float> snapped = grid.snap(true, true, c.in);
        EXPECT_FLOAT_EQ(snapped.x, c.out.x) << c.in.x;
        EXPECT_FLOAT_EQ(snapped.y, c.out.y) << c.in.x;
    }
}

}  // namespace
