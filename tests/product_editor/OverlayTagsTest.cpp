// The preset browser's tag filter and preset inspector in the product's editor, used as a user does over a test
// library whose presets carry tags in "Categories", "Features" and "Character", an author and a bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/PresetBrowser/QV_View_PresetInspector.h"
#include "QV_View/PresetBrowser/QV_View_PresetBrowser.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_View/PresetBrowser/QV_View_TagFilter.h"
#include "product_editor/ProductEditorRig.h"
#include "product_editor/ShownWords.h"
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

// Every text the labels below a control show.
Names labelTexts(QV_ViewControl* owner) {
    Names texts;
    visitControls(owner ? owner->getFirstChildControl() : nullptr, [&](QV_ViewControl& control) {
        if (auto* label = dynamic_cast<QV_View_Label*>(&control)) {
            if (*label->getText()) texts.push_back(label->getText());
            if (!label->textString.empty()) texts.push_back(label->textString);
        }
    });
    return texts;
}

// Where the browser's preset list draws the preset of that name.
std::optional<QV_Rect> presetRowOf(QV_View_PresetSelector& selector, const std::string& name) {
    const QV_Rect& b = selector.getBounds();
    for (float y = b.y + 4; y < b.y + b.h; y += 8)
        for (float x = b.x + 10; x < b.x + b.w; x += 20) {
            const vecT<float> point{x, y};
            if (PresetListItem* item = selector.itemAtPoint(&point); item && item->getName() == name)
                return QV_Rect{x, y, 0, 0};
        }
    return std::nullopt;
}

TEST(ProductEditorBrowserTags, TheInspectorFollowsTheMetaOfThePresetThatLoads) {
    OpenedEditor opened = openProductEditor(productOptions());
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    TestPresetLibrary library({"Bass Drive", "Glass Pad", "Pluck Lead"});
    FileFixtures::writeFile(library.file("Bass Drive"),
                            TestPresetLibrary::patchText("Bass Drive", "Ana Ruiz", "A reese under a slow filter"));
    FileFixtures::writeFile(library.file("Glass Pad"),
                            TestPresetLibrary::patchText("Glass Pad", "Ben Ode", "Bright glass over a soft pad"));
    ASSERT_TRUE(library.attach(harness));
    auto* inspector = dynamic_cast<QV_View_PresetInspector*>(controlNamed(harness, "PresetInspector"));
    ASSERT_NE(inspector, nullptr);
    QV_ViewControl* browse = controlNamed(harness, "BrowseButton");
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(harness.run(tagsClickAt(browse->getBounds())), "");
    auto* selector = dynamic_cast<QV_View_PresetSelector*>(controlNamed(harness, "_PresetSelectorView"));
    ASSERT_TRUE(selector && selector->isVisible(true));

    // Each preset in turn, and back: the column never keeps what the one before said.
    const struct {
        const char* preset;
        const char* author;  // as the column writes it
        const char* description;
    } loads[] = {
        {"Bass Drive", "by Ana Ruiz", "A reese under a slow filter"},
        {"Glass Pad", "by Ben Ode", "Bright glass over a soft pad"},
        {"Pluck Lead", "by [no Author]", nullptr},  // a patch without meta clears both
        {"Bass Drive", "by Ana Ruiz", "A reese under a slow filter"},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.preset);
        const std::optional<QV_Rect> row = presetRowOf(*selector, load.preset);
        ASSERT_TRUE(row) << "the browser lists the library's presets";
        // A pause first: a second click on the same row is not a double click.
        EXPECT_EQ(harness.run("tick 40\n" + tagsClickAt(*row)), "");
        ASSERT_EQ(library.list->getCurrentPresetName(), load.preset);
        ASSERT_NE(inspector->getAuthorLabel(), nullptr);
        EXPECT_STREQ(inspector->getAuthorLabel()->getText(), load.author);
        const Names texts = labelTexts(inspector);
        for (const auto& other : loads) {
            if (!other.description) continue;
            const bool shown = std::find(texts.begin(), texts.end(), other.description) != texts.end();
            EXPECT_EQ(shown, load.description && std::string(load.description) == other.description)
                << other.description;
        }
    }
    // A meta text that changes while the preset stays (the saver's dialog hands the engine the author it was
    // given) shows on the next tick.
    QV_View_Interface* engine = harness.host()->getViewInterface();
    QV_ParameterInfo* author = engine->findParameter("PCore", "MetaA");
    ASSERT_NE(author, nullptr);
    std::string renamed = "Cleo Park";
    engine->view_setParameter(author->ParamID, renamed.c_str());
    harness.tick(2);
    EXPECT_STREQ(inspector->getAuthorLabel()->getText(), "by Cleo Park");
    library.detach();
}

// The inspector names a preset's category in words, "Pad: Glass", while the library and the searches keep the key
// "Pad:Glass".
TEST(ProductEditorBrowserTags, TheInspectorNamesACategoryInWords) {
    BrowserWithTags browser;
    ASSERT_TRUE(browser.opened.harness) << browser.opened.error;
    FileFixtures::writeFile(browser.library.file("Glass Pad"),
                            "/*@Meta\nCategories:\n'Pad:Glass'\n*/\n" + TestPresetLibrary::patchText("Glass Pad"));
    EXPECT_EQ(browser.click("BrowseButton"), "");
    auto* selector = dynamic_cast<QV_View_PresetSelector*>(controlNamed(browser.harness(), "_PresetSelectorView"));
    ASSERT_TRUE(selector && selector->isVisible(true));
    const std::optional<QV_Rect> row = presetRowOf(*selector, "Glass Pad");
    ASSERT_TRUE(row);
    EXPECT_EQ(browser.harness().run(tagsClickAt(*row)), "");
    ASSERT_EQ(browser.library.list->getCurrentPresetName(), "Glass Pad");
    Names texts, identifiers;
    for (QV_StateButton::Control* button : tagButtons(controlNamed(browser.harness(), "PresetInspector"))) {
        texts.push_back(button->text);
        if (looksLikeAnIdentifier(button->text)) identifiers.push_back(button->text);
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Pad: Glass"), texts.end()) << ::testing::PrintToString(texts);
    EXPECT_EQ(identifiers, Names{});
    const QV_Tags::Description* tags = browser.library.list->getTagDescription();
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->getTagPath(kGlass, QV_Tags::Description::NameMode::SubGroupPath), "Pad:Glass");
}

}  // namespace
