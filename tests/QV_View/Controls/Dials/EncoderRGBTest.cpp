/*
 * Drives one encoder through mouse, wheel, port and timer calls and checks what reaches the engine
 * and what gets drawn. The bench registers five parameters, builds the control and binds its
 * ports; input then changes the encoder, which sends values that the tests read back by parameter
 * id. The timer has two jobs in these tests: it counts down the pulse of a plain click and polls
 * the colours. Drawing goes to a context that records shapes, so the press state is read from the
 * picture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Dials/QV_View_EncoderRGB.h"
#include "tests/QV_View/Controls/Dials/DialFixture.h"
#include "tests/support/LogCapture.h"

namespace EncoderRGBTests {

namespace {

struct EncoderBench : DialFixture::Bench<QV_View_EncoderRGB> {
    // Call once per bench and before using the ids: the parameters are registered first, then
    // make() builds the control, then the ports are bound. The colour ports are reached as
    // kRedPort + i, so red, green and blue must stay consecutive.
    QV_View_EncoderRGB& encoder() {
        position = addParameter("Pos", 0, 0, 23, 0);
        button = addParameter("Push", 0, 0, 1, 0);
        for (int i = 0; i < 3; ++i) colour[i] = addParameter("Col", 3, 0, 1, 0);
        QV_View_EncoderRGB& e = make();
        bind(QV_View_EncoderRGB::kPositionPort, position);
        bind(QV_View_EncoderRGB::kButtonPort, button);
        for (int i = 0; i < 3; ++i) bind(QV_View_EncoderRGB::kRedPort + i, colour[i]);
        return e;
    }
    int position = 0, button = 0, colour[3] = {};
};

// One unit of delta is one detent, taken modulo 24: 21 + 5 = 26 becomes 2. The case 0 - 30 needs
// two turns added (-30 + 48 = 18), so a single correction by 24 would not pass.
TEST(EncoderRGB, WheelWrapsThroughTwentyFourDetents) {
    const struct {
        int from;
        float delta;
        int expected;
    } cases[] = {{21, 5, 2}, {0, -30, 18}, {23, 1, 0}, {0, -1, 23}};
    for (const auto& c : cases) {
        EncoderBench bench;
        QV_View_EncoderRGB& e = bench.encoder();
        // Set directly and not through the port, so the list of sent values holds just the one
        // from the wheel.
        e.position = c.from;
        LogCapture log;
        EXPECT_TRUE(e.mouseWheel({32, 32}, 0, c.delta, 1, 0));
        EXPECT_EQ(e.position, c.expected) << c.from << " " << c.delta;
        EXPECT_EQ(bench.sentTo(bench.position), std::vector<float>{float(c.expected)});
        EXPECT_TRUE(log.contains("QV_View_EncoderRGB::mouseWheel " + std::to_string(c.expected) + ".")) << log.text();
    }
}

// Halves round up: 6.5 gives 7, while 6.49 gives 6.
TEST(EncoderRGB, PositionPortRoundsToNearestDetent) {
    const struct {
        float value;
        int expected;
    } cases[] = {{6.5f, 7}, {6.49f, 6}, {0.0f, 0}};
    for (const auto& c : cases) {
        EncoderBench bench;
        QV_View_EncoderRGB& e = bench.encoder();
        e.setParameterValue(QV_View_EncoderRGB::kPositionPort, &c.value);
        EXPECT_EQ(e.position, c.expected) << c.value;
    }
}

// Whether the encoder shows itself pressed: its ring is drawn filled.
bool drawnPressed(QV_View_EncoderRGB& e) {
    // Works for ring mode, where the first shape is a filled circle when pressed and a stroked one
    // when not. A pad records rectangles, so this would report false for it in both states.
    DialFixture::ShapeContext context;
    e.draw(&context);
    return !context.shapes.empty() && context.shapes[0].kind == "fillCircle";
}

// No mouseUp is sent: the release comes from the timer. The third tick sends the 0, and the fourth
// shows that it is sent once.
TEST(EncoderRGB, PlainClickPulsesForThreeTicks) {
    EncoderBench bench;
    QV_View_EncoderRGB& e = bench.encoder();
    EXPECT_FALSE(e.mouseDown({32, 32}, 0));
    EXPECT_EQ(bench.sentTo(bench.button), std::vector<float>{1});
    e.timer();
    e.timer();
    EXPECT_TRUE(drawnPressed(e));
    EXPECT_EQ(bench.sentTo(bench.button).size(), 1u);
    e.timer();
    EXPECT_FALSE(drawnPressed(e));
    EXPECT_EQ(bench.sentTo(bench.button), (std::vector<float>{1, 0}));
    e.timer();
    EXPECT_EQ(bench.sentTo(bench.button).size(), 2u);
}

TEST(EncoderRGB, ContextClickLatchesUntilTheNextClickIsReleased) {
    EncoderBench bench;
    QV_View_EncoderRGB& e = bench.encoder();
    // Modifier 2 latches the button, and the press returns true where a plain one returns false.
    // Five ticks are more than a pulse lasts, so still being pressed afterwards proves that no
    // countdown runs. The next press sends nothing new; its release sends the 0.
    EXPECT_TRUE(e.mouseDown({32, 32}, 2));
    e.mouseUp({32, 32}, 2);
    for (int i = 0; i < 5; ++i) e.timer();
    EXPECT_EQ(bench.sentTo(bench.button), std::vector<float>{1});
    EXPECT_TRUE(drawnPressed(e));
    EXPECT_TRUE(e.mouseDown({32, 32}, 0));
    EXPECT_EQ(bench.sentTo(bench.button), std::vector<float>{1});
    e.mouseUp({32, 32}, 0);
    EXPECT_EQ(bench.sentTo(bench.button), (std::vector<float>{1, 0}));
    EXPECT_FALSE(drawnPressed(e));
}

TEST(EncoderRGB, TimerRedrawsOnlyForChangedColour) {
    EncoderBench bench;
    QV_View_EncoderRGB& e = bench.encoder();
    // colour[1] is bound to kRedPort + 1, the green port. The first tick picks up the change and
    // invalidates; the two after it find the same value and must not.
    bench.engine.values[size_t(bench.colour[1])] = 0.5f;
    size_t before = bench.host->invalidated.size();
    e.timer();
    EXPECT_GT(bench.host->invalidated.size(), before);
    EXPECT_FLOAT_EQ(e.green, 0.5f);
    before = bench.host->invalidated.size();
    e.timer();
    e.timer();
    EXPECT_EQ(bench.host->invalidated.size(), before);
}

TEST(EncoderRGB, RefusesDoubleClickAndOffersPadMode) {
    EncoderBench bench;
    QV_View_EncoderRGB& e = bench.encoder();
    LogCapture log;
    EXPECT_FALSE(e.wantsDoubleClick({32, 32}, 0));
    EXPECT_TRUE(log.contains("NO"));
    QV_View_Property properties[64];
    const int n = e.getAttributeNames(properties);
    // Guards the index n - 1 below.
    ASSERT_GT(n, 0);
    EXPECT_STREQ(properties[n - 1].name, "Pad Mode");
}

// Sizes follow from a 64 x 64 control. The idle ring has radius 28.8 - 3 = 25.8 and width 6, so
// its outer edge meets the pressed disc at 28.8. The idle pad's frame, 4 wide at inset 2, reaches
// exactly from 0 to 64, with two translucent fills inside it.
TEST(EncoderRGB, DrawsRingOrPadByPressState) {
    using Shape = DialFixture::ShapeContext::Shape;
    const struct {
        bool pad, pressed;
        std::vector<Shape> expected;
    } cases[] = {
        {false, false, {{"strokeCircle", 0, 0.45f * 64 - 3, 6, 1}}},
        {false, true, {{"fillCircle", 0, 0.45f * 64, 0, 1}}},
        {true, true, {{"fillRect", 0, 64, 0, 1}}},
        {true, false, {{"strokeRect", 2, 60, 4, 1}, {"fillRect", 2, 60, 0, 0.3f}, {"fillRect", 4, 56, 0, 0.3f}}},
    };
    for (const auto& c : cases) {
        EncoderBench bench;
        QV_View_EncoderRGB& e = bench.encoder();
        e.padMode = c.pad;
        // A press shows until the pulse's ticks have passed; no tick runs here.
        if (c.pressed) e.mouseDown({32, 32}, 0);
        DialFixture::ShapeContext context;
        e.draw(&context);
        // A count mismatch must end the test here, because the loop indexes both lists by the
        // expected size.
        ASSERT_EQ(context.shapes.size(), c.expected.size()) << c.pad << c.pressed;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const Shape& got = context.shapes[i];
            const Shape& want = c.expected[i];
            EXPECT_EQ(got.kind, want.kind) << c.pad << c.pressed << i;
            EXPECT_FLOAT_EQ(got.x, want.x) << c.pad << c.pressed << i;
            EXPECT_FLOAT_EQ(got.size, want.size) << c.pad << c.pressed << i;
            EXPECT_FLOAT_EQ(got.width, want.width) << c.pad << c.pressed << i;
            EXPECT_FLOAT_EQ(got.alpha, want.alpha) << c.pad << c.pressed << i;
        }
    }
}

}  // namespace

}  // namespace EncoderRGBTests
