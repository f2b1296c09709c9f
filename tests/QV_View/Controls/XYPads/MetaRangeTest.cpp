/*
 * Tests a control that edits how one axis offsets a target parameter: two offsets and the index of
 * the target, held in three link parameters. MetaRangeBench builds the engine and binds these to
 * ports 0 to 2. The tests then push engine values, clicks, drags or timer ticks in and compare the
 * control's fields with the values sent back. Each test makes its own bench, but the preset
 * counter is static and carries over between controls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QV_View/Controls/XYPads/QV_View_MetaRange.h"
#include "tests/QV_View/Controls/XYPads/MetaFixture.h"

namespace MetaRangeTests {

namespace {

// A 107 x 60 meta range at (10, 20) bound to link 1 of axis 3 ("X_2"), with a target of that range and value.
struct MetaRangeBench : MetaFixture::CoreBench {
    // The target must exist before openAs. Its value is set before the MT link names it, so it is
    // already in place when the control picks up the target. The link holds the parameter's index
    // as a float.
    MetaRangeBench(float minimum, float maximum, float value) {
        targetId = addParameter("Tgt", 1, minimum, maximum, 0);
        openAs("Talvin3");
        range = std::make_unique<QV_View_MetaRange>(host.get(), QV_Rect{10, 20, 107, 60});
        range->setVisible(true, QV_ViewControl::kAllLayers, false);
        range->connectParameterPort(0, parameter(linkId(ML, 3, 1)));
        range->connectParameterPort(1, parameter(linkId(MR, 3, 1)));
        range->connectParameterPort(2, parameter(linkId(MT, 3, 1)));
        engineValue(targetId, value);
        engineValue(linkId(MT, 3, 1), float(targetId));
    }
    float upper() { return linkValue(ML, 3, 1); }
    float lower() { return linkValue(MR, 3, 1); }
    // Graphics of the scale of both polarities, 40 x 10.
    void addScales() {
        // Both polarity slots are filled, so scaleGraphic() finds a graphic whatever range the
        // target has.
        for (int slot : {int(QV_View_MetaRange::kUniPolar), int(QV_View_MetaRange::kBiPolar)}) {
            auto graphic = std::make_unique<KnobFixture::ValueShapeGraphic>("scale", KnobFixture::ValueShapeGraphic::Bar,
                                                                            0xFF0000FF);
            graphic->setWidth(40);
            graphic->setHeight(10);
            range->setGraphic(graphic.get(), slot);
            // The control was given the raw pointer; moving the owner into the vector leaves the
            // graphic at the same address.
            scales.push_back(std::move(graphic));
        }
    }
    int targetId = 0;
    std::vector<std::unique_ptr<KnobFixture::ValueShapeGraphic>> scales;  // outlive the control
    // Declared after scales because members are destroyed in reverse order, so the control goes
    // first.
    std::unique_ptr<QV_View_MetaRange> range;
};

TEST(MetaRange, TargetSetsTheOffsetRangesAndMinusOneResetsThem) {
    MetaRangeBench bench(-24, 24, 0);
    QV_View_MetaRange& range = *bench.range;
    EXPECT_EQ(range.bipolar, 1);
    // The offsets span the target's full width either way: 24 - (-24) = 48, hence -48 to 48.
    EXPECT_FLOAT_EQ(range.upperRange.minimum, -48);
    EXPECT_FLOAT_EQ(range.lowerRange.maximum, 48);
    EXPECT_FLOAT_EQ(bench.parameter(bench.linkId(MetaRangeBench::ML, 3, 1))->maxValue, 48);
    EXPECT_EQ(range.axisParameter, bench.parameter(bench.axes[2])) << "axis 3 is X_2";
    bench.addScales();
    EXPECT_EQ(range.scaleGraphic(), range.getGraphic(QV_View_MetaRange::kBiPolar));

    // A non-zero offset first, so that the reset to 0 below is visible.
    bench.engineValue(bench.linkId(MetaRangeBench::ML, 3, 1), 30);
    bench.engineValue(bench.linkId(MetaRangeBench::MT, 3, 1), -1);
    EXPECT_EQ(range.target, nullptr);
    EXPECT_FLOAT_EQ(range.upperRange.minimum, -100);
    EXPECT_FLOAT_EQ(range.upperRange.maximum, 100);
    EXPECT_FLOAT_EQ(range.upperValue, 0);
    EXPECT_FLOAT_EQ(range.lowerValue, 0);

    bench.engineValue(bench.linkId(MetaRangeBench::MT, 3, 1), 99999);
    EXPECT_EQ(range.target, nullptr) << "an index past the parameters is no target";
}

TEST(MetaRange, DoubleClicksCycleThroughThePresets) {
    MetaRangeBench bench(0, 100, 30);
    QV_View_MetaRange::presetCounter = 0;
    // With the value at 30 in 0 to 100, the offset to the minimum is 0 - 30 = -30 and to the
    // maximum 100 - 30 = 70. The presets are none, upwards, and the same pair swapped; the fourth
    // click wraps round.
    const struct {
        float upper, lower;
    } expected[] = {{0, 0}, {-30, 70}, {70, -30}, {0, 0}};
    bench.engineValue(bench.linkId(MetaRangeBench::ML, 3, 1), 5);
    for (const auto& e : expected) {
        bench.range->doubleClick({0, 0}, 0);
        EXPECT_FLOAT_EQ(bench.upper(), e.upper);
        EXPECT_FLOAT_EQ(bench.lower(), e.lower);
    }
}

TEST(MetaRange, HitTestAndFineDrags) {
    MetaRangeBench bench(0, 100, 50);
    QV_View_MetaRange& range = *bench.range;
    // Upper at 0 sits at the middle of the top edge, lower at 0 at the middle of the bottom edge.
    const float middle = 10 + 3.5f + 50;
    EXPECT_EQ(range.hitTestPart({middle + 6, 20 + 3}), QV_View_MetaRange::kUpper);
    EXPECT_EQ(range.hitTestPart({middle, 80 - 2}), QV_View_MetaRange::kLower);
    EXPECT_EQ(range.hitTestPart({middle, 50}), QV_View_MetaRange::kNone) << "no scale graphic, no scale";
    MetaRangeBench small(0, 100, 50);
    small.range->setBounds({10, 20, 107, 12});
    // The height is 12, so y = 29 lies 9 below the top edge and 3 above the bottom edge.
    EXPECT_EQ(small.range->hitTestPart({middle, 20 + 9}), QV_View_MetaRange::kLower) << "both near: the nearer";
    bench.addScales();
    EXPECT_EQ(range.hitTestPart({middle, 50}), QV_View_MetaRange::kScale);

    ASSERT_TRUE(range.mouseDown({middle, 21}, 1));
    range.mouseDrag({middle + 10.4f, 21}, 1);
    // A drag of 10.4 pixels gives 0.1; the tolerance is too tight to accept 0.104.
    EXPECT_NEAR(bench.upper(), 0.1f, 1e-5f);
    ASSERT_TRUE(range.mouseDown({middle, 50}, 1));
    range.mouseDrag({middle + 10.4f, 50}, 1);
    // Dragging the scale to the right lowers the target's value, here from 50 by 0.1.
    EXPECT_NEAR(bench.sentValue(bench.targetId), 49.9f, 1e-4f);
}

TEST(MetaRange, PollingRedrawsOnlyOnChange) {
    MetaRangeBench bench(0, 100, 50);
    QV_View_MetaRange& range = *bench.range;
    // The first tick takes in the initial state, so the second has nothing new to draw.
    range.timer();
    const size_t before = bench.host->invalidated.size();
    range.timer();
    EXPECT_EQ(bench.host->invalidated.size(), before);
    // Written straight into the engine's array, so the control can learn of it only by polling.
    bench.engine.values[size_t(bench.axes[2])] = 40;
    range.timer();
    EXPECT_GT(bench.host->invalidated.size(), before);
    EXPECT_FLOAT_EQ(range.axisValue, 40);
}

TEST(MetaRange, TypedLinkNumbersRebind) {
    MetaRangeBench bench(0, 100, 50);
    QV_View_MetaRange& range = *bench.range;
    // The tens digit is the axis and the units digit the slot, both 1 to 8. Axis 9 does not exist,
    // so the binding stays at axis 3, slot 1.
    range.relink(95);
    EXPECT_EQ(range.getParamInfo(0), bench.parameter(bench.linkId(MetaRangeBench::ML, 3, 1)));
    range.relink(23);
    EXPECT_EQ(range.getParamInfo(0), bench.parameter(bench.linkId(MetaRangeBench::ML, 2, 3)));
    EXPECT_EQ(range.getParamInfo(1), bench.parameter(bench.linkId(MetaRangeBench::MR, 2, 3)));
    EXPECT_EQ(range.getParamInfo(2), bench.parameter(bench.linkId(MetaRangeBench::MT, 2, 3)));
    EXPECT_EQ(range.axisParameter, bench.parameter(bench.axes[1])) << "Y_1";
}

}  // namespace

}  // namespace MetaRangeTests
