/*
 * Checks the font list that all font controls share and the font settings each control keeps for
 * itself. The first control alive reads the font folder into a static list, later ones use it as
 * it is, and the last one to go deletes it. The folder path therefore has to be set on the host
 * before the first control is made, and a test that wants a new list has to let all its controls
 * go first. Selecting a font, by property or by menu, makes a control point to an entry of that
 * list, so such pointers end with the last control.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Platform/CoreGraphics/RecordingContext.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "QV_View/Controls/Text/QV_FontControl.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace FontControlTests {

using namespace ControlFixtures;

namespace {

// The smallest control that can be created: it takes over the constructors and adds only a type
// name.
class TextControl : public QV_FontControl {
public:
    using QV_FontControl::QV_FontControl;
    const char* getTypeName() const override { return "Label"; }
};

// Copies the names and sorts them, because the order in which a folder is read is not fixed.
std::vector<std::string> fontNames() {
    std::vector<std::string> names;
    for (QV_Tree* node = QV_FontControl::getFontList(); node; node = node->next) names.emplace_back(node->getName());
    std::sort(names.begin(), names.end());
    return names;
}

// Creates the folders on the way first, since opening a stream does not. The content is no font,
// so a listed file was taken by its name alone.
void touch(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "not really a font";
}

// A font folder with one file per extension spelling and fonts eight and nine folders deep.
struct FontFolder {
    TempFolder folder;
    FontFolder() {
        // Of these three only a.ttf is listed: the extension has to be ttf in small letters.
        for (const char* name : {"a.ttf", "b.TTF", "c.otf"}) touch(folder.file(name));
        std::string deep = folder.path();
        // The path grows with each round, so deep1.ttf lies one folder down and deep9.ttf nine,
        // each folder inside the one before.
        for (int level = 1; level <= 9; ++level) {
            deep += "/d" + std::to_string(level);
            touch(deep + "/deep" + std::to_string(level) + ".ttf");
        }
    }
};

}  // namespace

TEST(FontControl, TheFirstControlListsTheFontFolderAndTheLastDeletesIt) {
    FontFolder fonts;
    Editor editor;
    editor.host.setPath(QV_FontControl::kFontFolderPath, fonts.folder.path());
    {
        TextControl first(&editor.host, {0, 0, 50, 20});
        // One font at the top and one for each of the first eight levels. The file nine folders
        // deep is beyond the search.
        const std::vector<std::string> expected = {"a",     "deep1", "deep2", "deep3", "deep4",
                                                   "deep5", "deep6", "deep7", "deep8"};
        EXPECT_EQ(fontNames(), expected);
        // Added while the first control still holds the list, so the second control must not see
        // it.
        touch(fonts.folder.file("late.ttf"));
        TextControl second(&editor.host, {0, 0, 50, 20});
        EXPECT_EQ(fontNames(), expected);  // shared, not rebuilt
        EXPECT_EQ(QV_FontControl::getLiveCount(), 2);
    }
    // The end of the block has destroyed both controls, and the list went with the last one.
    EXPECT_EQ(QV_FontControl::getFontList(), nullptr);
    TextControl again(&editor.host, {0, 0, 50, 20});
    EXPECT_EQ(fontNames().front(), "a");
    // The nine fonts from before and late.ttf.
    EXPECT_EQ(fontNames().size(), 10u);  // rebuilt, with late.ttf
}

TEST(FontControl, ScriptPropertiesStyleAndPreferences) {
    FontFolder fonts;
    Editor editor;
    editor.host.setPath(QV_FontControl::kFontFolderPath, fonts.folder.path());
    TextControl label(&editor.host, {0, 0, 50, 20});
    // These defaults are the same numbers that the attribute table further down reports.
    EXPECT_EQ(label.getFontSize(), 9.0f);
    EXPECT_EQ(label.getFontVOffset(), -2.0f);
    EXPECT_EQ(label.getFontAlignment(), 1);
    EXPECT_EQ(label.getFontVAlignment(), 1);
    EXPECT_EQ(label.getFont(), nullptr);

    // Without a name the control takes the first entry of the list, whichever the folder gave
    // first.
    label.setProperty("font", 0, nullptr);
    EXPECT_EQ(label.getFont(), QV_FontControl::getFontList());
    label.setProperty("font", 0, "deep3");
    EXPECT_STREQ(label.getFont()->getName(), "deep3");
    LogCapture log;
    // An unknown name is logged and clears the font; deep3 from the line before is not kept.
    label.setProperty("font", 0, "Nope");
    EXPECT_EQ(label.getFont(), nullptr);
    EXPECT_TRUE(log.contains(std::string(label.getName()) + " - Font unavailable: Nope"));

    QV_View_Property properties[iView_PropertyInterface::kMaxProperties];
    ASSERT_EQ(label.getAttributeNames(properties), 4);
    struct Expected {
        const char* name;
        int kind;
        float min, max, defaultValue;
    };
    // Kind 1 marks the attributes whose values are picked by name: their range 0 to 2 has a name
    // for each value, such as right for 2 and top for 0.
    const Expected expected[] = {{"FontSize", 0, 7, 100, 9},
                                 {"FontVOffset", 0, -20, 20, -2},
                                 {"FontAlignment", 1, 0, 2, 1},
                                 {"FontVAlignment", 1, 0, 2, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(properties[i].name, expected[i].name);
        EXPECT_EQ(properties[i].kind, expected[i].kind);
        EXPECT_EQ(properties[i].min, expected[i].min);
        EXPECT_EQ(properties[i].max, expected[i].max);
        EXPECT_EQ(properties[i].defaultValue, expected[i].defaultValue);
        EXPECT_EQ(properties[i].step, 1.0f);
    }
    EXPECT_STREQ(properties[2].names[2], "right");
    EXPECT_STREQ(properties[3].names[0], "top");

    label.setProperty("font", 0, "a");
    TempFolder out;
    FILE* file = std::fopen(out.file("script.txt").c_str(), "w");
    label.outputProperties(file);
    // Closing writes out the buffered text, so it has to happen before the file is read back.
    std::fclose(file);
    std::ifstream in(out.file("script.txt"));
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole file is compared, so of all the font settings only the font itself is written as a
    // property here.
    EXPECT_EQ(written, "\nPROPERTY control='" + std::string(label.getName()) + "' name='font' id='0' value='a'");

    label.setFontSize(14);
    label.setFontAlignment(2);
    label.setFontVAlignment(0);
    label.setFontVOffset(3);
    TextControl copy(&editor.host, {0, 0, 50, 20});
    label.copyStyleTo(&copy);
    // Both controls point to the same entry of the shared list, so comparing the pointers is
    // enough.
    EXPECT_EQ(copy.getFont(), label.getFont());
    EXPECT_EQ(copy.getFontSize(), 14.0f);
    EXPECT_EQ(copy.getFontAlignment(), 2);
    EXPECT_EQ(copy.getFontVAlignment(), 0);
    EXPECT_EQ(copy.getFontVOffset(), 3.0f);
}

TEST(FontControl, EditMenuListsFontsAndSizes) {
    FontFolder fonts;
    Editor editor;
    editor.host.setPath(QV_FontControl::kFontFolderPath, fonts.folder.path());
    TextControl label(&editor.host, {0, 0, 50, 20});
    label.setProperty("font", 0, "deep2");
    LogCapture log;
    EXPECT_TRUE(label.performEditMenu({1, 1}, false));
    MenuRecorder& menus = editor.host.menus;
    // The font menus come last, after whatever other submenus there are, so they are looked up
    // from the end.
    ASSERT_GE(menus.subMenus.size(), 2u);
    EXPECT_EQ(menus.subMenus[menus.subMenus.size() - 2], "Font");
    EXPECT_EQ(menus.subMenus.back(), "Font Size");
    std::vector<MenuRecorder::Item> fontItems, sizeItems;
    for (const MenuRecorder::Item& item : menus.items) {
        if (item.value == 23) fontItems.push_back(item);
        // 0x10017 is 23 with a 1 in the upper 16 bits: sizes and fonts share the command 23, and
        // the upper part tells them apart.
        if (item.value == 0x10017) sizeItems.push_back(item);
    }
    ASSERT_EQ(fontItems.size(), 9u);
    for (const MenuRecorder::Item& item : fontItems) {
        const bool current = item.text == "deep2";
        // The current font differs from the others by the bit 0x40000 alone. The 9px entry below
        // carries it too, as 9 is the size the control starts with.
        EXPECT_EQ(item.flags, current ? 0x260000 : 0x220000) << item.text;
        EXPECT_TRUE(log.contains("inserting " + item.text));
    }
    ASSERT_EQ(sizeItems.size(), 15u);
    EXPECT_EQ(sizeItems[3].text, "9px");
    EXPECT_EQ(sizeItems[3].flags, 0x260000);
    EXPECT_EQ(sizeItems[9].text, "18px");
    EXPECT_EQ(sizeItems[9].value, 0x10017);

    // Hands the recorded entry back as if it had been chosen. Its data carries the size, so 18
    // does not have to be read from the text.
    QV_MenuItemRecord size{"18px", uint32_t(sizeItems[9].flags), sizeItems[9].value, sizeItems[9].data};
    label.performMenuCommand({1, 1}, QV_FontControl::kEditMenuKind, true, &size);
    EXPECT_EQ(label.getFontSize(), 18.0f);
    EXPECT_TRUE(log.contains("oi, " + std::string(label.getName()) + " FontSize 9.00 - 18.00"));
    QV_MenuItemRecord font{"a", uint32_t(fontItems[0].flags), 23, fontItems[0].data};
    label.performMenuCommand({1, 1}, QV_FontControl::kEditMenuKind, true, &font);
    EXPECT_EQ(label.getFont(), fontItems[0].data);
    // Another menu kind or an unchosen item leaves the control alone.
    QV_MenuItemRecord other{"6px", 0, 0x10017, sizeItems[0].data};
    // Offers 6px twice in ways that must not count: first as not chosen, then under another menu
    // kind. The size stays at the 18 set above.
    EXPECT_TRUE(label.performMenuCommand({1, 1}, QV_FontControl::kEditMenuKind, false, &other));
    label.performMenuCommand({1, 1}, 0, true, &other);
    EXPECT_EQ(label.getFontSize(), 18.0f);
}

TEST(FontControl, WithoutAFontFolderOrWithABrokenFontFile) {
    Editor editor;
    LogCapture log;
    {
        TextControl first(&editor.host, {0, 0, 50, 20});
        TextControl second(&editor.host, {0, 0, 50, 20});
        // Two controls but one message: with no path set, only the first control tries to build
        // the list.
        EXPECT_EQ(log.count("ERROR(QV_FontControl::QV_FontControl): Could not create font list, no font path set."),
                  1u);
        // Asking for the first font of a list that does not exist leaves the font null.
        second.setProperty("font", 0, nullptr);
        EXPECT_EQ(second.getFont(), nullptr);
    }

    // a.ttf holds no font: the context leaves it without a platform font and measures with the fallback.
    FontFolder fonts;
    // Both controls above are gone by now, so the next one is a first control again and reads the
    // folder just set.
    editor.host.setPath(QV_FontControl::kFontFolderPath, fonts.folder.path());
    TextControl label(&editor.host, {0, 0, 50, 20});
    label.setProperty("font", 0, "a");
    ASSERT_NE(label.getFont(), nullptr);
    Platform::CoreGraphics::RecordingContext recording;
    QV_CG_Context host(nullptr, nullptr, nullptr);
    host.setCGContextRef(&recording, 100, 1);
    // Setting the font makes the context try to create the platform font. The failure is logged,
    // and the list entry itself stays in use.
    host.setFont(label.getFont());
    EXPECT_EQ(label.getFont()->getPlatformFont(), nullptr);
    EXPECT_GT(host.measureText("abc"), 0.0f);
    EXPECT_TRUE(log.contains("failed to create CT front 'a'"));
    host.setFont(nullptr);
}

}  // namespace FontControlTests
