/*
 * Checks the state button by drawing it into a recording context and by calling its mouse and
 * message entry points directly. Drawing picks the current state's graphic and colours from a
 * table, splits the fill by the progress delegate's value and adds the text. The delegates are
 * plain fields that a test sets or that the button takes from its parent, and the button must let
 * go of one that is destroyed.
 */
#include <gtest/gtest.h>

#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Text/TextControlFixtures.h"

namespace StateButtonTests {

using namespace TextControlFixtures;
using QV_StateButton::Control;
using QV_StateButton::State;

namespace {

struct ButtonProgress : QV_View_ProgressDelegate {
    float progressDelegate_getProgress(QV_ViewControl*) override { return value; }
    float value = 0.0f;
};

// Serves as menu and mouse delegate at once. The menu answer {false, false} reports the click as
// not handled, which is what lets the same click travel on to mouseDown.
struct ButtonMouse : QV_View_MouseDelegate, QV_View_MenuDelegate {
    bool mouseDelegate_mouseDown(QV_ViewControl*, vecT<float>, uint32_t modifiers) override {
        downs.push_back(modifiers);
        return true;
    }
    QV_MenuDelegateResult menuDelegate_performMenu(QV_ViewControl*, vecT<float>, uint32_t) override {
        ++menus;
        return {false, false};
    }
    std::vector<uint32_t> downs;
    int menus = 0;
};

Control* makeButton(TextControlEditor& editor, const QV_Rect& bounds) { return editor.make<Control>("StateButton", bounds); }

}  // namespace

TEST(StateButton, ANewButtonDrawsItsTextInBlackAndNothingElse) {
    TextControlEditor editor;
    Control* button = makeButton(editor, {0, 0, 60, 12});
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->states.size(), 1u);
    button->text = "Init";
    RecordingTextContext context;
    context.setSize(60, 12);
    button->draw(&context);
    EXPECT_TRUE(context.fills.empty());
    ASSERT_EQ(context.drawn.size(), 1u);
    EXPECT_EQ(context.drawn[0].text, "Init");
    EXPECT_EQ(context.drawn[0].colour->getRGBA(), (std::array<float, 4>{0, 0, 0, 1}));

    // A current state outside the table draws as no state: the text alone.
    button->setCurrentState(7);
    RecordingTextContext outside;
    outside.setSize(60, 12);
    button->draw(&outside);
    EXPECT_EQ(outside.drawn.size(), 1u);

    // Giving the button a new number of states also brings the current state back from 7 to 0,
    // inside the table. Each state has four user-data slots.
    button->setNumStates(3);
    EXPECT_EQ(button->currentState, 0);
    EXPECT_EQ(button->states[2].userData.size(), 4u);
    LogCapture log;
    // With three states the last index is 2, so 3 lies just past the table. This call and the
    // graphic call after it must each log one refusal and change nothing outside the table.
    button->setStateUserData(3, 0, nullptr);
    button->setStateGraphic(0, 1, nullptr);
    EXPECT_EQ(log.count("no state"), 2u);
}

TEST(StateButton, ProgressSplitsTheWidthAtTheFlooredPoint) {
    struct Case {
        float progress;
        std::vector<float> widths;  // fill widths in drawing order
    };
    // On a width of 100, progress 0.25 draws the remaining 75 first and the finished 25 last. Full
    // progress draws one fill only, but zero progress still draws an empty finished part, so the
    // last fill has the progress colour in every case.
    const Case cases[] = {{0.25f, {75, 25}}, {1.0f, {100}}, {0.0f, {100, 0}}};
    for (const Case& c : cases) {
        TextControlEditor editor;
        Control* button = makeButton(editor, {0, 0, 100, 12});
        ButtonProgress progress;
        progress.value = c.progress;
        button->progressDelegate = &progress;
        QV_Colour* fill = editor.colour("fill", 0x202020ffu);
        QV_Colour* done = editor.colour("done", 0x20ff20ffu);
        button->setStateUserData(0, State::kFillColour, fill);
        button->setStateUserData(0, State::kProgressColour, done);
        RecordingTextContext context;
        context.setSize(100, 12);
        button->draw(&context);
        std::vector<float> widths;
        for (const auto& [rect, colour] : context.fills) widths.push_back(rect.w);
        EXPECT_EQ(widths, c.widths) << c.progress;
        EXPECT_EQ(context.fills.back().second, done);
    }
}

TEST(StateButton, ModeOneIconAndTheMouseFallThrough) {
    TextControlEditor editor;
    Control* button = makeButton(editor, {10, 10, 80, 20});
    ValueGraphic icon("icon");
    button->setStateGraphic(0, 0, &icon);
    button->mode = 1;
    button->text = "abc";
    RecordingTextContext context;
    context.setSize(100, 40);
    button->draw(&context);
    ASSERT_EQ(icon.painted.size(), 1u);
    // The icon is a square inset by 2 on each side: the button's height of 20 leaves 16, starting
    // at 10 + 2 = 12. The text begins one button height further right, at 10 + 20 = 30, and the
    // fitted width adds the same 20 to the text's 3.
    const QV_Rect square = icon.painted[0].first;
    EXPECT_EQ((std::array<float, 4>{square.x, square.y, square.w, square.h}), (std::array<float, 4>{12, 12, 16, 16}));
    ASSERT_EQ(context.drawn.size(), 1u);
    EXPECT_EQ(context.drawn[0].rect.x, 30.0f);
    EXPECT_EQ(button->fitWidthToText(&context), 3.0f + 20.0f);

    // An unhandled right click reaches the mouse delegate.
    ButtonMouse mouse;
    button->menuDelegate = &mouse;
    button->mouseDelegate = &mouse;
    // The menu delegate is asked first. Since it declines, the mouse delegate receives the press
    // with the modifiers unchanged, and its true becomes the result.
    EXPECT_TRUE(button->mouseDown({15, 15}, 2));
    EXPECT_EQ(mouse.menus, 1);
    EXPECT_EQ(mouse.downs, std::vector<uint32_t>{2});
}

TEST(StateButton, DelegatesComeFromTheParentAndAreForgottenWhenTheyGo) {
    // The owner offers both a mouse and a key delegate, to show that the button adopts the first
    // from its parent and leaves the second unset.
    struct Owner : TableControl, QV_View_MouseDelegate, QV_View_KeyDelegate {
        using TableControl::TableControl;
        bool mouseDelegate_mouseDown(QV_ViewControl*, vecT<float>, uint32_t) override { return true; }
        bool keyDelegate_handleKey(QV_ViewControl*, int, uint32_t) override { return true; }
    };
    TextControlEditor editor;
    auto* owner = new Owner(&editor.host, {0, 0, 200, 100});
    editor.root->addControl(owner, QV_ViewControl::kAllLayers, false);
    Control* button = editor.make<Control>("StateButton", {10, 10, 40, 12}, owner);
    // Adoption is tied to this message, so the checks on the delegates come after it.
    button->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    EXPECT_EQ(button->mouseDelegate, static_cast<QV_View_MouseDelegate*>(owner));
    EXPECT_EQ(button->keyDelegate, nullptr);
    EXPECT_FALSE(button->wantsValueHint());

    // Allocated on the heap so that it can be destroyed while the button lives. The field must
    // then read null by itself, or the next draw would ask a dead object for its progress.
    ButtonProgress* progress = new ButtonProgress;
    button->progressDelegate = progress;
    delete progress;
    EXPECT_EQ(button->progressDelegate, nullptr);

    button->setUserData("InfoDisplay", std::string("Saw"));
    button->setUserData("Info2Display", std::string("wave"));
    EXPECT_EQ(button->getInfoString() + "/" + button->getInfo2String(), "Saw/wave");
}

}  // namespace StateButtonTests
