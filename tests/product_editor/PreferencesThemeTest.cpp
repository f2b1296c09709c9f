// The preferences' theme row names the theme the editor shows, however it came to show it: opened in it, or
// switched by the theme and size switch; and every row says its value in words. A row is read from what the table
// paints into its value cell.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PreferencesMenu.h"
#include "VoxarumFrame/Preferences/QV_PreferenceEntry.h"
#include "product_editor/ProductEditorRig.h"

namespace PreferencesThemeTests {

namespace {

using namespace ProductEditor;

std::string clickScript(const QV_Rect& r) {
    std::ostringstream script;
    const double x = std::floor(r.x + r.w / 2), y = std::floor(r.y + r.h / 2);
    script << "press " << x << " " << y << "\nrelease " << x << " " << y << "\ntick 2\n";
    return script.str();
}

// The text the preferences table paints in the value cell of the key; empty when it shows no such row.
std::string shownPreference(EditorHarness::Harness& harness, const char* key) {
    if (QV_ViewControl* pane = controlNamed(harness, "PreferencesOVL"); pane && !pane->isVisible(true)) {
        EXPECT_EQ(harness.run(clickScript(controlNamed(harness, "PreferencesButton")->getBounds())), "");
    }
    auto* table = dynamic_cast<QV_View_PreferencesMenu*>(controlNamed(harness, "PreferencesMenu"));
    if (!table || !table->isVisible(true)) return {};
    QV_ViewControl* root = rootOf(harness);
    const QV_Rect whole = root->getBounds();
    PlacedTextRecorder recorder(int(whole.w), int(whole.h));
    recorder.setUpdateRect(whole);
    recorder.setClipRect(whole);
    root->paintInRect(&recorder, whole, true, true, true);
    const QV_Rect b = table->getBounds();
    for (const QV_View_PreferencesMenu::ValueCell& cell : table->getValueCells()) {
        if (std::string(cell.entry->key) != key) continue;
        const QV_Rect r{b.x + cell.rect.x, b.y + cell.rect.y, cell.rect.w, cell.rect.h};
        // The last text painted there: the page below the overlay paints its own texts first.
        if (const std::vector<std::string> within = recorder.textsWithin(r); !within.empty()) return within.back();
    }
    return {};
}

TEST(ProductEditorPreferences, TheThemeRowNamesTheThemeOnShow) {
    const struct {
        const char* openedIn;
        const char* switchedTo;  // through the theme and size switch's menu; null for none
        const char* shown;
    } cases[] = {
        {"Dark", nullptr, "Dark"},
        {"Light", nullptr, "Light"},
        {"Dark", "Light", "Light"},
        {"Light", "Dark", "Dark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.openedIn) + " -> " + (c.switchedTo ? c.switchedTo : "-"));
        OpenedEditor opened = openProductEditor(productOptions(c.openedIn));
        ASSERT_TRUE(opened.harness) << opened.error;
        EditorHarness::Harness& harness = *opened.harness;
        if (c.switchedTo) {
            EXPECT_EQ(harness.run(clickScript(controlNamed(harness, "PreferencesButton")->getBounds())), "");
            QV_ViewControl* themeSwitch = controlNamed(harness, "ThemeSizeSwitch");
            ASSERT_NE(themeSwitch, nullptr);
            EXPECT_EQ(harness.run("menu \"" + std::string(c.switchedTo) + "\"\n" + clickScript(themeSwitch->getBounds())),
                      "");
            harness.tick(2);
            const QV_ThemeRecord* current = harness.host()->findCurrentTheme();
            ASSERT_NE(current, nullptr);
            ASSERT_EQ(current->name, c.switchedTo) << "the switch did not change the theme";
        }
        EXPECT_EQ(shownPreference(harness, "DefaultSkin"), c.shown);
    }
}

// A point where a right-click reaches a pane itself, not a control on it; none when every pane is covered.
std::optional<vecT<float>> bareSpotOfAPane(EditorHarness::Harness& harness) {
    QV_ViewControl* root = rootOf(harness);
    std::optional<vecT<float>> spot;
    visitControls(root, [&](QV_ViewControl& control) {
        if (spot || !dynamic_cast<QV_View_Pane*>(&control) || !control.isVisible(true)) return;
        const QV_Rect b = control.getBounds();
        for (float y = b.y + 2; y < b.y + b.h && !spot; y += 6)
            for (float x = b.x + 2; x < b.x + b.w && !spot; x += 6)
                if (root->getControlInPoint({x, y}, false, nullptr) == &control) spot = vecT<float>{x, y};
    });
    return spot;
}

TEST(ProductEditorPreferences, EachThemeOfAPanesMenuSwitchesToItself) {
    const struct {
        const char* openedIn;
        const char* chosen;
    } cases[] = {{"Light", "Dark"}, {"Dark", "Light"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.openedIn) + " -> " + c.chosen);
        OpenedEditor opened = openProductEditor(productOptions(c.openedIn));
        ASSERT_TRUE(opened.harness) << opened.error;
        EditorHarness::Harness& harness = *opened.harness;
        const std::optional<vecT<float>> spot = bareSpotOfAPane(harness);
        ASSERT_TRUE(spot) << "no pane shows a bare spot";
        std::ostringstream script;
        script << "menu \"" << c.chosen << "\"\nrpress " << spot->x << " " << spot->y << "\nrelease " << spot->x
               << " " << spot->y << "\ntick 2\n";
        EXPECT_EQ(harness.run(script.str()), "");
        harness.tick(2);
        const QV_ThemeRecord* current = harness.host()->findCurrentTheme();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->name, c.chosen) << "the pane's menu did not offer the theme by its name";
        EXPECT_EQ(shownPreference(harness, "DefaultSkin"), c.chosen);
    }
}

// A value of capitals only is the store's name of it ("YES", "LIGHT"), not a word a user reads.
bool isInCapitalsOnly(const std::string& text) {
    int letters = 0;
    for (const char c : text) {
        if (std::islower(static_cast<unsigned char>(c))) return false;
        if (std::isupper(static_cast<unsigned char>(c))) ++letters;
    }
    return letters > 1;
}

// The rows say their values in words while the store keeps the names the engine and the files compare ("YES",
// "LIGHT"): a choice from a row's menu, made by its word, still stores the store's name.
TEST(ProductEditorPreferences, RowsShowWordsWhileTheStoreKeepsItsNames) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    EXPECT_EQ(shownPreference(harness, "DefaultSkin"), "Dark");
    auto* table = dynamic_cast<QV_View_PreferencesMenu*>(controlNamed(harness, "PreferencesMenu"));
    ASSERT_NE(table, nullptr);
    std::string shouted;
    int rows = 0;
    for (const QV_View_PreferencesMenu::ValueCell& cell : table->getValueCells()) {
        const std::string shown = shownPreference(harness, cell.entry->key);
        ++rows;
        if (isInCapitalsOnly(shown)) shouted += std::string(cell.entry->key) + ": " + shown + "\n";
    }
    EXPECT_GT(rows, 10);
    EXPECT_EQ(shouted, "");

    const struct {
        const char* key;
        const char* shown;
        const char* chosen;  // the word a user picks from the row's menu
        const char* stored;
    } cases[] = {{"SmoothMidiCtrls", "Light", "Smooth", "SMOOTH"}, {"ResetMidiCtrls", "Yes", "No", "NO"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(shownPreference(harness, c.key), c.shown);
        const QV_Rect b = table->getBounds();
        for (const QV_View_PreferencesMenu::ValueCell& cell : table->getValueCells()) {
            if (std::string(cell.entry->key) != c.key) continue;
            const QV_Rect r{b.x + cell.rect.x, b.y + cell.rect.y, cell.rect.w, cell.rect.h};
            EXPECT_EQ(harness.run("menu \"" + std::string(c.chosen) + "\"\n" + clickScript(r)), "");
            EXPECT_STREQ(cell.entry->value, c.stored);
            break;
        }
        EXPECT_EQ(shownPreference(harness, c.key), c.chosen);
    }
}

}  // namespace

}  // namespace PreferencesThemeTests
