/*
 * Builds a nested menu through the host, answers it from a queue and checks which value reaches
 * the owning control, then switches the process-wide cursor by name and back to the default. Each
 * answer has to be queued before showMenu, which consumes it without a screen. The chooser is
 * emptied first so that no earlier answer is left over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/AppKit/Cursor.h"
#include "Platform/AppKit/PopupMenu.h"
#include "tests/QV_View/Linux/LinuxEditorRig.h"
#include "tests/QV_View/Input/MenuChoiceRecorder.h"
#include "QV_View/Input/QV_Cursor.h"

namespace LinuxViewManMenusTests {

TEST(LinuxViewManMenus, OffscreenMenusGoToTheChooserAndCursorsToTheProcessPointer) {
    LinuxEditorRig::Rig rig;
    QV_Linux_ViewMan& host = *rig.host;
    auto* owner = new MenuChoiceRecorder<EditorTickFixtures::RecordingControl>(&host, {0, 0, 50, 50});
    host.addControlToTree(owner, nullptr);
    Platform::AppKit::headlessMenuChooser().clear();
    for (const char* answer : {"Edit/Copy", "-"}) {
        host.beginMenu(owner, nullptr, 0);
        const int32_t edit = host.beginSubMenu(0, "Edit", nullptr, false);
        host.addMenuItem(edit, 21, "Copy", nullptr, 0, 0);
        Platform::AppKit::queueMenuAnswer(answer);
        EXPECT_EQ(host.showMenu(0), 0);
        EXPECT_FALSE(host.getMenuTable().isBuilding());
    }
    // Picking "Edit/Copy" delivers the item's value 21. The answer "-" picks nothing, and the
    // owner is still told, with 0.
    EXPECT_EQ(owner->chosenValues, (std::vector<int32_t>{21, 0}));

    for (int index : {0, 2}) {
        QV_Cursor cursor;
        QV_Cursor::createSystemCursor(cursor, index);
        host.addCursor(std::move(cursor));
    }
    host.setCursorByName("System.DragCopy");
    EXPECT_EQ(Platform::AppKit::Cursor::current()->name(), "copy");
    host.setCursor(nullptr);
    EXPECT_EQ(Platform::AppKit::Cursor::current()->name(), "left_ptr");
}

}  // namespace LinuxViewManMenusTests
