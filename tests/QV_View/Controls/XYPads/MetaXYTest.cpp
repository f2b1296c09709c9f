#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/XYPads/QV_View_MetaXY.h"
#include "tests/QV_View/Controls/Knobs/KnobFixture.h"

namespace {

// A 28 x 28 pad at (0, 0) whose ports get new parameters of the given ranges.
struct MetaXYBench : KnobFixture::Bench {
    struct Binding {
        int port;
        float minimum, maximum, value, defaultValue;
    };
    QV_View_MetaXY& pad(std::vector<Binding> bindings) {
        for (const Binding& b : bindings)
            ids.push_back(addParameter(("P" + std::to_string(b.port)).c_str(), 1, b.minimum, b.maximum, b.defaultValue));
        open();
        made = std::make_unique<QV_View_MetaXY>(viewMan.get(), QV_Rect{0, 0, 28, 28});
        made->setVisible(true, QV_ViewControl::kAllLayers, false);
        for (size_t i = 0; i < bindings.size(); ++i) {
            made->connectParameterPort(bindings[i].port, parameter(ids[i]));
            engineValue(ids[i], bindings[i].value);
        }
        return *made;
    }
    std::vector<int> ids;
    std::unique_ptr<QV_View_MetaXY> made;
};

TEST(MetaXY, StepsFollowTheRangePerAxis) {
    const struct {
        float range, x, y;
    } cases[] = {{127, 1, 1}, {20000, 200, 200}, {2000, 10, 20}, {6000, 100, 20}, {1000, 10, 10},
                 {5, 0.04f, 0.04f}, {10, 0.2f, 0.2f}, {50, 0.4f, 0.4f}, {150, 2, 2}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(QV_View_MetaXY::xStepForRange(c.range), c.x) << c.range;
        EXPECT_FLOAT_EQ(QV_View_MetaXY::yStepForRange(c.range), c.y) << c.range;
    }
}

TEST(MetaXY, DragsAndWheelMoveByTheirSteps) {
    const struct {
        const char* what;
        uint32_t modifiers;
        bool wheel;
        float x, y;
    } cases[] = {
        {"drag", 0, false, 55, 55},
        {"fine drag", 1, false, 50.1f, 50.1f},
        {"wheel moves Y only", 0, true, 50, 51},
        {"fine wheel", 1, true, 50, 50.01f},
    };
    for (const auto& c : cases) {
        MetaXYBench bench;
        QV_View_MetaXY& pad = bench.pad({{0, 0, 127, 50, 0}, {4, 0, 127, 50, 0}});
        if (c.wheel) {
            pad.mouseWheel({14, 14}, 0, 1, c.modifiers, 0);
        } else {
            pad.mouseDown({14, 14}, c.modifiers);
            pad.mouseUp({24, 4}, c.modifiers);
        }
        EXPECT_NEAR(bench.sentValue(bench.ids[0]), c.x, 1e-4f) << c.what;
        EXPECT_NEAR(bench.sentValue(bench.ids[1]), c.y, 1e-4f) << c.what;
    }

    MetaXYBench mirrored;
    QV_View_MetaXY& pad = mirrored.pad({{0, 0, 127, 50, 0}, {1, 0, 127, 50, 0}, {2, 0, 127, 50, 0}, {3, 0, 127, 50, 0}});
    pad.mouseDown({14, 14}, 8);
    pad.mouseUp({24, 14}, 8);
    const float expected[4] = {55, 45, 55, 45};
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(mirrored.sentValue(mirrored.ids[size_t(j)]), expected[j]) << j;
}

TEST(MetaXY, PanWidthAndItsDoubleClickToggle) {
    MetaXYBench bench;
    QV_View_MetaXY& pad = bench.pad({{0, -100, 100, 0, 10}, {4, 0, 100, 100, 0}});
    pad.displayMode = QV_View_MetaXY::kPanWidth;
    float low = -1, high = -1;
    ASSERT_TRUE(pad.getPanWidth(&low, &high));
    EXPECT_FLOAT_EQ(low, 0);
    EXPECT_FLOAT_EQ(high, 1);
    pad.doubleClick({14, 14}, 0);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.ids[0]), 10);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.ids[1]), 0) << "from the maximum to the minimum";
    pad.doubleClick({14, 14}, 0);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.ids[1]), 100);
    EXPECT_EQ(bench.viewMan->steps.size(), 4u);
}

TEST(MetaXY, GrabFeedbackTakesOnlyCentralPressesAndFadesBackIn) {
    MetaXYBench bench;
    QV_View_MetaXY& pad = bench.pad({{0, 0, 127, 50, 0}});
    pad.displayMode = QV_View_MetaXY::kGrabFeedback;
    pad.setBounds({0, 0, 100, 100});
    pad.mouseDown({95, 95}, 0);
    pad.mouseDrag({99, 95}, 0);
    EXPECT_FALSE(pad.grabbed);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.ids[0]), 50) << "outside the radius of 30";
    pad.mouseDown({50, 50}, 0);
    EXPECT_TRUE(pad.grabbed);
    pad.mouseUp({50, 50}, 0);
    int ticks = 0;
    while (pad.feedbackOpacity < 1.0f && ticks < 20) {
        pad.timer();
        ++ticks;
    }
    EXPECT_EQ(ticks, 7);
}

}  // namespace
