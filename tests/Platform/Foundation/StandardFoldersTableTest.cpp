/*
 * Looks up standard folders by directory and domain mask and compares the exact lists of paths.
 * The first test relies on VOXARUM_ROOT from the surrounding environment, the second removes it to
 * reach the XDG variables and user-dirs.dirs, and the third injects roots that take precedence
 * over both. Environment variables and injected roots are shared by the whole process, so each
 * test that changes them puts them back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Platform/Foundation/StandardFolders.h"
#include "support/TempFolder.h"

namespace Foundation = Platform::Foundation;

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class Environment {
public:
    void set(const char* name, const std::string& value) {
        remember(name);
        setenv(name, value.c_str(), 1);
    }
    void unset(const char* name) {
        remember(name);
        unsetenv(name);
    }
    // Restoring in the destructor also covers a test that leaves early.
    ~Environment() {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    // Has to run before the variable is changed. An absent variable is kept as nullopt, which
    // differs from one set to an empty value: the first is unset again, the second is set.
    void remember(const char* name) {
        const char* value = std::getenv(name);
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::vector<std::string> search(int directory, int mask) {
    return Foundation::searchPathForDirectoriesInDomains(directory, mask);
}

}  // namespace

TEST(StandardFoldersTable, VoxarumRootReplacesTheUserAndLocalRoots) {
    // VOXARUM_ROOT must be set before the tests start, since a std::string cannot be built from a
    // null pointer.
    const std::string root = std::getenv("VOXARUM_ROOT");
    const int both = Foundation::UserDomainMask | Foundation::LocalDomainMask;
    // The order matters: the user folder comes before the local one.
    EXPECT_EQ(search(Foundation::ApplicationSupportDirectory, both),
              (std::vector<std::string>{root + "/user", root + "/local"}));
    EXPECT_EQ(search(Foundation::LibraryDirectory, Foundation::LocalDomainMask), std::vector<std::string>{root + "/local"});
    EXPECT_EQ(search(Foundation::DocumentationDirectory, Foundation::UserDomainMask),
              std::vector<std::string>{root + "/user/doc"});
    EXPECT_TRUE(search(Foundation::ApplicationSupportDirectory, Foundation::NetworkDomainMask).empty());
    EXPECT_TRUE(search(Foundation::DesktopDirectory, Foundation::LocalDomainMask).empty());
    // An unknown directory number gives an empty list and no error.
    EXPECT_TRUE(search(99, both).empty());
}

TEST(StandardFoldersTable, WithoutAnOverrideTheXdgFoldersAreUsed) {
    TempFolder temp;
    Environment environment;
    environment.unset("VOXARUM_ROOT");
    environment.unset("XDG_DESKTOP_DIR");
    environment.unset("XDG_DOWNLOAD_DIR");
    environment.set("HOME", temp.path());
    environment.set("XDG_DATA_HOME", temp.file("data"));
    environment.set("XDG_CONFIG_HOME", temp.file("config"));
    // Mask 3 is the user bit 1 and the local bit 2 together, so two paths come back.
    EXPECT_EQ(search(Foundation::ApplicationSupportDirectory, 3),
              (std::vector<std::string>{temp.file("data"), "/usr/local/share"}));
    // No user-dirs.dirs exists yet, so the desktop falls back to a folder under HOME.
    EXPECT_EQ(search(Foundation::DesktopDirectory, 1), std::vector<std::string>{temp.file("Desktop")});

    std::filesystem::create_directories(temp.file("config"));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next search. One entry needs $HOME expanded, the other is already absolute.
    std::ofstream(temp.file("config/user-dirs.dirs"))
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOWNLOAD_DIR=\"/srv/dl\"\n";
    EXPECT_EQ(search(Foundation::DesktopDirectory, 1), std::vector<std::string>{temp.file("Schreibtisch")});
    EXPECT_EQ(search(Foundation::DownloadsDirectory, 1), std::vector<std::string>{"/srv/dl"});

    environment.unset("XDG_DATA_HOME");
    EXPECT_EQ(search(Foundation::LibraryDirectory, 1), std::vector<std::string>{temp.file(".local/share")});
}

TEST(StandardFoldersTable, InjectedRootsWinOverTheEnvironment) {
    Foundation::setBaseFolderRoots(Foundation::BaseFolderRoots{"/u", "", "/d", ""});
    EXPECT_EQ(search(Foundation::ApplicationSupportDirectory, 1), std::vector<std::string>{"/u"});
    EXPECT_EQ(search(Foundation::DesktopDirectory, 1), std::vector<std::string>{"/d"});
    // The local domain still resolves through VOXARUM_ROOT while the user root is injected.
    EXPECT_EQ(search(Foundation::LibraryDirectory, 2),
              std::vector<std::string>{std::string(std::getenv("VOXARUM_ROOT")) + "/local"});
    // Clears the injected roots, which would otherwise carry over into later tests in the same
    // process.
    Foundation::setBaseFolderRoots(std::nullopt);
    EXPECT_NE(search(Foundation::ApplicationSupportDirectory, 1), std::vector<std::string>{"/u"});
}
