/*
 * Checks the dialog layout from JSON text to final frames, with a delegate whose text sizes are
 * simple enough to work out by hand. Table-driven tests cover how stacks divide their room and how
 * the dialog box gets its size, and both compare the log as well, since a faulty description is
 * still laid out and only reported. The remaining tests cover the rounding helper and the step
 * that turns a laid out description into views.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/LogCapture.h"
#include "tests/QV_View/Dialogs/DialogFixtures.h"

namespace DialogLayoutTests {

namespace {

using DialogFixtures::FakeDelegate;
using DialogFixtures::laidOut;
using QV_Dialog::DialogDescription;

// Each case lays out one description, then checks frames and log. A null log text means that the
// layout must stay silent, not that the log is ignored.
TEST(DialogLayout, StacksShareOutTheirRoomAndReportWhatDoesNotFit) {
    struct Case {
        const char* what;
        const char* description;
        const char* logged;
        std::function<void(const DialogDescription&)> check;
    };
    const Case cases[] = {
        {"centred run", R"({"Type": "Dialog", "Width": 200, "Height": 40, "Controls": {"Type": "HStack",
            "Controls": [{"Type": "Button", "Text": "abcd", "Action": "a"},
                         {"Type": "Button", "Text": "abcdef", "Action": "b"}]}})",
         nullptr,
         [](const DialogDescription& d) {
             // The buttons are 40 and 60 wide, which leaves 100 of the 200 points. Half of that
             // goes in front, so they start at 50 and 90; vertically (40 - 20) / 2 gives 10.
             EXPECT_EQ(d.root.children[0].frame.x, 50.0f);
             EXPECT_EQ(d.root.children[1].frame.x, 90.0f);
             EXPECT_EQ(d.root.children[1].frame.w, 60.0f);
             EXPECT_EQ(d.root.children[0].frame.y, 10.0f);
         }},
        {"rest goes to the first", R"({"Type": "Dialog", "Width": 101, "Height": 10, "Controls": {"Type": "HStack",
            "Controls": [{"Type": "Spacer"}, {"Type": "Spacer"}]}})",
         nullptr,
         [](const DialogDescription& d) {
             // 101 points do not divide evenly between two spacers: each gets 50 and the odd point
             // goes to the first, so that no gap is left at the end.
             EXPECT_EQ(d.root.children[0].frame.w, 51.0f);
             EXPECT_EQ(d.root.children[1].frame.x, 51.0f);
             EXPECT_EQ(d.root.children[1].frame.w, 50.0f);
         }},
        {"weights", R"({"Type": "Dialog", "Width": 30, "Height": 10, "Controls": {"Type": "HStack",
            "Controls": [{"Type": "Spacer", "HWeight": 2}, {"Type": "Spacer", "HWeight": 1},
                         {"Type": "Spacer", "HWeight": 0}]}})",
         nullptr,
         [](const DialogDescription& d) {
             // The 30 points are shared by weight, 2 + 1 + 0 = 3 parts of 10. A weight of 0 takes
             // nothing but keeps its place among the children.
             EXPECT_EQ(d.root.children[0].frame.w, 20.0f);
             EXPECT_EQ(d.root.children[1].frame.w, 10.0f);
             EXPECT_EQ(d.root.children[2].frame.w, 0.0f);
         }},
        {"too wide", R"({"Type": "Dialog", "Width": 50, "Height": 40, "Controls": {"Type": "VStack",
            "Controls": [{"Type": "Label", "Text": "abcdefghij"}]}})",
         "ERROR(dialog): control with Label:'abcdefghij' doesn't fit in rect\n",
         [](const DialogDescription& d) {
             // The label needs 100 points and has 50. It keeps its measured width and starts at
             // the edge; centring it would have put it at -25.
             EXPECT_EQ(d.root.children[0].frame.x, 0.0f);
             EXPECT_EQ(d.root.children[0].frame.w, 100.0f);
         }},
        {"less room than content", R"({"Type": "Dialog", "Width": 50, "Height": 40, "Controls": {"Type": "HStack",
            "Controls": [{"Type": "Button", "Text": "abcdefgh", "Action": "a"}, {"Type": "TextInput", "Tag": "t"}]}})",
         "ERROR(dialog): control with TextInput [t] doesn't fit in rect\n",
         [](const DialogDescription& d) { EXPECT_EQ(d.root.children[1].frame.w, 0.0f); }},
        {"fixed child without a place", R"({"Type": "Dialog", "Width": 200, "Height": 200, "Controls": {
            "Type": "VStack", "Padding": 10, "Controls": [{"Type": "Fixed", "Width": 100, "Height": 100,
            "Controls": [{"Type": "Button", "Text": "OK", "PosX": 5, "Width": 40, "Height": 20}]}]}})",
         "ERROR: control Button:'OK' in container Fixed required PosX, PosY, Width and Height.\n",
         [](const DialogDescription& d) {
             // Only PosY is absent. The error is logged, yet the button is still placed, with the
             // absent offset counting as 0.
             const auto& fixed = d.root.children[0];
             EXPECT_EQ(fixed.children[0].frame.x, fixed.frame.x + 5.0f);
             EXPECT_EQ(fixed.children[0].frame.y, fixed.frame.y);
             // Inside the padding 180 points remain, so the 100 high container starts at 10 + (180
             // - 100) / 2 = 50.
             EXPECT_EQ(fixed.frame.y, 50.0f);
         }},
        {"stack in a stack of its kind", R"({"Type": "Dialog", "Width": 200, "Height": 40, "Controls": {
            "Type": "HStack", "Padding": 10, "Controls": [{"Type": "HStack", "Controls": [{"Type": "Button",
            "Text": "OK", "Action": "OK"}]}]}})",
         "ERROR(dialog): HStack inside of another HStack is not allowed. Layout will fail.\n",
         [](const DialogDescription& d) {
             // The inner stack itself is placed after the padding of 10, but its children are not
             // laid out and keep their zero frames.
             EXPECT_EQ(d.root.children[0].frame.x, 10.0f);
             EXPECT_EQ(d.root.children[0].children[0].frame.x, 0.0f);
             EXPECT_EQ(d.root.children[0].children[0].frame.y, 0.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDelegate delegate;
        LogCapture log;
        const DialogDescription d = laidOut(c.description, delegate);
        // A substring is enough for the expected error, while a case without one must leave the
        // log empty.
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << log.text();
        } else {
            EXPECT_EQ(log.text(), "");
        }
        c.check(d);
    }
}

// Missing sizes are filled in before the box is centred in the 1000 x 600 editor. With neither
// given, the box takes 80 percent of the editor, 800 x 480. With one given, the other comes from
// the measured root: labels of 30 and 20 side by side make a width of 50, so x is (1000 - 50) / 2
// = 475. A root that is not a stack has no measured size, so without given sizes the box is empty
// and sits at the editor's centre.
TEST(DialogLayout, TheBoxTakesItsSizeFromTheDescriptionTheRootOrTheEditor) {
    struct Case {
        const char* what;
        const char* description;
        QV_Rect box;
        const char* logged;
    };
    const Case cases[] = {
        {"no size", R"({"Type": "Dialog", "Controls": {"Type": "VStack", "Controls": [{"Type": "Label",
            "Text": "a"}]}})",
         {100, 60, 800, 480}, nullptr},
        // The root's measured height: a 20-high label with the root padding of 16 above and below.
        {"width only", R"({"Type": "Dialog", "Width": 300, "Controls": {"Type": "VStack", "Padding": 16,
            "Controls": [{"Type": "Label", "Text": "a"}]}})",
         {350, 274, 300, 52}, nullptr},
        {"height only", R"({"Type": "Dialog", "Height": 100, "Controls": {"Type": "HStack",
            "Controls": [{"Type": "Label", "Text": "abc"}, {"Type": "Label", "Text": "de"}]}})",
         {475, 250, 50, 100}, nullptr},
        {"label as root", R"({"Type": "Dialog", "Width": 300, "Height": 100, "Controls": {"Type": "Label",
            "Text": "a"}})",
         {350, 250, 300, 100}, "ERROR(dialog): dialog needs exactly one root element of type VStack or HStack\n"},
        {"label as root without size", R"({"Type": "Dialog", "Controls": {"Type": "Label", "Text": "a"}})",
         {500, 300, 0, 0}, "ERROR(dialog): dialog needs exactly one root element of type VStack or HStack\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDelegate delegate;
        LogCapture log;
        const DialogDescription d = laidOut(c.description, delegate);
        EXPECT_EQ(d.rect.x, c.box.x);
        EXPECT_EQ(d.rect.y, c.box.y);
        EXPECT_EQ(d.rect.w, c.box.w);
        EXPECT_EQ(d.rect.h, c.box.h);
        // The whole log is compared, so a second message or a repeated one fails the case too.
        EXPECT_EQ(log.text(), c.logged ? c.logged : "");
    }
    // The box is centred relative to the editor frame's origin, and a Label root is never measured.
    FakeDelegate offset({20, 10, 1000, 600});
    LogCapture log;
    const DialogDescription d = laidOut(R"({"Type": "Dialog", "Width": 300, "Height": 100, "Controls": {
        "Type": "Label", "Text": "a"}})", offset);
    // 20 + (1000 - 300) / 2 = 370 across and 10 + (600 - 100) / 2 = 260 down.
    EXPECT_EQ(d.rect.x, 370.0f);
    EXPECT_EQ(d.rect.y, 260.0f);
    EXPECT_EQ(d.root.frame.w, 0.0f);
}

TEST(DialogLayout, RoundingIsHalfAwayFromZeroInSinglePrecision) {
    // The halves tell this rule from others: rounding half to even would turn 0.5 into 0, and
    // floor(x + 0.5) would turn -2.5 into -2. The last value is the largest float below 0.5;
    // adding 0.5 to it in single precision gives exactly 1, so a plain add and truncate would
    // wrongly return 1.
    const std::pair<float, float> cases[] = {{0.5f, 1.0f},  {-0.5f, -1.0f}, {2.49999f, 2.0f},
                                             {-2.5f, -3.0f}, {0.0f, 0.0f},   {0.49999997f, 0.0f}};
    for (const auto& [value, rounded] : cases) EXPECT_EQ(QV_Dialog::roundHalfAway(value), rounded) << value;
}

// Views are made from the finished frames in a separate step, so the layout has to come first.
// Padding belongs to the frame and is taken off only when the view is made.
TEST(DialogLayout, ViewsAreMadeAtTheirFramesLessPaddingAndFieldsStartWithTheirOwnText) {
    FakeDelegate delegate;
    const DialogDescription d = laidOut(R"({"Type": "Dialog", "Width": 200, "Height": 100, "Controls": {
        "Type": "VStack", "Padding": 0, "Controls": [{"Type": "TextInput", "Tag": "Name", "Padding": 3},
        {"Type": "Label", "Text": "ab"}]}})", delegate);
    QV_Dialog::createViews(d.root, delegate);
    // Two entries for three elements: the stack makes no view of its own, and creating from the
    // root element does not ask for the dialog's root view. The check has to stop the test here
    // because the lines below index the list.
    ASSERT_EQ(delegate.made.size(), 2u);
    // Measured with three blanks, made empty, and stretched across the stack.
    EXPECT_EQ(delegate.measuredInputs, (std::vector<std::string>{"   "}));
    EXPECT_EQ(delegate.made[0].kind, "TextInput");
    EXPECT_EQ(delegate.made[0].text, "");
    // The field fills the 200 wide stack and loses its padding of 3 on both sides, which gives 194
    // from x 3. Its height stays the measured 20, as the padding was added around it.
    EXPECT_EQ(delegate.made[0].rect.x, 3.0f);
    EXPECT_EQ(delegate.made[0].rect.w, 194.0f);
    EXPECT_EQ(delegate.made[0].rect.h, 20.0f);
    EXPECT_EQ(delegate.made[1].kind, "Label");
    // The label does not stretch: its 20 points are centred, (200 - 20) / 2 = 90.
    EXPECT_EQ(delegate.made[1].rect.x, 90.0f);
}

}  // namespace

}  // namespace DialogLayoutTests
