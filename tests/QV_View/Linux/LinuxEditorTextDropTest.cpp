// The Linux editor end to end without a window system: window key events edit the in-place field, a press beside
// it ends the edit, the dialog is shown through the exclusion rectangle, and a simulated drop reaches a control
// through the native view's session core.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/QV_View/Linux/LinuxEditorRig.h"

namespace LinuxEditorTextDropTests {

namespace AK = Platform::AppKit;

namespace {

// A control that keeps the ends of its text inputs and what is dropped on it.
class EditorTextDropControl : public EditorTickFixtures::RecordingControl, public QV_DragDrop::Receiver {
public:
    using RecordingControl::RecordingControl;
    // Notes the end code before the base class handles the message. In these tests 0 arrives after
    // Return or a press beside the field, and 1 after Escape.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == QV_ControlMessage::kTextInputEnded) ended.push_back(argument);
        RecordingControl::receiveMessage(sender, type, argument, data);
    }
    // Offers a copy whatever the session carries; dropUpdated in the drop test passes this answer
    // on.
    QV_DragDrop::Info dragUpdated(QV_DragDrop::Session*) override {
        QV_DragDrop::Info info;
        info.mOperation = QV_DragDrop::Operation::kCopy;
        return info;
    }
    // Items without a path are skipped but the drop still succeeds. Paths are appended, so a
    // second drop adds to the first.
    bool performDrop(QV_DragDrop::Session* session) override {
        for (const QV_Clipboard::Item& item : session->getClipboard()->getItems())
            if (auto path = item.getPath()) dropped.push_back(path->string());
        return true;
    }
    std::vector<int32_t> ended;
    std::vector<std::string> dropped;
};

AK::InputEvent editorTextKey(AK::Key key, const char* text = "") {
    AK::InputEvent event;
    event.kind = AK::EventKind::KeyPress;
    event.key = key;
    // Copies at most one byte less than the array holds, which leaves the last byte for the
    // terminator.
    std::strncpy(event.text, text, sizeof(event.text) - 1);
    return event;
}

AK::InputEvent editorTextPress(double x, double y) {
    AK::InputEvent event;
    event.kind = AK::EventKind::ButtonPress;
    event.button = 1;
    event.x = x;
    event.y = y;
    return event;
}

}  // namespace

TEST(LinuxEditorTextInput, WindowKeysEditTheFieldAndAPressBesideItEndsTheEdit) {
    LinuxEditorRig::Rig rig;
    QV_ViewControl* root = rig.makeRoot();
    auto* client = new EditorTextDropControl(rig.host, {20, 20, 100, 20});
    root->addControl(client, QV_ViewControl::kAllLayers, false);
    char buffer[8] = "ab";

    // The length of 8 is the whole buffer including its terminator, so "ab" can grow to seven
    // bytes. Return then commits "abc".
    rig.host->startTextInputInplace(client, 8, buffer, 3);
    EXPECT_TRUE(rig.view.handleEvent(editorTextKey(AK::Key::Character, "c")));
    EXPECT_TRUE(rig.view.handleEvent(editorTextKey(AK::Key::Return)));
    EXPECT_EQ(std::string(buffer), "abc");
    EXPECT_TRUE(rig.host->keys.empty()) << "the field's keys never reach the editor";

    rig.host->startTextInputInplace(client, 8, buffer, 3);
    rig.view.handleEvent(editorTextKey(AK::Key::Character, "x"));
    // Sends the recorded press on to the editor's real handling instead of answering it from
    // acceptPresses.
    rig.host->passPresses = true;
    rig.view.handleEvent(editorTextPress(300, 200));
    // The point (300, 200) lies outside the field at 20..120 by 20..40. The edit ends with code 0
    // as after Return, but the typed "x" is not copied, so the buffer stays "abc".
    EXPECT_EQ(client->ended, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(std::string(buffer), "abc");
    EXPECT_EQ(rig.host->presses.size(), 1u) << "the press beside the field reaches the editor";
    EXPECT_FALSE(rig.host->isModal());

    // The dialog is shown although it excludes the whole editor from redraws; Escape reaches it from the window.
    rig.host->startTextInput(client, 8, buffer, 4, false);
    EXPECT_TRUE(rig.host->isNativeDialogOpen());
    // Either sign of a pending repaint will do: a view marked for display or rectangles waiting in
    // its list.
    EXPECT_TRUE(rig.view.needsDisplay() || rig.view.getUpdateRectCount() > 0);
    EXPECT_TRUE(rig.view.handleEvent(editorTextKey(AK::Key::Escape)));
    EXPECT_EQ(client->ended, (std::vector<int32_t>{0, 0, 1}));
    EXPECT_FALSE(rig.host->isNativeDialogOpen());
    // A width of 0 shows that the exclusion is lifted again, so the editor can redraw.
    EXPECT_EQ(rig.host->getExclusionRect().w, 0.0f);
}

TEST(LinuxEditorDrop, ASimulatedDropOfTwoFilesReachesTheControlAsAFileList) {
    LinuxEditorRig::Rig rig;
    QV_ViewControl* root = rig.makeRoot();
    auto* target = new EditorTextDropControl(rig.host, {50, 50, 100, 100});
    root->setVisible(true, QV_ViewControl::kAllLayers, false);
    root->addControl(target, QV_ViewControl::kAllLayers, false);
    root->setEditMode(false);
    target->setEditMode(false);
    AK::DropData files;
    files.files = {"/music/a.wav", "/music/b.mid"};
    QV_LinuxDragDrop& dnd = rig.view.getDragDrop();
    // Entering carries no position yet, so no control can answer and the result is kNone, though
    // the editor already has the session.
    EXPECT_EQ(dnd.dropEntered(files, AK::DragOperation::kEvery), AK::DragOperation::kNone);
    EXPECT_EQ(rig.host->getDragSession(), &rig.view.getSessionCore().getSession());
    // The point (60, 60) lies in the target at 50..150. Its copy answer comes back with kPrivate
    // added.
    EXPECT_EQ(dnd.dropUpdated(60, 60, 0), AK::DragOperation::kCopy | AK::DragOperation::kPrivate);
    EXPECT_TRUE(dnd.dropPerformed());
    dnd.dropEnded();
    EXPECT_EQ(target->dropped, (std::vector<std::string>{"/music/a.wav", "/music/b.mid"}));
    // Ending the drop empties the session's clipboard; the control kept its own strings, so they
    // remain.
    EXPECT_TRUE(rig.view.getSessionCore().getClipboard()->getItems().empty());
    // One call has the effect of the separate steps above and adds two more paths, which makes
    // four.
    EXPECT_TRUE(dnd.simulateDrop(files, 70, 70, 0));
    EXPECT_EQ(target->dropped.size(), 4u);
}

}  // namespace LinuxEditorTextDropTests
