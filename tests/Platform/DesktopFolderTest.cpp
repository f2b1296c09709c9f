#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Platform/Foundation/DesktopFolder.h"

namespace {
// Sets or clears one variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};
}  // namespace

TEST(DesktopFolder, LookUpOrder) {
    struct Case {
        const char* root;
        const char* xdg;
        const char* home;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"/r", "/x/Desk", "/h", "/r/Desktop"},
        {nullptr, "/x/Desk", "/h", "/x/Desk"},
        {nullptr, "$HOME/Schreibtisch", "/h", "/h/Schreibtisch"},
        {nullptr, "~/Bureau", "/h", "/h/Bureau"},
        {"", nullptr, "/h", "/h/Desktop"},
        {nullptr, "relative", "/h", "/h/Desktop"},
        {nullptr, nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        ScopedEnvironment root("VOXARUM_ROOT", c.root);
        ScopedEnvironment xdg("XDG_DESKTOP_DIR", c.xdg);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(Platform::Foundation::desktopFolder(), c.expected) << (c.xdg ? c.xdg : "-");
    }
}

TEST(DesktopFolder, TestsCanReplaceTheLookUp) {
    Platform::Foundation::setDesktopFolderForTesting("/somewhere");
    EXPECT_EQ(Platform::Foundation::desktopFolder(), std::optional<std::string>("/somewhere"));
    Platform::Foundation::setDesktopFolderForTesting("");
    EXPECT_EQ(Platform::Foundation::desktopFolder(), std::nullopt);
    Platform::Foundation::setDesktopFolderForTesting(nullptr);
    EXPECT_NE(Platform::Foundation::desktopFolder(), std::nullopt);
}
