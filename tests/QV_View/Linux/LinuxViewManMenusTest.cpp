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
    QV_Linux_ViewMan& viewMan = *rig.viewMan;
    auto* owner = new MenuChoiceRecorder<EditorTickFixtures::RecordingControl>(&viewMan, {0, 0, 50, 50});
    viewMan.addControlToTree(owner, nullptr);
    Platform::AppKit::headlessMenuChooser().clear();
    for (const char* answer : {"Edit/Copy", "-"}) {
        viewMan.beginMenu(owner, nullptr, 0);
        const int32_t edit = viewMan.beginSubMenu(0, "Edit", nullptr, false);
        viewMan.addMenuItem(edit, 21, "Copy", nullptr, 0, 0);
        Platform::AppKit::queueMenuAnswer(answer);
        EXPECT_EQ(viewMan.showMenu(0), 0);
        EXPECT_FALSE(viewMan.getMenuTable().isBuilding());
    }
    EXPECT_EQ(owner->chosenValues, (std::vector<int32_t>{21, 0}));

    for (int index : {0, 2}) {
        QV_Cursor cursor;
        QV_Cursor::createSystemCursor(cursor, index);
        viewMan.addCursor(std::move(cursor));
    }
    viewMan.setCursorByName("System.DragCopy");
    EXPECT_EQ(Platform::AppKit::Cursor::current()->name(), "copy");
    viewMan.setCursor(nullptr);
    EXPECT_EQ(Platform::AppKit::Cursor::current()->name(), "left_ptr");
}

}  // namespace LinuxViewManMenusTests
