#include <gtest/gtest.h>

#include <vector>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "tests/QV_View/Controls/Displays/DisplayFixture.h"

namespace RadioTests {

namespace {
// A graphic that keeps the values it is painted with.
class KeptValues : public QV_Graphic {
public:
    void paint(QV_Context*, const QV_Rect*, int32_t, int32_t, float value, float, float) override { values.push_back(value); }
    std::vector<float> values;
};

// A context that draws nowhere.
class NoTargetContext : public QV_Context {
public:
    bool hasTarget() override { return false; }
};

struct RadioBench {
    // One port per maximum, each parameter starting at 0.
    explicit RadioBench(std::vector<int> maxima) {
        for (int m : maxima) ids.push_back(e.add("Bits", 0, 0, float(m)));
        e.open();
        radio = e.place<QV_View_Radio>({0, 0, 30, 100});
        for (size_t k = 0; k < ids.size(); ++k) radio->connectParameterPort(int(k), e.parameter(ids[k]));
    }
    // A press in the middle of click row `row` (click rows are h / (R + 0.5) high).
    bool click(int row, int rows) {
        const float h = 100.0f / (float(rows) + 0.5f);
        return radio->mouseDown({15, h * (float(row) + 0.5f)}, 0);
    }
    DisplayFixture::Editor e;
    std::vector<int> ids;
    QV_View_Radio* radio = nullptr;
};
}  // namespace

TEST(Radio, RowsAndFlippedBitsPerPortMaxima) {
    struct Case {
        const char* what;
        std::vector<int> maxima;
        int row;
        int port;
        float after;
    };
    const Case cases[] = {
        {"max 3, top row", {3}, 0, 0, 1},
        {"max 3, second row", {3}, 1, 0, 2},
        {"max 5, second row flips bit 2", {5}, 1, 0, 4},
        {"maxima 1 and 3, third row", {1, 3}, 2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RadioBench b(c.maxima);
        QV_View_Radio::Row rows[16];
        const int R = b.radio->collectRows(rows, 16);
        int expected = 0;
        for (int m : c.maxima) expected += QV_View_Radio::countOptions(m);
        ASSERT_EQ(R, expected);
        EXPECT_FALSE(b.click(c.row, R));
        EXPECT_EQ(b.e.value(b.ids[size_t(c.port)]), c.after);
    }
}

TEST(Radio, DrawingReadsBitsWithinEachPort) {
    RadioBench b({5});
    b.e.engineValue(b.ids[0], 2);  // bit 1 set: drawn as the second row, though the click there flips bit 2
    EXPECT_FALSE(b.radio->isRowOn(0));
    EXPECT_TRUE(b.radio->isRowOn(1));
    KeptValues foreground;
    b.radio->setGraphic(&foreground, 1);
    NoTargetContext context;
    b.radio->draw(&context);
    ASSERT_EQ(foreground.values.size(), 1u);
    EXPECT_FLOAT_EQ(foreground.values[0], 2.0f / 3.0f);
    b.radio->setGraphic(nullptr, 1);
}

TEST(Radio, NoPortNoRowsAndClicksBelowTheRowsAreNotHandled) {
    RadioBench none({});
    KeptValues foreground;
    none.radio->setGraphic(&foreground, 1);
    NoTargetContext context;
    none.radio->draw(&context);
    EXPECT_EQ(foreground.values, std::vector<float>{0.0f});
    EXPECT_FALSE(none.radio->mouseDown({15, 50}, 0));
    none.radio->setGraphic(nullptr, 1);

    RadioBench b({3});
    // Drawn rows are 50 high, click rows 40: a press at 90 lies in the lower half of the last drawn row.
    EXPECT_FALSE(b.radio->mouseDown({15, 90}, 0));
    EXPECT_EQ(b.e.value(b.ids[0]), 0.0f);
}

TEST(Radio, FlipBitForMaxValueRefusesMissingBits) {
    EXPECT_EQ(QV_View_Radio::flipBitForMaxValue(0, 10, 1), 8);
    EXPECT_EQ(QV_View_Radio::flipBitForMaxValue(7, 10, 2), 7);
    EXPECT_EQ(QV_View_Radio::flipBitForMaxValue(7, -4, 0), 7);
    EXPECT_EQ(QV_View_Radio::countOptions(-1), 0);
    EXPECT_EQ(QV_View_Radio::countOptions(0x7FFFFFFF), 31);
}

}  // namespace RadioTests
