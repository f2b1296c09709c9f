/*
 * Checks that the desktop folder comes from the environment or from replaced folder roots, and
 * that a value set for testing goes before both. These settings outlast a single call, so each
 * test undoes its own at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Platform/Foundation/DesktopFolder.h"
#include "Platform/Foundation/StandardFolders.h"

// The variable must be set, since a string is built directly from what getenv returns.
TEST(DesktopFolder, FollowsTheStandardFolderSearch) {
    // The test environment puts XDG_DESKTOP_DIR inside its temporary folder.
    EXPECT_EQ(Platform::Foundation::desktopFolder(), std::optional<std::string>(std::getenv("XDG_DESKTOP_DIR")));
    Platform::Foundation::BaseFolderRoots roots;
    roots.desktop = "/elsewhere/Desk";
    Platform::Foundation::setBaseFolderRoots(roots);
    EXPECT_EQ(Platform::Foundation::desktopFolder(), std::optional<std::string>("/elsewhere/Desk"));
    // Takes the replaced roots back, so that later tests in the process do not see them.
    Platform::Foundation::setBaseFolderRoots(std::nullopt);
}

TEST(DesktopFolder, TestsCanReplaceTheLookUp) {
    Platform::Foundation::setDesktopFolderForTesting("/somewhere");
    EXPECT_EQ(Platform::Foundation::desktopFolder(), std::optional<std::string>("/somewhere"));
    Platform::Foundation::setDesktopFolderForTesting("");
    EXPECT_EQ(Platform::Foundation::desktopFolder(), std::nullopt);
    // Null ends the replacement, and the ordinary look-up answers again.
    Platform::Foundation::setDesktopFolderForTesting(nullptr);
    EXPECT_NE(Platform::Foundation::desktopFolder(), std::nullopt);
}
