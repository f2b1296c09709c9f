// The preset browser's tag filter and preset inspector in the product's editor, used as a user does over a test
// library whose presets carry tags in "Categories", "Features" and "Character", an author and a bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/PresetBrowser/QV_View_PresetInspector.h"
#include "QV_View/PresetBrowser/QV_View_PresetBrowser.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_View/PresetBrowser/QV_View_TagFilter.h"
#include "product_editor/ProductEditorRig.h"
#include "product_editor/TestPresetLibrary.h"

namespace {

using namespace ProductEditor;
using Names = std::vector<std::string>;

constexpr int64_t kReese = 20001, kGlass = 21000, kStrings = 21001, kMonoLead = 22000;
constexpr int64_t kMono = 40000, kPoly = 40001;
constexpr int64_t kBright = 10000, kDark = 10001, kWarm = 10002, kHard = 10005;

std::string tagsClickAt(const QV_Rect& r) {
    std::ostringstream script;
    const double x = std::floor(r.x + r.w / 2), y = std::floor(r.y + r.h / 2);
    script << "press " << x << " " << y << "\nrelease " << x << " " << y << "\ntick 3\n";
    return script.str();
}

// The editor over the library, its presets described, with the browser open.
struct BrowserWithTags {
    OpenedEditor opened;
    TestPresetLibrary library{{"Bass Drive", "Glass Pad", "Pluck Lead", "Warm Strings"}};

    BrowserWithTags() {
        opened = openProductEditor(productOptions());
        if (!opened.harness) return;
        library.nameVocabulary();
        if (!library.attach(*opened.harness)) {
            opened.harness.reset();
            return;
        }
        library.addSearchHistoryFolder();
        if (!library.describe("Bass Drive", {kReese, kMono, kDark}, "Ana Ruiz", "Factory") ||
            !library.describe("Glass Pad", {kGlass, kPoly, kBright}, "Ben Ode", "Factory") ||
            !library.describe("Pluck Lead", {kMonoLead, kMono, kHard}, "Ana Ruiz", "Leads") ||
            !library.describe("Warm Strings", {kStrings, kPoly, kWarm}, "Ben Ode", "Pads"))
            opened.harness.reset();
    }
    EditorHarness::Harness& harness() { return *opened.harness; }
    std::string click(const char* name) {
        QV_ViewControl* control = controlNamed(harness(), name);
        return control ? harness().run(tagsClickAt(control->getBounds())) : std::string("no ") + name;
    }
    // The presets the browser's list holds, in its order.
    Names listed() const {
        Names names;
        for (const PresetListItem& item : library.list->getItems())
            names.push_back(item.getName());
        return names;
    }
};

// The buttons a control built below itself, by their texts.
std::vector<QV_StateButton::Control*> tagButtons(QV_ViewControl* owner) {
    std::vector<QV_StateButton::Control*> found;
    visitControls(owner ? owner->getFirstChildControl() : nullptr, [&](QV_ViewControl& control) {
        if (auto* button = dynamic_cast<QV_StateButton::Control*>(&control)) found.push_back(button);
    });
    return found;
}

QV_StateButton::Control* buttonOf(QV_ViewControl* owner, const std::string& text) {
    for (QV_StateButton::Control* button : tagButtons(owner))
        if (button->text == text) return button;
    return nullptr;
}

TEST(ProductEditorBrowserTags, BothViewsArePlacedInTheBrowsersColumns) {
    BrowserWithTags browser;
    ASSERT_TRUE(browser.opened.harness) << browser.opened.error;
    auto* filter = dynamic_cast<QV_View_TagFilter*>(controlNamed(browser.harness(), "_TagFilterView"));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->parent, controlNamed(browser.harness(), "_TagFilterFrameStack"));
    auto* inspector = dynamic_cast<QV_View_PresetInspector*>(controlNamed(browser.harness(), "PresetInspector"));
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->parent, controlNamed(browser.harness(), "_PresetInspectorStack"));
    // The filter shows the library's vocabulary.
    Names texts;
    for (QV_StateButton::Control* button : tagButtons(filter)) texts.push_back(button->text);
    for (const char* text : {"Bass", "Pad", "Lead", "Mono", "Poly", "Bright", "Warm"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
}

TEST(ProductEditorBrowserTags, AClickOnATagInTheFilterNarrowsThePresetList) {
    BrowserWithTags browser;
    ASSERT_TRUE(browser.opened.harness) << browser.opened.error;
    EXPECT_EQ(browser.click("BrowseButton"), "");
    EXPECT_EQ(browser.click("_SearchButton"), "");
    QV_ViewControl* filter = controlNamed(browser.harness(), "_TagFilterView");
    ASSERT_TRUE(filter && filter->isVisible(true)) << "the filter shows in search mode";
    const struct {
        const char* tag;
        Names listed;
    } clicks[] = {
        {"Mono", {"Bass Drive", "Pluck Lead"}},
        {"Poly", {"Glass Pad", "Warm Strings"}},  // the partner of "Mono" takes its place
        {"Warm", {"Warm Strings"}},
        {"Warm", {"Glass Pad", "Warm Strings"}},  // a second click takes it back
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.tag);
        QV_StateButton::Control* button = buttonOf(filter, c.tag);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible(true));
        // A pause first: a second click on the same tag is not a double click.
        EXPECT_EQ(browser.harness().run("tick 40\n" + tagsClickAt(button->getBounds())), "");
        Names listed = browser.listed();
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.listed);
    }
}

}  // namespace
