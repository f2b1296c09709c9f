// The keyboard-focus visualiser: the frame's geometry, gliding and jumping, switching keyboard control from its
// body, the frame colour it needs, and the editor's plain focus frame while it lives.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QV_View/Controls/Utilities/QV_KeyFocusVisualizer.h"
#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Objects/QV_Tree.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace KeyFocusVisualizerTests {

namespace {

// Keeps the end points and width of the strokes it is handed, so a test can count and measure the
// frame without any pixels.
class FocusLineContext : public QV_Context {
public:
    bool hasTarget() override { return false; }
    void drawLine(const vecT<float>& a, const vecT<float>& b, float width) override {
        lines.push_back({a, b, width});
    }
    struct Line {
        vecT<float> a, b;
        float width;
    };
    std::vector<Line> lines;
};

// One visualiser and two controls of different size. The frame stands 5 outside a control, so
// first (x 50, 20 wide) gives x 45 and width 30, and second (x 150, 40 wide) gives 145 and 50.
struct KeyFocusVisualizerTest : ::testing::Test {
    MenuPicking::PickingEditor editor;
    QV_KeyFocusVisualizer* viz = nullptr;
    QV_ViewControl* first = nullptr;
    QV_ViewControl* second = nullptr;

    void SetUp() override {
        editor.host.preferences["AllViews/KeyControl"] = "YES";
        viz = editor.make<QV_KeyFocusVisualizer>("KeyFocusViz", {300, 200, 64, 64});
        first = editor.make<QV_ViewControl>("Button On-Off", {50, 50, 20, 20});
        second = editor.make<QV_ViewControl>("Button On-Off", {150, 90, 40, 30});
    }
    void focus(QV_ViewControl* control, bool fromPointer) { editor.host.setMouseControl(control, fromPointer); }
    // The timer runs once before progress is read, because progress may still be 1 from the
    // previous move until a tick notices the new focus. The limit of 1000 turns a glide that never
    // ends into a failed count instead of a hang.
    int ticksUntilSettled() {
        int ticks = 0;
        do {
            viz->timer();
            ++ticks;
        } while (viz->getProgress() < 1.0f && ticks < 1000);
        return ticks;
    }
};

TEST_F(KeyFocusVisualizerTest, TheFirstFocusGetsItsFrameAtOnceWithShortenedArms) {
    ASSERT_NE(viz, nullptr);
    EXPECT_EQ(std::string(viz->getName()).rfind("KeyFocusVisualizer", 0), 0u) << viz->getName();
    focus(first, false);
    viz->timer();
    EXPECT_EQ(viz->getTracked(), first);
    EXPECT_TRUE(viz->isOverlay());
    const QV_Rect frame = viz->getCurrentRect();
    EXPECT_FLOAT_EQ(frame.x, 45);
    EXPECT_FLOAT_EQ(frame.w, 30);
    EXPECT_FLOAT_EQ(frame.h, 30);
    // The stroke width 3 comes off each side, 30 - 3 = 27, and the arm is shortened to 0.4 of
    // that, 10.8, because it is less than the full 12.
    const QV_KeyFocusVisualizer::Brackets b = QV_KeyFocusVisualizer::bracketsFor(frame, 3, 12);
    EXPECT_FLOAT_EQ(b.rect.w, 27);
    EXPECT_FLOAT_EQ(b.rect.h, 27);
    EXPECT_FLOAT_EQ(b.horizontalArm, 10.8f);
    EXPECT_FLOAT_EQ(b.verticalArm, 10.8f);
    // Long sides keep the full arm.
    EXPECT_FLOAT_EQ(QV_KeyFocusVisualizer::bracketsFor({0, 0, 100, 20}, 3, 12).horizontalArm, 12);
}

TEST_F(KeyFocusVisualizerTest, KeyMovesGlideAtTheSpeedAndPointerMovesJump) {
    // At speed 8 the glide needs 13 ticks, since 12 * 8 = 96 falls short of 100 and 13 * 8 = 104
    // passes it. Speed 100 gets there in one, and a pointer move does so even at speed 8.
    const struct {
        float speed;
        bool fromPointer;
        int ticks;
    } cases[] = {{8, false, 13}, {100, false, 1}, {8, true, 1}};
    for (const auto& c : cases) {
        viz->speed = c.speed;
        focus(first, false);
        // Settling on first gives each case the same starting frame, whatever the case before left
        // behind.
        ticksUntilSettled();
        focus(second, c.fromPointer);
        EXPECT_EQ(ticksUntilSettled(), c.ticks) << c.speed << " " << c.fromPointer;
        EXPECT_FLOAT_EQ(viz->getCurrentRect().x, 145);
        EXPECT_FLOAT_EQ(viz->getCurrentRect().w, 50);
    }
}

TEST_F(KeyFocusVisualizerTest, AClickOnTheBodySwitchesKeyboardControlAndTheFrameGoes) {
    focus(first, false);
    viz->timer();
    // The click returns false although it has switched the preference.
    EXPECT_FALSE(viz->mouseDown({310, 210}, 0));
    EXPECT_EQ(editor.host.preferences["AllViews/KeyControl"], "NO");
    viz->timer();
    EXPECT_EQ(viz->getTracked(), nullptr);
    EXPECT_FALSE(viz->isOverlay());
    viz->mouseDown({310, 210}, 0);
    EXPECT_EQ(editor.host.preferences["AllViews/KeyControl"], "YES");
    EXPECT_FALSE(viz->wantsDoubleClick({310, 210}, 0));
}

TEST_F(KeyFocusVisualizerTest, TheFrameNeedsItsColourAndFollowsALostFocus) {
    focus(first, false);
    viz->timer();
    FocusLineContext context;
    viz->drawAsOverlay(&context);
    // Without its colour the frame is not drawn, but the control stays tracked.
    EXPECT_TRUE(context.lines.empty());
    EXPECT_EQ(viz->getTracked(), first);
    viz->setColour(editor.colour("frame", 0xFF0000FF), QV_KeyFocusVisualizer::kFocusFrame);
    viz->drawAsOverlay(&context);
    // Four corners with two arms each. The strokes run half their width inside the frame, so the
    // first starts at 45 + 1.5 = 46.5.
    ASSERT_EQ(context.lines.size(), 8u);
    EXPECT_FLOAT_EQ(context.lines[0].a.x, 46.5f);
    EXPECT_FLOAT_EQ(context.lines[0].b.x, 46.5f + 10.8f);
    EXPECT_FLOAT_EQ(context.lines[0].width, 3);
    focus(nullptr, false);
    context.lines.clear();
    // No timer tick comes between, so drawing itself has to notice the lost focus.
    viz->drawAsOverlay(&context);
    EXPECT_EQ(viz->getTracked(), nullptr);
    EXPECT_FALSE(viz->isOverlay());
}

TEST_F(KeyFocusVisualizerTest, ThePlainFocusFrameReturnsWithTheLastVisualizer) {
    EXPECT_FALSE(first->controlHost().isPlainFocusFrameShown());
    auto* another = editor.make<QV_KeyFocusVisualizer>("KeyFocusViz", {0, 0, 64, 64});
    QV_Tree::unlink(another);
    delete another;
    // One visualiser is still alive, so the plain frame stays hidden.
    EXPECT_FALSE(first->controlHost().isPlainFocusFrameShown());
    // Puts a live frame up first, so the last visualiser is deleted while it is tracking a
    // control.
    focus(first, false);
    viz->timer();
    QV_Tree::unlink(viz);
    delete viz;
    EXPECT_TRUE(first->controlHost().isPlainFocusFrameShown());
    EXPECT_EQ(editor.host.getOverlayIndex(viz), -1);
}

}  // namespace

}  // namespace KeyFocusVisualizerTests
