#pragma once
// The walk of the menu texts' tests: every text the product's editor looks up while a user goes through it, in one
// theme, is in its locale: each page and each overlay, every control clicked and right-clicked (the menus they open
// answered by the headless chooser, which dismisses them), the menus that need a modifier or a place (the help menu
// with Shift, the curve strips above their line and on a curve, the folder tree's rows, the preferences' value
// cells) and every dialog the editor shows. The log then holds no "not in string table" and no skin error. The drawn
// texts have their own test; menus, dialogs and texts looked up while painting a state (an empty folder) come only
// this way. The texts the code hands to the locale as literals (keys it looks up, the browser's states, alert texts
// and buttons) are collected from the sources and looked up as well: a question that only a file in the way brings
// up is no walk's. What the walk shows (every menu's entries, every page and overlay as painted) is words: no
// identifier of the code, and no two entries of one menu on one text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/AppKit/PopupMenu.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Dialogs/QV_Dialog.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PreferencesMenu.h"
#include "QV_View/SplineEditor/Selector/QV_View_UnoSplineSelect.h"
#include "product_editor/ProductEditorRig.h"
#include "product_editor/ShownWords.h"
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

// --- Texts the code hands to the locale as literals.

// A C++ string literal's text: its escapes undone.
std::string unescaped(const std::string& literal) {
    std::string text;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] != '\\' || i + 1 == literal.size()) {
            text += literal[i];
            continue;
        }
        const char next = literal[++i];
        text += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return text;
}

const char* const kLiteral = R"lit("((?:[^"\\\n]|\\.)*)")lit";

std::vector<std::string> literalsIn(const std::string& text) {
    std::vector<std::string> found;
    static const std::regex literal(kLiteral);
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
        found.push_back(unescaped((*it)[1]));
    return found;
}

// The arguments of the call whose opening parenthesis ends at `from`: up to the matching one.
std::string argumentsFrom(const std::string& source, size_t from) {
    int depth = 1;
    bool quoted = false;
    size_t i = from;
    for (; i < source.size() && depth > 0; ++i) {
        const char c = source[i];
        if (quoted) {
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        }
    }
    return source.substr(from, i - from);
}

// Each way the code hands the locale a text, with the literals it handed it that way.
using LiteralTexts = std::map<std::string, std::set<std::string>>;

bool partOfAName(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Each place the name stands on its own in the source, with the text after it (a few lines): the patterns look
// only there, which keeps the scan of the whole tree quick.
template <typename Visit>
void afterEachName(const std::string& source, const std::string& name, Visit visit) {
    for (size_t at = source.find(name); at != std::string::npos; at = source.find(name, at + 1)) {
        const size_t after = at + name.size();
        if ((at > 0 && partOfAName(source[at - 1])) || (after < source.size() && partOfAName(source[after]))) continue;
        visit(after, source.substr(after, 600));
    }
}

bool startsWith(const std::string& text, const std::regex& pattern, std::smatch& match) {
    return std::regex_search(text, match, pattern, std::regex_constants::match_continuous);
}

// The patterns are made once: making them is what a scan of the whole tree would spend its time on.
void collectLiterals(const std::string& source, LiteralTexts& texts) {
    static const std::string literal = kLiteral;
    std::smatch match;
    // Looked up by key, directly or through a helper that is handed the editor first.
    static const std::regex lookUp(R"re(\s*\(\s*)re" + literal);
    for (const char* name : {"getLocaleString", "getLocaleStringView", "localize", "translated"})
        afterEachName(source, name, [&](size_t, const std::string& after) {
            if (startsWith(after, lookUp, match)) texts["look-up"].insert(unescaped(match[1]));
        });
    static const std::regex lookUpWithEditor(R"re(\s*\([^,()"]*,\s*)re" + literal);
    for (const char* name : {"localeText", "localizedWithFileName"})
        afterEachName(source, name, [&](size_t, const std::string& after) {
            if (startsWith(after, lookUpWithEditor, match)) texts["look-up with an editor"].insert(unescaped(match[1]));
        });
    // The states a view looks up before it draws them.
    static const std::regex state(R"re(\s*=\s*)re" + literal);
    afterEachName(source, "state", [&](size_t, const std::string& after) {
        if (startsWith(after, state, match)) texts["state"].insert(unescaped(match[1]));
    });
    // The buttons of the alert kinds.
    static const std::regex kind(R"re(kButtons\w+:\s*return \{\{([^{}]*)\})re");
    afterEachName(source, "QV_Alerts", [&](size_t, const std::string& after) {
        const std::string member = after.rfind("::", 0) == 0 ? after.substr(2) : std::string();
        if (startsWith(member, kind, match))
            for (const std::string& text : literalsIn(match[1])) texts["alert kind"].insert(text);
    });
    // Lists of buttons made before the question that shows them.
    static const std::regex list(R"re(\s*\{|\s*=[^=]|\.(?:insert|push_back|emplace_back)\s*\()re");
    afterEachName(source, "buttons", [&](size_t, const std::string& after) {
        if (startsWith(after, list, match))
            for (const std::string& text : literalsIn(after.substr(0, after.find(';'))))
                texts["button list"].insert(text);
    });
    // Alerts: texts flagged for translation, and the buttons given in the call.
    static const std::regex opening(R"re(\s*\()re");
    static const std::regex flagged(R"re(\{\s*)re" + literal + R"re(\s*,\s*(?:true|1)\s*\})re");
    static const std::regex group(R"re(\{([^{}]*)\})re");
    static const std::regex onlyLiterals(R"re(\s*)re" + literal + R"re(\s*(?:,\s*)re" + literal + R"re(\s*)*)re");
    for (const std::string call : {"showAlert", "showAlertWithButtons", "QV_showQuestion", "askOnGuiThread"})
        afterEachName(source, call, [&](size_t at, const std::string& after) {
            if (!startsWith(after, opening, match)) return;
            const std::string arguments = argumentsFrom(source, at + size_t(match.length()));
            const std::sregex_iterator end;
            if (call == "showAlert" || call == "showAlertWithButtons")
                for (std::sregex_iterator f(arguments.begin(), arguments.end(), flagged); f != end; ++f)
                    texts["flagged alert text"].insert(unescaped((*f)[1]));
            if (call == "showAlert") return;
            std::string last;
            for (std::sregex_iterator g(arguments.begin(), arguments.end(), group); g != end; ++g) last = (*g)[1];
            if (std::regex_match(last, onlyLiterals))
                for (const std::string& text : literalsIn(last)) texts["alert buttons"].insert(text);
        });
}

// Every literal of the sources below the editor's product that reaches the locale.
LiteralTexts literalTextsOfTheSources() {
    LiteralTexts texts;
    const fs::path sources = fs::path(PINDRA3_PRODUCT_SKIN_DIR).parent_path();
    for (const char* tree : {"QV_View", "QV_Files", "VoxarumFrame", "ObjectLibrary", "Projects"})
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources / tree)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            std::ifstream file(entry.path());
            const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            collectLiterals(source, texts);
        }
    return texts;
}

struct MenuWalk {
    EditorHarness::Harness& harness;
    std::set<std::string> controlsWithMenus;
    // Every text shown on the way: the entries of the menus and the texts of the pages and overlays as painted.
    std::set<std::string> shown;

    // Pairs of entries of one menu that point at one text: entries made from one reused buffer all show what it
    // held last, and the menu reads them only once it is shown.
    std::set<std::string> sharedTexts;

    void collectMenuTexts() {
        Platform::AppKit::headlessMenuChooser().setShownObserver([this](const Platform::AppKit::PopupMenu& menu) {
            QV_MenuTable& table = harness.host()->getMenuTable();
            for (const auto& items : menu.menus) {
                std::map<const char*, std::string> entryOf;
                for (const Platform::AppKit::MenuItem& item : items) {
                    if (item.separator) continue;
                    if (!item.hidden) shown.insert(item.title);
                    const QV_MenuItemRecord* record = table.getRecord(item.tag);
                    if (!record || !record->text) continue;
                    const auto [first, added] = entryOf.emplace(record->text, item.title);
                    if (!added) sharedTexts.insert("\"" + first->second + "\" and \"" + item.title + "\"");
                }
            }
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
        QV_Linux_ViewMan* host = harness.host();
        host->cancelTextInput();
        if (QV_Dialog::openDialog(host)) QV_Dialog::closeDialog(host);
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
            QV_Dialog::showDialog(harness.host(), name,
                                  [&answered](const std::string&, const std::map<std::string, std::string>&) {
                                      answered = true;
                                  },
                                  {{"NameText", "Bass"}, {"TitleText", "Folder"}, {"ReportText", "report"}});
            ASSERT_NE(QV_Dialog::openDialog(harness.host()), nullptr) << "not shown";
            harness.display();
            EXPECT_EQ(harness.run("key Escape\ntick 1\n"), "");
            if (QV_Dialog::openDialog(harness.host())) QV_Dialog::closeDialog(harness.host());
        }
    }
};

// The walk of one theme; every finding fails the test.
inline void walkTheme(const char* theme) {
    std::map<std::string, int> problems;
    const LiteralTexts literals = literalTextsOfTheSources();
    OpenedEditor opened = openProductEditor(productOptions(theme));
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    for (const std::string& line : problemLinesOf(opened.output)) ++problems[line];
    harness.clearLog();

    MenuWalk walk{harness, {}, {}, {}};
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
    // And every text that only a state, a question or a failure shows, which no walk can count on reaching.
    for (const auto& [form, texts] : literals)
        for (const std::string& text : texts) harness.host()->getLocaleString(text);
    Platform::AppKit::headlessMenuChooser().setShownObserver({});
    for (const std::string& line : problemLinesOf(harness.log())) ++problems[line];

    // The walk reached the menus it is about: without them it would pass by finding nothing.
    for (const char* name : {"HelpButton", "ThemeSizeSwitch", "PatchSaver", "OscSelect", "MsegSelect", "OscPlot",
                             "_PresetSelectorView", "MasterVolume", "PreferencesMenu", "_PresetManagerView"})
        EXPECT_TRUE(walk.controlsWithMenus.count(name)) << name << " showed no menu";
    std::string listed;
    for (const auto& [line, count] : problems) listed += line + " (x" + std::to_string(count) + ")\n";
    EXPECT_EQ(listed, "");
    std::string names;
    for (const std::string& text : walk.shown)
        if (looksLikeAnIdentifier(text)) names += "\"" + text + "\"\n";
    EXPECT_EQ(names, "") << "texts on screen that are the code's names, not words";
    std::string shared;
    for (const std::string& pair : walk.sharedTexts) shared += pair + "\n";
    EXPECT_EQ(shared, "") << "entries of one menu that point at one text";
}

}  // namespace

}  // namespace MenuTextsTests
