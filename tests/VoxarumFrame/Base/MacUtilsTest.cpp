/*
 * Checks small helpers on plain inputs: text order, bundle paths, the language code, a spin lock,
 * and the command tables that describe menus. The path and language tests also depend on the
 * running process, namely its own image file and its locale variables. For the tables, a recorder
 * takes the calls made by the walk and turns them into one string, so that order and nesting are
 * compared together.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "VoxarumFrame/Events/QV_CommandFlags.h"
#include "VoxarumFrame/Base/QV_MacUtils.h"

namespace MacUtilsTests {

namespace {

TEST(MacUtils, LessDecomposedComparesDecomposedSpellings) {
    const char* precomposed = "Caf\xC3\xA9";
    const char* decomposed = "Cafe\xCC\x81";
    // False both ways means the two count as equal: the single character U+00E9 and "e" followed
    // by the combining accent U+0301 are the same text once decomposed.
    EXPECT_FALSE(QV_MacUtils::lessDecomposed(precomposed, decomposed));
    EXPECT_FALSE(QV_MacUtils::lessDecomposed(decomposed, precomposed));
    EXPECT_TRUE(QV_MacUtils::lessDecomposed("Bass", "Lead"));
    EXPECT_FALSE(QV_MacUtils::lessDecomposed("Lead", "Bass"));
    EXPECT_FALSE(QV_MacUtils::lessDecomposed(nullptr, "a"));
    EXPECT_FALSE(QV_MacUtils::lessDecomposed("a", nullptr));
    // Unlike in plain string order, an empty text does not come before "a"; like null, it is less
    // than nothing here.
    EXPECT_FALSE(QV_MacUtils::lessDecomposed("", "a"));
}

// Dropping "file", "MacOS" and "Contents" from the first path leaves "/x/B.bundle". A path with
// too few levels, such as "/a/b", gives an empty string.
TEST(MacUtils, BundleFolderIsThreeLevelsAboveTheImageFile) {
    EXPECT_EQ(QV_MacUtils::bundleFolderOf("/x/B.bundle/Contents/MacOS/file"), "/x/B.bundle");
    EXPECT_EQ(QV_MacUtils::bundleFolderOf("/x/B.vst3/Contents/x86_64-linux/B.so"), "/x/B.vst3");
    EXPECT_EQ(QV_MacUtils::bundleFolderOf("/a/b"), "");
    // The test program is the image here; its folder three levels up is what bundlePath reports, every time.
    std::string image = QV_MacUtils::imagePath();
    EXPECT_EQ(std::filesystem::path(image).filename(), std::filesystem::read_symlink("/proc/self/exe").filename())
        << image;
    EXPECT_EQ(QV_MacUtils::bundlePath(), QV_MacUtils::bundleFolderOf(image));
    EXPECT_EQ(QV_MacUtils::bundlePath(), QV_MacUtils::bundlePath());
}

// LC_ALL wins over LC_MESSAGES, and that over LANG; an empty value counts as unset. The code ends
// before "_" or "@", and "C", "POSIX" or no locale at all gives "en".
TEST(MacUtils, LanguageCodeComesFromTheMessageLocale) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de"}, {nullptr, "fr_FR", "de_DE.UTF-8", "fr"},
        {"ja_JP.UTF-8", "fr_FR", "de_DE", "ja"}, {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, "POSIX", "en"},      {nullptr, nullptr, nullptr, "en"},
        {"", "", "sr@latin", "sr"},
    };
    auto set = [](const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    };
    for (const Case& c : cases) {
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        EXPECT_EQ(QV_MacUtils::languageCode(), c.expected) << (c.lang ? c.lang : "unset");
    }
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
}

TEST(MacUtils, UnfairLockIsTakenAndReleasedByItsCallable) {
    QV_MacUtils::UnfairLock lock;
    // The lock is held from this call until the returned callable is invoked.
    auto unlock = QV_MacUtils::UnfairLock::lock_guarded(lock);
    unlock();
    auto again = QV_MacUtils::UnfairLock::lock_guarded(lock);  // would spin for ever if the first had stayed held
    again();
}

// Writes down the walk as text: "[name" opens, "]" closes, "-" separates, "name" adds, "!" marks untranslated.
struct WalkRecorder : QV_NamedCommandSink {
    std::string text;
    void addSeparator() override { text += "- "; }
    void beginSubMenu(const char* name, bool untranslated) override {
        text += std::string("[") + name + (untranslated ? "!" : "") + " ";
    }
    void endSubMenu() override { text += "] "; }
    void addCommand(uint32_t, const char* name, bool untranslated) override {
        text += std::string(name) + (untranslated ? "!" : "") + " ";
    }
};

TEST(CommandFlags, FlagWordBits) {
    EXPECT_TRUE(QV_CommandFlags::isEnd(0x8000));
    EXPECT_TRUE(QV_CommandFlags::isUntranslated(0x4000));
    EXPECT_TRUE(QV_CommandFlags::isSeparator(0x2000));
    EXPECT_TRUE(QV_CommandFlags::opensSubMenu(0x800));
    EXPECT_FALSE(QV_CommandFlags::opensSubMenu(0x1000));  // bit 12 means nothing here
    // The count sits in bits 8 to 10: 0x700 gives 7, while 0x1FF gives 1 because the low byte is
    // ignored.
    EXPECT_EQ(QV_CommandFlags::closeCount(0x700), 7);
    EXPECT_EQ(QV_CommandFlags::closeCount(0x1FF), 1);
}

TEST(CommandFlags, TablesBuildMenusUpToTheirEnd) {
    // The end flag stops the walk before its own entry is added, so neither "End" nor "Never"
    // appears although the count passed is 4.
    QV_NamedCommand ended[] = {{1, "One"}, {2 | 0x4000, "Two"}, {0x8000, "End"}, {3, "Never"}};
    WalkRecorder first;
    QV_walkNamedCommands(ended, 4, first);
    EXPECT_EQ(first.text, "One Two! ");

    // An entry is added first and its closes follow. "Alone" opens and closes itself; the
    // separator's 0x200 closes both Inner and Outer; the 7 closes asked for by "Top" find nothing
    // open.
    QV_NamedCommand nested[] = {{0x800 | 0x100, "Alone"}, {0x800, "Outer"}, {0x800, "Inner"}, {4, "Deep"},
                                {0x2000 | 0x200, ""},    {5 | 0x700, "Top"}};
    WalkRecorder second;
    QV_walkNamedCommands(nested, 6, second);
    // Opened and closed at once; closing never goes above the starting level.
    EXPECT_EQ(second.text, "[Alone ] [Outer [Inner Deep - ] ] Top ");

    // No end flag and no null in the name: the count ends the table, and the name is cut at 27
    // characters.
    QV_NamedCommand unterminated[] = {{1, {}}};
    std::fill(std::begin(unterminated[0].name), std::end(unterminated[0].name), 'x');
    WalkRecorder third;
    QV_walkNamedCommands(unterminated, 1, third);
    EXPECT_EQ(third.text, std::string(27, 'x') + " ");
}

}  // namespace

}  // namespace MacUtilsTests
