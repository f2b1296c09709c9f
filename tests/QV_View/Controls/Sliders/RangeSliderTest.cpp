/*
 * Checks a slider that holds a lower and an upper end inside outer bounds. Attached clients supply
 * the bounds and the smallest width, and the ends then move by mouse, wheel, keys, bound
 * parameters or a client's own call. A change is passed on to the clients except the one that made
 * it. The bench can write the two ends directly as a starting point; a test then acts on the
 * slider and reads back its ends, the values sent to the engine, the ranges the clients were shown
 * or the shapes drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "QV_View/Controls/Sliders/QV_View_RangeSlider.h"
#include "QV_View/Controls/Sliders/iRangeSliderClient.h"
#include "tests/QV_View/Controls/Sliders/SliderFixture.h"
#include "tests/support/LogCapture.h"

namespace RangeSliderTests {

namespace {

// A view of the full range 0..1 and a smallest width of 0.01 that keeps the ranges it is shown.
class ClientView : public QV_ViewControl, public iRangeSliderClient {
public:
    explicit ClientView(QV_ControlHost* host) : QV_ViewControl(host, {0, 0, 50, 50}) {}
    float getRangeStart() override { return 0.0f; }
    float getRangeEnd() override { return 1.0f; }
    float getMinimumSpan() override { return 0.01f; }
    // Keeps each call in order, so an empty list proves that this client was not told.
    void setVisibleRange(float min, float max) override { shown.emplace_back(min, max); }
    std::vector<std::pair<float, float>> shown;
};

struct RangeBench : SliderFixture::Bench<QV_View_RangeSlider> {
    // This height leaves a track of 100 pixels, so with a range of 0..1 one pixel is 0.01.
    QV_View_RangeSlider& slider() { return make({0, 0, 24, 112}); }
    // A slider with a client of the full range 0..1 attached, showing that range.
    QV_View_RangeSlider& sliderWithClient(float min, float max) {
        QV_View_RangeSlider& s = slider();
        view = std::make_unique<ClientView>(host.get());
        s.attachClient(view.get(), true);
        // The range is set after attaching, because attaching a client sets up the slider's bounds
        // and range from it.
        range(min, max);
        return s;
    }
    // Writes the fields directly, past the limits and without telling clients or parameters. The
    // slider must exist already, and min and max must be valid as they stand.
    void range(float min, float max) {
        made->minValue = min;
        made->maxValue = max;
    }
    // As a member of the derived bench, the client is destroyed before the slider and host in the
    // base.
    std::unique_ptr<ClientView> view;
};

TEST(RangeSlider, AClientSetsTheBoundsAndHearsOtherCallersOnly) {
    RangeBench bench;
    QV_View_RangeSlider& s = bench.slider();
    ClientView first(bench.host.get());
    ClientView second(bench.host.get());
    s.attachClient(&first, true);
    s.attachClient(&second, true);
    EXPECT_FLOAT_EQ(s.minLow, 0);
    // The bounds leave room for the smallest width of 0.01: the lower end may reach 1 - 0.01 =
    // 0.99, and the upper end may fall to 0 + 0.01.
    EXPECT_FLOAT_EQ(s.minHigh, 0.99f);
    EXPECT_FLOAT_EQ(s.maxLow, 0.01f);
    EXPECT_FLOAT_EQ(s.maxHigh, 1);
    EXPECT_FLOAT_EQ(s.minValue, 0);
    EXPECT_FLOAT_EQ(s.maxValue, 1);
    EXPECT_TRUE(first.shown.empty());

    bench.range(0.2f, 0.7f);
    // A range that sticks out is shifted, not cut: -0.2..0.3 is 0.5 wide and becomes 0..0.5. The
    // calling client is not told, the other one is.
    first.setMinMax(-0.2f, 0.3f);
    EXPECT_FLOAT_EQ(s.minValue, 0);
    EXPECT_FLOAT_EQ(s.maxValue, 0.5f);
    EXPECT_TRUE(first.shown.empty());
    ASSERT_EQ(second.shown.size(), 1u);

    bench.range(0.2f, 0.5f);
    // Here the slider itself is the caller, so both clients hear it. The width of 0.3 is kept at
    // the top end too, giving 0.7..1.0.
    s.SetMinMax(&s, 0.9f, 1.2f);
    EXPECT_NEAR(s.minValue, 0.7f, 1e-6f);
    EXPECT_FLOAT_EQ(s.maxValue, 1.0f);
    EXPECT_EQ(first.shown.size(), 1u);
    EXPECT_EQ(second.shown.size(), 2u);
}

TEST(RangeSlider, ClientsAndSliderForgetEachOtherInEitherOrder) {
    RangeBench bench;
    QV_View_RangeSlider& s = bench.slider();
    {
        ClientView gone(bench.host.get());
        s.attachClient(&gone, true);
        EXPECT_EQ(gone.slider, &s);
    }
    // The client left its slot when it went out of scope, so the slider holds no dangling pointer.
    EXPECT_EQ(s.clients[0], nullptr);

    auto client = std::make_unique<ClientView>(bench.host.get());
    s.attachClient(client.get(), true);
    bench.made.reset();
    EXPECT_EQ(client->slider, nullptr);
    client.reset();  // must not reach the destroyed slider

    // A new bench is needed, as the slider of the first one is gone.
    RangeBench full;
    QV_View_RangeSlider& t = full.slider();
    std::vector<std::unique_ptr<ClientView>> views;
    for (int i = 0; i < 9; ++i) {
        views.push_back(std::make_unique<ClientView>(full.host.get()));
        t.attachClient(views.back().get(), true);
    }
    // The ninth client finds no free slot and stays unattached, which its null slider pointer
    // shows.
    EXPECT_EQ(views[8]->slider, nullptr);  // eight slots
    EXPECT_EQ(views[7]->slider, &t);
}

TEST(RangeSlider, ZoomAndScrollFollowTheRangeBothWays) {
    RangeBench bench;
    const int lo = bench.addParameter("Lo", 1, 0, 1, 0);
    const int hi = bench.addParameter("Hi", 1, 0, 1, 0);
    const int zoom = bench.addParameter("Zoom", 1, 0, 1, 0);
    const int scroll = bench.addParameter("Scroll", 1, 0, 1, 0);
    QV_View_RangeSlider& s = bench.slider();
    bench.bind(QV_View_RangeSlider::kMinPort, lo);
    bench.bind(QV_View_RangeSlider::kMaxPort, hi);
    bench.bind(QV_View_RangeSlider::kZoomPort, zoom);
    bench.bind(QV_View_RangeSlider::kScrollPort, scroll);
    bench.range(0.25f, 0.75f);
    // Setting the fields sends nothing, so the test asks for it. Scroll is the lower end's share
    // of the free travel: 0.25 / (1 - 0.5) = 0.5.
    s.sendZoomScroll();
    // The control base sends values to 0.01.
    EXPECT_NEAR(bench.sentValue(zoom), 0.05 * std::log2(1.0 / 0.505), 0.005);
    EXPECT_NEAR(bench.sentValue(scroll), 0.5f, 1e-6f);

    // From the parameters: half the range visible, scrolled to the end.
    bench.engineValue(zoom, 0.05f);
    // A zoom of 0.05 stands for one halving, so the range is 0.5 wide. Scroll 1 puts the lower end
    // at 1 * (1 - 0.5) = 0.5.
    bench.engineValue(scroll, 1.0f);
    EXPECT_NEAR(s.minValue, 0.5f, 1e-6f);
    EXPECT_NEAR(s.maxValue, 1.0f, 1e-6f);
}

TEST(RangeSlider, NoZoomOrScrollFromAZeroRange) {
    RangeBench bench;
    const int zoom = bench.addParameter("Zoom", 1, 0, 1, 0);
    // The parameter's minimum equals its maximum, so a value has no position between them; the
    // slider must ignore it and keep 10..20.
    const int scroll = bench.addParameter("Scroll", 1, 0.5f, 0.5f, 0.5f);
    QV_View_RangeSlider& s = bench.slider();
    bench.bind(QV_View_RangeSlider::kZoomPort, zoom);
    bench.bind(QV_View_RangeSlider::kScrollPort, scroll);
    bench.range(10, 20);
    bench.engineValue(scroll, 0.5f);
    EXPECT_FLOAT_EQ(s.minValue, 10);
    // With both outer bounds at 0 the full range has no width to divide by, so nothing is sent and
    // the draw fills nothing.
    s.maxHigh = 0;
    s.minLow = 0;
    const size_t sent = bench.engine.sent.size();
    s.sendZoomScroll();
    EXPECT_EQ(bench.engine.sent.size(), sent);
    SliderFixture::RectContext context;
    s.draw(&context);
    EXPECT_TRUE(context.filled.empty());
}

TEST(RangeSlider, WheelMovesBothEndsByTheStep) {
    const struct {
        uint32_t modifiers;
        // Modifier 1 makes the step a hundred times finer, 0.0001 in place of 0.01. Both ends move
        // together, so the width stays 0.5.
        float expected;
    } cases[] = {{0, 0.26f}, {1, 0.2501f}};
    for (const auto& c : cases) {
        RangeBench bench;
        QV_View_RangeSlider& s = bench.sliderWithClient(0.25f, 0.75f);
        s.mouseWheel({12, 50}, 0, 1, c.modifiers, 0);
        EXPECT_NEAR(s.minValue, c.expected, 1e-6f) << c.modifiers;
        EXPECT_NEAR(s.maxValue - s.minValue, 0.5f, 1e-6f);
    }
}

TEST(RangeSlider, KeysSelectAndMoveTheEnds) {
    RangeBench bench;
    QV_View_RangeSlider& s = bench.sliderWithClient(0, 1);
    s.maxHigh = 10;
    // Written by hand, the bounds have to stay consistent: minHigh is maxHigh less the smallest
    // width of 0.01.
    s.minHigh = 9.99f;
    bench.range(2, 8.5f);
    EXPECT_TRUE(s.handleKeyEvent('u', 0));
    // The plain step is 1 here, so 8.5 becomes 9.5 and the next press stops at 10 instead of 10.5.
    // With modifier 1 the step is 0.01.
    s.handleKeyEvent('+', 0);
    EXPECT_FLOAT_EQ(s.maxValue, 9.5f) << "'u' gives the keys the upper end";
    EXPECT_FLOAT_EQ(s.minValue, 2);
    s.handleKeyEvent('+', 0);
    EXPECT_FLOAT_EQ(s.maxValue, 10);  // capped at maxHigh
    s.handleKeyEvent('+', 1);
    EXPECT_FLOAT_EQ(s.maxValue, 10);
    s.handleKeyEvent('l', 0);
    s.handleKeyEvent('+', 1);
    EXPECT_FLOAT_EQ(s.minValue, 2.01f);
    bench.range(2, 2.5f);
    s.handleKeyEvent('u', 0);
    // A full step would give 1.5, below the lower end, so the upper end stops at 2 + 0.01.
    s.handleKeyEvent('-', 0);
    EXPECT_FLOAT_EQ(s.maxValue, 2.01f);  // never below the lower end plus the smallest width
    // Key code 8 opens the range to its outer bounds, whichever end the keys are on.
    s.handleKeyEvent(8, 0);
    EXPECT_FLOAT_EQ(s.minValue, 0);
    EXPECT_FLOAT_EQ(s.maxValue, 10);
}

TEST(RangeSlider, DoubleClickOnTheBarTogglesTheFullRange) {
    RangeBench bench;
    QV_View_RangeSlider& s = bench.sliderWithClient(0.2f, 0.6f);
    const QV_Rect bar = s.barRect();
    // The same point serves both clicks, since the bar still covers it once it has grown to the
    // full range.
    const vecT<float> onBar{12, bar.y + bar.h * 0.5f};
    s.doubleClick(onBar, 0);
    EXPECT_FLOAT_EQ(s.minValue, 0);
    EXPECT_FLOAT_EQ(s.maxValue, 1);
    // The range from before the first double click was remembered and comes back.
    s.doubleClick(onBar, 0);
    EXPECT_FLOAT_EQ(s.minValue, 0.2f);
    EXPECT_FLOAT_EQ(s.maxValue, 0.6f);
}

TEST(RangeSlider, DraggingAHandleMovesOnlyItsEnd) {
    RangeBench bench;
    QV_View_RangeSlider& s = bench.sliderWithClient(0.2f, 0.6f);
    ClientView& view = *bench.view;
    // Track: 100 pixels between y 6 and 106; the upper end sits at y 46, its handle centre at 43.
    EXPECT_TRUE(s.mouseDown({12, 43}, 0));
    // The pointer comes back to the grabbed handle.
    vecT<float> back{};
    ASSERT_TRUE(s.getMouseReturnPoint(&back));
    EXPECT_FLOAT_EQ(back.y, 43);
    s.mouseDrag({12, 33}, 0);
    s.mouseUp({12, 33}, 0);
    // Ten pixels up a track of 100 add 0.1. The drag counts from where the handle was grabbed, so
    // the 3 pixels between handle centre and end do not make the value jump.
    EXPECT_NEAR(s.maxValue, 0.7f, 1e-6f);
    EXPECT_FLOAT_EQ(s.minValue, 0.2f);
    ASSERT_FALSE(view.shown.empty());
    EXPECT_NEAR(view.shown.back().second, 0.7f, 1e-6f);
}

TEST(RangeSlider, FixedMaxAndFixedBarMoveTheRangeOnTheNextTick) {
    {
        RangeBench bench;
        const int fixedMax = bench.addParameter("FixedMax", 3, -1, 1, -1);
        QV_View_RangeSlider& s = bench.sliderWithClient(0, 1);
        bench.bind(QV_View_RangeSlider::kFixedMaxPort, fixedMax);
        bench.range(0.2f, 0.5f);
        // The upper end goes to 0.8 and the width of 0.3 is kept, so the lower end follows to 0.5.
        bench.engine.values[size_t(fixedMax)] = 0.8f;
        s.timer();
        EXPECT_NEAR(s.minValue, 0.5f, 1e-6f);
        EXPECT_NEAR(s.maxValue, 0.8f, 1e-6f);
        LogCapture log;
        // A lower end of 0.9 lies above the fixed upper end of 0.8, which is logged. The second
        // call follows at once and adds no line.
        s.SetMinMax(&s, 0.9f, 1.0f);
        s.SetMinMax(&s, 0.9f, 1.0f);
        EXPECT_EQ(log.count("inMinValue > rightHandleFixed"), 1u);  // once a second at most
    }
    // The fixed width is 0.3. The first range keeps its lower end and grows to 0.2..0.5; the
    // second already touches the top, so it keeps its upper end and becomes 0.7..1.0.
    const struct {
        float from, to, expectedMin, expectedMax;
    } cases[] = {{0.2f, 0.4f, 0.2f, 0.5f}, {0.6f, 1.0f, 0.7f, 1.0f}};
    for (const auto& c : cases) {
        RangeBench bench;
        const int fixedBar = bench.addParameter("FixedBar", 3, -1, 1, -1);
        QV_View_RangeSlider& s = bench.sliderWithClient(0, 1);
        bench.bind(QV_View_RangeSlider::kFixedBarPort, fixedBar);
        bench.range(c.from, c.to);
        bench.engine.values[size_t(fixedBar)] = 0.3f;
        s.timer();
        EXPECT_NEAR(s.minValue, c.expectedMin, 1e-6f) << c.from;
        EXPECT_NEAR(s.maxValue, c.expectedMax, 1e-6f) << c.from;
    }
}

TEST(RangeSlider, TrianglesKeepTheirRightAngleAtTheBar) {
    RangeBench bench;
    QV_View_RangeSlider& s = bench.sliderWithClient(0.2f, 0.6f);
    QV_Colour value(nullptr, "Value", 0xFFFFFFFFu);
    s.setColour(&value, QV_View_RangeSlider::kValueColour);
    const struct {
        bool flip;
        float lowerFirstX, upperFirstX;
    } cases[] = {{false, 24, 24}, {true, 0, 0}};
    for (const auto& c : cases) {
        // This property is read by its text, so "NO" turns the flip off again.
        s.setProperty("Flip Triangles", 0, c.flip ? "YES" : "NO");
        SliderFixture::RectContext context;
        s.draw(&context);
        ASSERT_EQ(context.paths.size(), 2u);
        // The first path is the lower handle, the second the upper one. Flipping moves their first
        // points from the right edge, x 24, to the left edge, x 0, and leaves their heights alone.
        EXPECT_FLOAT_EQ(context.paths[0][0].x, c.lowerFirstX);
        EXPECT_FLOAT_EQ(context.paths[0][0].y, s.lowerHandle().y + s.lowerHandle().h);
        EXPECT_FLOAT_EQ(context.paths[1][0].x, c.upperFirstX);
        EXPECT_FLOAT_EQ(context.paths[1][0].y, s.upperHandle().y);
    }
    // The colour is destroyed before the bench, so the slider has to let go of it first.
    s.setColour(nullptr, QV_View_RangeSlider::kValueColour);
}

}  // namespace

}  // namespace RangeSliderTests
