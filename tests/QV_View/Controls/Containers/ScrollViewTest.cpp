/*
 * Scrolls a single child inside a view of 100 by 100 by wheel, by animation and by resizing, and
 * compares the scroll position with where the child ends up. The position counts up from zero
 * while the child moves the opposite way, so the two are checked together. The view is laid out by
 * messages: kViewInitialized starts it, kBoundsChanged from the child reports a new height, and
 * kAttributeChanged makes a directly written field take effect. Animated scrolling stands still
 * until the test advances the editor's clock.
 */
#include <gtest/gtest.h>

#include "QV_View/Controls/Containers/QV_View_ScrollView.h"
#include "tests/QV_View/Controls/Containers/ContainerFixtures.h"

namespace ScrollViewTests {

using namespace ContainerFixtures;

namespace {

// The view's corner is at (10, 20), so a child at position p must have its top at 20 - p.
struct ScrollScene {
    ContainerEditor editor;
    QV_View_ScrollView* view = nullptr;
    TableControl* content = nullptr;

    explicit ScrollScene(float contentHeight, float wheelSpeed = 1.0f) {
        view = editor.make<QV_View_ScrollView>("ScrollView", {10, 20, 100, 100});
        view->wheelSpeed = wheelSpeed;
        content = editor.box(view, {10, 20, 84, contentHeight});
        view->receiveMessage(&editor.host, QV_ControlMessage::kViewInitialized, 0, nullptr);
        // Sent with the child as the sender, so the view takes in the height the test asked for.
        view->receiveMessage(content, QV_ControlMessage::kBoundsChanged, 0, nullptr);
    }
    float position() const { return view->getScrollPosition(); }
    void wheel(float dy) { view->mouseWheel({50, 50}, 0, dy, 0, 0); }
};

}  // namespace

TEST(ScrollView, WheelScrollsTallContentWithinItsLimitsAndMovesTheChildAgainstTheOrigin) {
    struct Case {
        float wheelSpeed;
        float dy;
        float expected;
    };
    // 250 high in a 100 high view: 0 .. 250 - (100 - 3) = 153.
    const Case cases[] = {{1, -1, 1}, {1, -1000, 153}, {1, 5, 0}, {5, -1, 5}, {5, -3, 15}};
    // For the second case the wheel asks for 1000 and gets 153, which puts the child's top at 20 -
    // 153 = -133. Wheel speed multiplies the delta: 5 * 3 = 15.
    for (const Case& c : cases) {
        ScrollScene scene(250, c.wheelSpeed);
        scene.wheel(c.dy);
        EXPECT_EQ(scene.position(), c.expected) << c.wheelSpeed << " " << c.dy;
        EXPECT_EQ(scene.content->getBounds().y, 20.0f - c.expected);
        EXPECT_EQ(scene.content->getBounds().x, 10.0f);
    }
}

TEST(ScrollView, NextToViewGivesTheContentTheWidthLessTheBarAndOverlayTheWholeWidth) {
    ScrollScene scene(250);
    // The bar takes 16 of the 100, and the child is resized to what remains.
    EXPECT_EQ(scene.view->contentRect.w, 84.0f);
    EXPECT_EQ(scene.content->getBounds().w, 84.0f);
    scene.view->placement = QV_Scrollbar::kOverlay;
    // The data pointer is the address of the changed field, which tells the view which attribute
    // the message is about.
    scene.view->receiveMessage(&scene.editor.host, QV_ControlMessage::kAttributeChanged, 0, &scene.view->placement);
    EXPECT_EQ(scene.view->contentRect.w, 100.0f);
    EXPECT_EQ(scene.content->getBounds().w, 100.0f);
}

TEST(ScrollView, AnimatedScrollStartsAtOnceEasesOutAndRoundsToTheStep) {
    ScrollScene scene(400, 5);
    // The wheel speed of 5 also serves as the step to which animated positions are rounded.
    scene.view->createScrollAnimator(0, 100);
    EXPECT_EQ(scene.position(), 0.0f);
    EXPECT_TRUE(scene.editor.animations()->isAnimating(scene.view));
    // The scroll takes 200 ms, so 100 ms is the halfway point in time.
    scene.editor.advance(100);
    // 1 - (1 - 0.5)^3 = 0.875 of the way: 87.5, rounded to the step of 5.
    EXPECT_EQ(scene.position(), 90.0f);
    EXPECT_EQ(scene.content->getBounds().y, 20.0f - 90.0f);
    scene.editor.advance(100);
    EXPECT_EQ(scene.position(), 100.0f);
    // An animated target past the end stops at the end.
    scene.view->createScrollAnimator(0, 1000);
    scene.editor.advance(200);
    // The end of the range, 303, is reached exactly even though it is no multiple of 5: the limit
    // wins over the rounding.
    EXPECT_EQ(scene.position(), 400.0f - 97.0f);
}

TEST(ScrollView, ShrinkingContentBringsThePositionAndTheChildBack) {
    ScrollScene scene(250);
    scene.wheel(-100);
    ASSERT_EQ(scene.position(), 100.0f);
    QV_Rect shrunk = scene.content->getBounds();
    shrunk.h = 60;
    scene.content->setBounds(shrunk);
    // At 60 high the content fits, so the old position of 100 is no longer valid. The view has to
    // bring back the child, now at -80, as well as its own number.
    scene.view->receiveMessage(scene.content, QV_ControlMessage::kBoundsChanged, 0, nullptr);
    EXPECT_EQ(scene.position(), 0.0f);
    EXPECT_EQ(scene.content->getBounds().y, 20.0f);
}

TEST(ScrollView, FittingContentTakesNoBarPressesAndTwoDimensionalWheelingIgnoresAZeroAxisDelta) {
    ScrollScene fits(60);
    // The point lies in the strip where a bar would be, x from 94 to 110, but content of 60 needs
    // none.
    EXPECT_FALSE(fits.view->mouseDown({105, 30}, 0));
    EXPECT_FALSE(fits.view->getScrollbar().isScrollable());

    ScrollScene tall(250);
    tall.editor.host.setTwoDimensionalWheeling(true);
    // The movement is purely horizontal. With a vertical delta of zero the wheel is not taken and
    // the position stays.
    EXPECT_FALSE(tall.view->mouseWheel({50, 50}, -3, 0, 0, 0));
    EXPECT_EQ(tall.position(), 0.0f);
    tall.wheel(-2);
    EXPECT_EQ(tall.position(), 2.0f);
    // Only a press on the handle is taken.
    EXPECT_TRUE(tall.view->mouseDown({105, 25}, 0));
}

TEST(ScrollView, TwoChildrenGetNoSizeAndHideOnInitWaitsForTheEndOfEditMode) {
    ContainerEditor editor;
    auto* view = editor.make<QV_View_ScrollView>("ScrollView", {0, 0, 100, 100});
    TableControl* first = editor.box(view, {0, 0, 30, 40});
    TableControl* second = editor.box(view, {0, 50, 30, 40});
    view->orientation = QV_Scrollbar::kHorizontal;
    // With two children there is no single content to fit, so even a change of direction must
    // leave both at their own size.
    view->receiveMessage(&editor.host, QV_ControlMessage::kAttributeChanged, 0, &view->orientation);
    EXPECT_EQ(first->getBounds().w, 30.0f);
    EXPECT_EQ(first->getBounds().h, 40.0f);
    EXPECT_EQ(second->getBounds().h, 40.0f);

    // Two new scenes differ only in edit mode: hideOnInit hides the view at initialisation unless
    // it is being edited.
    for (bool editing : {false, true}) {
        ContainerEditor scene;
        auto* hidden = scene.make<QV_View_ScrollView>("ScrollView", {0, 0, 100, 100});
        hidden->hideOnInit = true;
        hidden->setEditable(editing);
        hidden->receiveMessage(&scene.host, QV_ControlMessage::kViewInitialized, 0, nullptr);
        EXPECT_EQ(hidden->isVisible(), editing);
    }
}

TEST(ScrollView, ADirectionChangeRefitsTheSingleChildAndTellsIt) {
    ContainerEditor editor;
    auto* view = editor.make<QV_View_ScrollView>("ScrollView", {0, 0, 100, 80});
    auto* content = new MessageRecorder(&editor.host, 203);
    view->addControl(content, QV_ViewControl::kAllLayers, false);
    view->orientation = QV_Scrollbar::kHorizontal;
    view->receiveMessage(&editor.host, QV_ControlMessage::kAttributeChanged, 0, &view->orientation);
    const QV_Rect placed = content->getBounds();
    // The child began as 1 by 1. A horizontal bar takes its 16 from the height, so the child gets
    // the full width of 100 and 80 - 16 = 64.
    EXPECT_EQ((std::vector<float>{placed.x, placed.y, placed.w, placed.h}), (std::vector<float>{0, 0, 100, 64}));
    ASSERT_EQ(content->heard.size(), 1u);
    EXPECT_EQ(content->heard[0].argument, 1);

    std::vector<const QV_PreferenceDescriptor*> items;
    view->getPreferenceDescriptors(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_STREQ(items[0]->name, "Scroll Horizontal");
}

}  // namespace ScrollViewTests
