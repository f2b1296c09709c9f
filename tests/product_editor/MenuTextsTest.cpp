// Every text the product's editor looks up while a user goes through it is in its locale, in both themes: each
// page and each overlay, every control clicked and right-clicked (the menus they open answered by the headless
// chooser, which dismisses them), the menus that need a modifier or a place (the help menu with Shift, the curve
// strips above their line and on a curve, the folder tree's rows, the preferences' value cells) and every dialog
// the editor shows. The log then holds no "not in string table" and no skin error. The drawn texts have their own
// test; menus, dialogs and texts looked up while painting a state (an empty folder) come only this way. What the
// walk shows (every menu's entries, every page and overlay as painted) is words: no identifier of the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/AppKit/PopupMenu.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Dialogs/QV_Dialog.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PreferencesMenu.h"
#include "QV_View/SplineEditor/Selector/QV_View_UnoSplineSelect.h"
#include "product_editor/ProductEditorRig.h"
#include "product_editor/TestPresetLibrary.h"

namespace MenuTextsTests {

namespace {

using namespace ProductEditor;
namespace fs = std::filesystem;

// What the log says when the editor asks its locale for a text it does not have, or finds its skin wanting.
std::vector<std::string> problemLinesOf(const std::string& log) {
    std::vector<std::string> markers = faultLines();
    markers.insert(markers.end(), {"is not in string table", "hasn't required key", "missed key", "Can't find '"});
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        for (const std::string& marker : markers)
            if (line.find(marker) != std::string::npos) {
                found.push_back(line);
                break;
            }
    return found;
}

// A text a user reads is words. An identifier of the code (words run together: "FlipX", "postFX", "AudioPrefs")
// or a row of dashes standing for a name is not; "kHz" is the unit's own spelling (also in "2kHz"), "YouTube" the
// service's.
bool looksLikeAnIdentifier(const std::string& text) {
    if (text.size() > 1 && text.find_first_not_of('-') == std::string::npos) return true;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (word == "YouTube") continue;
        for (size_t i = 1; i < word.size(); ++i) {
            const auto before = static_cast<unsigned char>(word[i - 1]), at = static_cast<unsigned char>(word[i]);
            if (std::islower(before) && std::isupper(at) && word.compare(i - 1, 3, "kHz") != 0) return true;
        }
    }
    return false;
}

// A bitmap context that keeps every text drawn into it.
class ShownTexts : public QV_CG_Context {
public:
    ShownTexts(int width, int height) : QV_CG_Context(width, height) {}
    void drawText(const char* text, const QV_Rect* rect, int hAlign, int vAlign) override {
        if (text) texts.insert(text);
        QV_CG_Context::drawText(text, rect, hAlign, vAlign);
    }
    std::set<std::string> texts;
};

// Clicks that change what the walk goes through (pages, overlays, the patch) are made by the walk itself; a
// text field would take the following clicks as its own.
bool leftClickChangesTheWalk(const QV_ViewControl& control) {
    static const std::set<std::string> names = {"BrowseButton", "MidiLearnButton", "PreferencesButton",
                                                "PrevPreset",   "NextPreset",      "UndoButton",
                                                "RedoButton",   "PageTabs"};
    static const std::set<std::string> types = {"TextInput", "LayerSelector"};
    return names.count(control.getName()) != 0 || types.count(control.getTypeName()) != 0;
}

struct MenuWalk {
    EditorHarness::Harness& harness;
    std::set<std::string> controlsWithMenus;
    // Every text shown on the way: the entries of the menus and the texts of the pages and overlays as painted.
    std::set<std::string> shown;

    void collectMenuTexts() {
        Platform::AppKit::headlessMenuChooser().setShownObserver([this](const Platform::AppKit::PopupMenu& menu) {
            for (const auto& items : menu.menus)
                for (const Platform::AppKit::MenuItem& item : items)
                    if (!item.separator && !item.hidden) shown.insert(item.title);
        });
    }
    void collectPaintedTexts() {
        QV_ViewControl* root = rootOf(harness);
        if (!root) return;
        const QV_Rect whole = root->getBounds();
        ShownTexts painted(int(whole.w), int(whole.h));
        painted.setUpdateRect(whole);
        painted.setClipRect(whole);
        root->paintInRect(&painted, whole, true, true, true);
        shown.insert(painted.texts.begin(), painted.texts.end());
    }

    // One click at a point; true when it showed a menu. The chooser dismisses it, so no entry runs.
    bool click(vecT<float> point, const char* press, const char* modifier = "") {
        Platform::AppKit::MenuChooser& chooser = Platform::AppKit::headlessMenuChooser();
        chooser.clear();
        chooser.queueDismiss();
        std::ostringstream script;
        script << press << " " << point.x << " " << point.y << " " << modifier << "\nrelease " << point.x << " "
               << point.y << "\n";
        EXPECT_EQ(harness.run(script.str()), "");
        const bool shown = chooser.pendingAnswers() == 0;
        chooser.clear();
        // A click may have started a text entry or a dialog: a user would leave it.
        QV_Linux_ViewMan* viewMan = harness.viewMan();
        viewMan->cancelTextInput();
        if (QV_Dialog::openDialog(viewMan)) QV_Dialog::closeDialog(viewMan);
        return shown;
    }

    static vecT<float> middleOf(const QV_ViewControl& control) {
        const QV_Rect b = control.getBounds();
        return {std::floor(b.x + b.w / 2), std::floor(b.y + b.h / 2)};
    }

    void clickNamed(QV_ViewControl& control, vecT<float> point, const char* press, const char* modifier = "") {
        if (click(point, press, modifier)) controlsWithMenus.insert(control.getName());
    }

    // Whether a click at the point reaches the control: the editor's own hit test, which knows the layers and
    // the overlays on top.
    bool reaches(QV_ViewControl& control, vecT<float> point) {
        QV_ViewControl* root = rootOf(harness);
        return root && root->getControlInPoint(point, false, nullptr) == &control;
    }

    // Every control a click reaches at its middle under the scope, right-clicked and (unless that changes the
    // walk) clicked.
    void everyControlUnder(QV_ViewControl* scope) {
        std::vector<QV_ViewControl*> controls;
        visitControls(scope ? scope->getFirstChildControl() : nullptr,
                      [&](QV_ViewControl& control) { controls.push_back(&control); });
        for (QV_ViewControl* control : controls) {
            // A click before may have taken a control out of the tree.
            bool stillThere = false;
            visitControls(rootOf(harness), [&](QV_ViewControl& c) { stillThere |= &c == control; });
            if (!stillThere) continue;
            const QV_Rect b = control->getBounds();
            const vecT<float> middle{std::floor(b.x + b.w / 2), std::floor(b.y + b.h / 2)};
            if (!reaches(*control, middle)) continue;
            clickNamed(*control, middle, "rpress");
            if (!leftClickChangesTheWalk(*control)) clickNamed(*control, middle, "press");
        }
    }

    // The menus that need a modifier or a place of their own.
    void placedMenus() {
        if (QV_ViewControl* help = controlNamed(harness, "HelpButton")) {
            const QV_Rect b = help->getBounds();
            const vecT<float> middle{std::floor(b.x + b.w / 2), std::floor(b.y + b.h / 2)};
            if (reaches(*help, middle)) clickNamed(*help, middle, "press", "shift");
        }
        std::vector<QV_View_UnoSplineSelect*> strips;
        visitControls(rootOf(harness), [&](QV_ViewControl& control) {
            if (auto* strip = dynamic_cast<QV_View_UnoSplineSelect*>(&control)) strips.push_back(strip);
        });
        for (QV_View_UnoSplineSelect* strip : strips) {
            // Above the line between curves the strip offers its insert entries; on a curve's dot, "Delete Curve"
            // (with more than two curves: one is added first).
            const vecT<float> aboveLine{std::floor(strip->lineStart.x + 0.37f * (strip->lineEnd.x - strip->lineStart.x)),
                                        std::floor(strip->lineStart.y) - 1.0f};
            if (!reaches(*strip, aboveLine)) continue;
            clickNamed(*strip, aboveLine, "rpress");
            if (strip->countActive() < 3) {
                Platform::AppKit::headlessMenuChooser().clear();
                Platform::AppKit::headlessMenuChooser().queuePath("Add Empty Curve");
                std::ostringstream add;
                add << "rpress " << aboveLine.x << " " << aboveLine.y << "\nrelease " << aboveLine.x << " "
                    << aboveLine.y << "\ntick 2\n";
                EXPECT_EQ(harness.run(add.str()), "");
            }
            for (int curve = 0; curve < strip->numCurves; ++curve)
                if (strip->isCurveActive(curve)) {
                    clickNamed(*strip, {std::floor(strip->dots[curve].x), std::floor(strip->dots[curve].y)}, "rpress");
                    break;
                }
        }
        // The folder tree's menu belongs to a folder: the rows from the top down, until one shows it. The tree has
        // its column in directory mode, which its button switches on; the browser lays its columns out on a tick.
        QV_ViewControl* tree = controlNamed(harness, "_PresetManagerView");
        QV_ViewControl* directory = controlNamed(harness, "_DirectoryButton");
        if (tree && tree->isVisible(true) && !reaches(*tree, middleOf(*tree)) && directory &&
            directory->isVisible(true)) {
            click(middleOf(*directory), "press");
            harness.tick(2);
            wholePicture(harness);
        }
        if (tree && tree->isVisible(true)) {
            const QV_Rect b = tree->getBounds();
            for (float y = b.y + 4; y < b.y + std::min(b.h, 120.0f) && !controlsWithMenus.count(tree->getName()); y += 8)
                if (reaches(*tree, {std::floor(b.x + 24), y})) clickNamed(*tree, {std::floor(b.x + 24), y}, "rpress");
        }
        auto* preferences = dynamic_cast<QV_View_PreferencesMenu*>(controlNamed(harness, "PreferencesMenu"));
        if (preferences && preferences->isVisible(true)) {
            // The table knows its value cells once drawn, which the tick after its showing brings.
            if (preferences->getValueCells().empty()) {
                harness.tick(2);
                wholePicture(harness);
            }
            const QV_Rect b = preferences->getBounds();
            const std::vector<QV_View_PreferencesMenu::ValueCell> cells = preferences->getValueCells();
            for (const auto& cell : cells)
                clickNamed(*preferences,
                           {std::floor(b.x + cell.rect.x + cell.rect.w / 2), std::floor(b.y + cell.rect.y + cell.rect.h / 2)},
                           "press");
        }
    }

    void pages() {
        auto* tabs = dynamic_cast<QV_View_LayerSelector*>(controlNamed(harness, "PageTabs"));
        ASSERT_NE(tabs, nullptr);
        for (const char* page : {"OSC", "MOD", "VOICE", "FX"}) {
            SCOPED_TRACE(page);
            ASSERT_TRUE(tabs->selectLayerByName(page));
            harness.tick(2);
            collectPaintedTexts();
            // The placed menus first: the sweep's clicks change what the page shows.
            placedMenus();
            everyControlUnder(controlNamed(harness, "MainPane"));
        }
    }

    // An overlay opened from its header button, gone through, and closed again.
    void overlay(const char* button, const char* pane) {
        SCOPED_TRACE(pane);
        QV_ViewControl* opener = controlNamed(harness, button);
        ASSERT_NE(opener, nullptr);
        const QV_Rect b = opener->getBounds();
        const vecT<float> middle{std::floor(b.x + b.w / 2), std::floor(b.y + b.h / 2)};
        click(middle, "press");
        QV_ViewControl* shown = controlNamed(harness, pane);
        ASSERT_TRUE(shown && shown->isVisible(true)) << pane << " did not open";
        // The first paint shows the overlay's states as they are when it opens.
        wholePicture(harness);
        collectPaintedTexts();
        placedMenus();
        everyControlUnder(shown);
        if (shown->isVisible(true)) click(middle, "press");
    }

    // Every dialog of the locale, shown as the editor shows it and left with Escape.
    void dialogs() {
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(PINDRA3_PRODUCT_SKIN_DIR) / "Locale" / "en" / "dialogs")) {
            const std::string name = entry.path().stem().string();
            SCOPED_TRACE(name);
            bool answered = false;
            QV_Dialog::showDialog(harness.viewMan(), name,
                                  [&answered](const std::string&, const std::map<std::string, std::string>&) {
                                      answered = true;
                                  },
                                  {{"NameText", "Bass"}, {"TitleText", "Folder"}, {"ReportText", "report"}});
            ASSERT_NE(QV_Dialog::openDialog(harness.viewMan()), nullptr) << "not shown";
            harness.display();
            EXPECT_EQ(harness.run("key Escape\ntick 1\n"), "");
            if (QV_Dialog::openDialog(harness.viewMan())) QV_Dialog::closeDialog(harness.viewMan());
        }
    }
};

TEST(ProductEditorMenuTexts, EveryMenuOverlayAndDialogFindsItsTextsInBothThemes) {
    std::map<std::string, int> problems;
    std::set<std::string> controlsWithMenus;
    std::set<std::string> identifiers;
    for (const char* theme : {"Dark", "Light"}) {
        SCOPED_TRACE(theme);
        OpenedEditor opened = openProductEditor(productOptions(theme));
        ASSERT_TRUE(opened.harness) << opened.error;
        EditorHarness::Harness& harness = *opened.harness;
        for (const std::string& line : problemLinesOf(opened.output)) ++problems[line];
        harness.clearLog();

        MenuWalk walk{harness, {}, {}};
        walk.collectMenuTexts();
        walk.pages();
        // The browser as the editor finds its library (an empty folder), then over a library with a preset.
        walk.overlay("BrowseButton", "PresetBrowserOVL");
        TestPresetLibrary library({"Bass Drive"});
        ASSERT_TRUE(library.attach(harness));
        walk.overlay("BrowseButton", "PresetBrowserOVL");
        walk.overlay("MidiLearnButton", "MidiLearnPane");
        walk.overlay("PreferencesButton", "PreferencesOVL");
        walk.dialogs();
        library.detach();
        controlsWithMenus.insert(walk.controlsWithMenus.begin(), walk.controlsWithMenus.end());
        Platform::AppKit::headlessMenuChooser().setShownObserver({});
        for (const std::string& text : walk.shown)
            if (looksLikeAnIdentifier(text)) identifiers.insert(text);
        for (const std::string& line : problemLinesOf(harness.log())) ++problems[line];
    }

    // The walk reached the menus it is about: without them it would pass by finding nothing.
    for (const char* name : {"HelpButton", "ThemeSizeSwitch", "PatchSaver", "OscSelect", "MsegSelect", "OscPlot",
                             "_PresetSelectorView", "MasterVolume", "PreferencesMenu", "_PresetManagerView"})
        EXPECT_TRUE(controlsWithMenus.count(name)) << name << " showed no menu";
    std::string listed;
    for (const auto& [line, count] : problems) listed += line + " (x" + std::to_string(count) + ")\n";
    EXPECT_EQ(listed, "");
    std::string names;
    for (const std::string& text : identifiers) names += "\"" + text + "\"\n";
    EXPECT_EQ(names, "") << "texts on screen that are the code's names, not words";
}

}  // namespace

}  // namespace MenuTextsTests
