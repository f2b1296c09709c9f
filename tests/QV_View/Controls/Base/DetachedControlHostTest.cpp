/*
 * Checks what a control built without an editor is told when it asks for its host. getHost() is
 * null for such a control, while controlHost() refers to one detached host that all of them share
 * and that gives fixed answers. Since it is shared, a value it kept for one control would reach
 * the others, so the tests send it commands and then ask again. The last test follows ownership:
 * whether an object handed over stays with the caller, is deleted at once or is taken by a real
 * editor.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Base/QV_DetachedControlHost.h"
#include "QV_View/Interface/QV_EditorCommands.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Input/QV_Cursor.h"
#include "QV_View/Objects/QV_UndoObject.h"
#include "tests/QV_View/Input/ControlFixtures.h"

namespace DetachedControlHostTests {

using namespace ControlFixtures;

namespace {

// Counts its own destruction in a number of the test, held by reference, so that number has to
// outlive the record.
struct CountedUndo : QV_UndoObject {
    explicit CountedUndo(int& deleted) : deleted_(deleted) {}
    ~CountedUndo() override { ++deleted_; }
    int& deleted_;
};

}  // namespace

TEST(DetachedControlHost, AControlWithoutAnEditorIsAnsweredByTheOneSharedDetachedHost) {
    TableControl first(nullptr, {0, 0, 10, 10});
    TableControl second(nullptr, {0, 0, 10, 10});
    EXPECT_EQ(first.getHost(), nullptr);
    EXPECT_TRUE(first.controlHost().isDetached());
    EXPECT_EQ(&first.controlHost(), &second.controlHost());

    Editor editor;
    TableControl* held = editor.add({0, 0, 10, 10});
    // The cast turns the address into one of the base class, the type that controlHost() returns,
    // before the two are compared.
    EXPECT_EQ(&held->controlHost(), static_cast<QV_ControlHost*>(&editor.host));
    EXPECT_FALSE(held->controlHost().isDetached());
}

// The answers the controls relied on when each of them checked for a missing editor itself.
TEST(DetachedControlHost, AnswersAsAnEditorThatHasNothing) {
    TableControl control(nullptr, {0, 0, 10, 10});
    QV_ControlHost& host = control.controlHost();

    EXPECT_EQ(host.getGUIScale(), 1.0f);
    EXPECT_TRUE(host.fitsScreen(1e6f, 1e6f));
    EXPECT_TRUE(host.isGuiThread());
    // One of the few answers that is true: without an editor the preset database counts as
    // blocked, so it is not used.
    EXPECT_TRUE(host.isPresetDatabaseBlocked());
    // The point comes back unchanged, which fits the scale of 1 above.
    const vecT<float> point = host.localToGlobal({3.0f, 4.0f});
    EXPECT_EQ(point.x, 3.0f);
    EXPECT_EQ(point.y, 4.0f);
    EXPECT_FALSE(control.isOverlay());
    EXPECT_FALSE(control.hasKeyboardFocus());
    EXPECT_EQ(control.beginEditMenu({0.0f, 0.0f}, true), nullptr);
    EXPECT_EQ(control.moduleOfPort(0), nullptr);

    EXPECT_EQ(host.findColour("white"), nullptr);
    EXPECT_STREQ(host.productName(), "");
    EXPECT_STREQ(host.pluginTitle(), "");
    EXPECT_EQ(host.editorHeight(), 0.0f);
    EXPECT_EQ(host.getEditRoot(), nullptr);
    EXPECT_FALSE(host.isInTree(&control));
    EXPECT_FALSE(host.editorCommands().themeEntry(0, nullptr, nullptr));
    EXPECT_FALSE(host.isPlainFocusFrameShown());
    EXPECT_FALSE(host.isWheelInverted());
    // The fraction is cut off towards zero: 2.7 gives 2 where rounding would give 3, and -1.2
    // gives -1 where rounding down would give -2.
    const QV_ControlHost::WheelSteps steps = host.normalizedWheelSteps(2.7f, -1.2f);
    EXPECT_EQ(steps.dx, 2);
    EXPECT_EQ(steps.dy, -1);
    // No text is reported as nullopt, which a caller can tell apart from a text of length zero.
    EXPECT_EQ(host.pasteText(QV_Clipboard::kText, 64), std::nullopt);
    EXPECT_EQ(host.addCursor(QV_Cursor("planted", nullptr, {}, {}, false)), nullptr);
    EXPECT_EQ(host.getPreferenceValue("AllViews", "KeyControl", 0), nullptr);
}

// A control without an editor that commands one (scale, gamma, theme, timers, preferences) changes nothing that
// any control is answered afterwards.
TEST(DetachedControlHost, TheEditorsCommandsOfNoEditorChangeNothing) {
    TableControl control(nullptr, {0, 0, 10, 10});
    QV_ControlHost& host = control.controlHost();
    QV_EditorCommands& commands = host.editorCommands();

    // The values sent differ from the answers expected below, 3 against a scale of 1 and 4 against
    // a gamma of 0, so a value that was kept would show.
    commands.setGUIScale(3.0f);
    commands.setGraphicsGamma(4);
    commands.requestTheme(1);
    commands.makeDefaultSkin();
    commands.injectSetup(1, "MainPane");
    commands.saveScriptPart(&control);
    commands.updateTimerChain();
    commands.updateDisplayChain();
    commands.onTimer();
    commands.drainParameterPortExecs();
    const char texts[2][32] = {"NO", "YES"};
    commands.setPreferenceGUIInfo("AllViews", "KeyControl", 0, texts, 2);
    commands.setPreferenceValueWithoutListeners("AllViews", "KeyControl", "YES", 0, 1, true);
    // The same preference is set through the host as well, since a control can reach it without
    // the commands object.
    host.setPreferenceValue("AllViews", "KeyControl", "YES", 0, 1, true);

    EXPECT_EQ(host.getGUIScale(), 1.0f);
    EXPECT_EQ(host.getGraphicsGamma(), 0);
    EXPECT_EQ(host.getCurrentThemeIndex(), 0);
    EXPECT_EQ(commands.findCurrentTheme(), nullptr);
    EXPECT_FALSE(commands.themeEntry(0, nullptr, nullptr));
    EXPECT_EQ(host.getPreferenceValue("AllViews", "KeyControl", 0), nullptr);
    EXPECT_EQ(host.getRootViewControl(), nullptr);
    EXPECT_EQ(host.getSelection(), nullptr);
}

// What a control hands to an editor it does not have: a colour stays with the caller, an undo record goes.
TEST(DetachedControlHost, WhatIsHandedToNoEditorStaysWithTheCallerOrIsDeleted) {
    TableControl control(nullptr, {0, 0, 10, 10});
    QV_ControlHost& host = control.controlHost();

    auto* colour = new QV_Colour(nullptr, "kept");
    // False means that the colour was not taken, so the caller still owns it and deletes it in the
    // next line.
    EXPECT_FALSE(host.adoptColour(colour));
    delete colour;

    int deleted = 0;
    // This call returns nothing, so it cannot hand the record back. The host deletes it at once,
    // and the count of 1 shows that this happens exactly once.
    host.addUndoObject(new CountedUndo(deleted));
    EXPECT_EQ(deleted, 1);

    QV_Menu::Menu model;
    EXPECT_FALSE(host.runMenuModel(&model));

    Editor editor;
    TableControl* held = editor.add({0, 0, 10, 10});
    // A real editor answers true and owns the colour from then on, so the test must not delete it.
    // A null colour is refused even here.
    EXPECT_TRUE(held->controlHost().adoptColour(new QV_Colour(&editor.host, "taken")));
    EXPECT_FALSE(held->controlHost().adoptColour(nullptr));
}

}  // namespace DetachedControlHostTests
