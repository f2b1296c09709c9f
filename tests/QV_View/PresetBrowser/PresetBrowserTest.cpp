/*
 * Drives a preset browser over a real preset library and checks its columns, its child controls
 * and its searches. The rig builds the browser with hand-named children, lets it look them up
 * through the view-initialized message, then feeds it library messages, clicks and finished text
 * input. Results are read from the children, the patch list and the library, which browser and
 * tests share. Cases that start a search first hang the search history into the folder tree,
 * because a search is followed there as a selected folder.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Files/ComputedFolders/QV_PresetSearchFolders.h"
#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Controls/Text/QV_View_TextInput.h"
#include "QV_View/Layout/QV_LayoutContainers.h"
#include "QV_View/PresetBrowser/QV_View_PresetBrowser.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "tests/QV_View/PresetBrowser/PresetBrowserRig.h"

namespace PresetBrowserTests {

namespace {

using Weights = std::vector<int32_t>;

// Members are initialised in the order written, after the base has set up editor, list and
// library. The browser must stay first, because the stacks and controls below are attached to it.
struct BrowserRig : PresetBrowserRig::Rig {
    QV_View_PresetBrowser* browser = editor.make<QV_View_PresetBrowser>("PresetBrowser", {0, 0, 400, 205});
    QV_Layout::Stack* managerStack = stack("_PresetManagerStack");
    QV_Layout::Stack* selectorStack = stack("_PresetSelectorStack");
    QV_Layout::Stack* inspectorStack = stack("_PresetInspectorStack");
    QV_View_Label* pathLabel = editor.make<QV_View_Label>("Label", {0, 190, 200, 15}, browser);
    QV_View_Label* restoreLabel = editor.make<QV_View_Label>("Label", {200, 190, 200, 15}, browser);
    QV_View_TextInput* search = editor.make<QV_View_TextInput>("TextInput", {0, 0, 100, 14}, browser);
    QV_StateButton::Control* indicator = editor.make<QV_StateButton::Control>("StateButton", {300, 0, 100, 14}, browser);

    // The browser finds its parts by these names, so all are set before initialize(). A test that
    // adds a part later calls initialize() again.
    BrowserRig() {
        pathLabel->setName("_DisplayPathLabel");
        restoreLabel->setName("_RestoreLabel");
        search->setName("_SearchTextInput");
        indicator->setName("_DatabaseUpdateIndicator");
        initialize();
    }
    QV_Layout::Stack* stack(const char* name) {
        auto* made = new QV_Layout::Stack(&editor.host, {0, 0, 10, 10});
        made->setName(name);
        browser->addControl(made, QV_ViewControl::kAllLayers, false);
        return made;
    }
    void initialize() {
        browser->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    }
    // The list's switch is a toggle, so its state is compared first; toggling blindly would hide a
    // column already shown. updateColumns() makes the browser take over the new state at once.
    void showInfo(bool shown) {
        if (list->isPresetInspectorShown() != shown) list->togglePresetInspector();
        browser->updateColumns();
    }
    // The search history as a folder of the tree, as the patch list's world has it.
    void addSearchHistoryFolder() {
        auto* folder = static_cast<PresetSearchFolder*>(list->getRootFolder()->addChild(
            std::make_unique<PresetSearchFolder>(library->getSearchHistory(), PresetSearchFolder::kSearchHistory)));
        folder->rebuildChildren();
    }
    QV_Presets::SearchHistory& history() { return *library->getSearchHistory(); }
    // Imitates the end of text entry. The browser gets a pointer to a modifiable copy, and the
    // field's own text is left alone, so what search->text holds afterwards was put there by the
    // browser.
    void type(const std::string& text, bool cancelled = false) {
        std::string typed = text;
        browser->textInputFinished(search, &typed, cancelled);
    }
    Weights weights() const {
        Weights out;
        for (const auto& column : browser->getColumns()) out.push_back(column.weight);
        return out;
    }
};

}  // namespace

// Manager and information column weigh one cell each and the list takes the rest of the column
// count: 4 - 1 - 1 = 2 with the information shown, 4 - 1 = 3 without it.
TEST(PresetBrowser, ColumnWeightsFollowTheInformationColumn) {
    BrowserRig rig;
    rig.browser->setProperty("columns", 0, "4");
    rig.showInfo(true);
    EXPECT_EQ(rig.weights(), (Weights{1, 2, 1}));
    rig.showInfo(false);
    EXPECT_EQ(rig.weights(), (Weights{1, 3, 0}));
    rig.browser->draw(nullptr);
    EXPECT_FALSE(rig.inspectorStack->inLayout) << "the information stack leaves the layout";
    EXPECT_TRUE(rig.selectorStack->inLayout);
    // 400 wide in four cells: the list covers three of them.
    EXPECT_FLOAT_EQ(rig.managerStack->getBounds().w, 100.0f);
    EXPECT_FLOAT_EQ(rig.selectorStack->getBounds().x, 100.0f);
    EXPECT_FLOAT_EQ(rig.selectorStack->getBounds().w, 300.0f);
    EXPECT_FLOAT_EQ(rig.selectorStack->getBounds().h, 208.0f) << "205 px snap to 13 rows of 16";

    // One column would leave the list 1 - 1 - 1 = -1 cells, which is raised to 1.
    rig.browser->setProperty("columns", 0, "1");
    rig.showInfo(true);
    EXPECT_EQ(rig.weights(), (Weights{1, 1, 1})) << "the list keeps at least one cell";
}

TEST(PresetBrowser, SnappedAreaAndPathLevels) {
    const struct {
        float height, marginV, snapped;
    } areas[] = {{205, 0, 208}, {200, 0, 208}, {199, 0, 192}, {100, 4, 104}};
    for (const auto& c : areas)
        EXPECT_FLOAT_EQ(QV_View_PresetBrowser::snappedArea({0, 0, 10, c.height}, c.marginV).h, c.snapped) << c.height;
    using Levels = std::vector<std::string>;
    EXPECT_EQ(QV_View_PresetBrowser::pathLevels("/A/B"), (Levels{"/A/B", "/A", "/"}));
    EXPECT_EQ(QV_View_PresetBrowser::pathLevels("/"), (Levels{"/"}));
    EXPECT_EQ(QV_View_PresetBrowser::pathLevels(""), Levels{});
}

TEST(PresetBrowser, PathMenuChoosesALevelAsDisplayRoot) {
    BrowserRig rig;
    rig.list->setDisplayRootFolderByPath("/Local", true);
    ASSERT_EQ(rig.list->getDisplayRootPath(), "/Local");
    rig.browser->receiveMessage(nullptr, QV_Message_FoldersChanged, 0, nullptr);
    EXPECT_STREQ(rig.pathLabel->getText(), "/Local");
    // The host answers a menu with the entry named in pick, so it is set before the click. The
    // click at (10, 195) lands on pathLabel, which covers y 190 to 205.
    rig.editor.host.pick = "/";
    rig.browser->mouseDown({10, 195}, 2);
    EXPECT_EQ(rig.editor.host.texts(), (std::vector<std::string>{"Local", "/"}));
    EXPECT_EQ(rig.list->getDisplayRootPath(), "/");
}

// The rows run on one rig in this order, so the closing ready message also shows that the search
// field is enabled again after the scanning and rebuilding rows disabled it.
TEST(PresetBrowser, LibraryStateDrivesIndicatorAndSearchField) {
    BrowserRig rig;
    const struct {
        uint32_t message;
        int32_t argument;
        const char* text;
        int state;
        bool fieldEnabled;
    } cases[] = {
        {QV_Message_DatabaseScanning, 2, "wait", 1, false},
        {QV_Message_DatabaseScanning, 0, "scan", 1, false},
        {QV_Message_DatabaseScanning, 1, "scan", 1, false},
        {QV_Message_DatabaseRebuilding, 0, "refresh", 1, false},
        {QV_Message_DatabaseReady, 0, "ready", 0, true},
    };
    for (const auto& c : cases) {
        rig.browser->receiveMessage(nullptr, c.message, c.argument, nullptr);
        EXPECT_EQ(rig.indicator->text, c.text) << c.message << " " << c.argument;
        EXPECT_EQ(rig.indicator->currentState, c.state) << c.message;
        EXPECT_EQ(rig.search->isEnabled(), c.fieldEnabled) << c.message;
    }
    EXPECT_FLOAT_EQ(rig.browser->progressDelegate_getProgress(rig.indicator), rig.library->getScanProgress());
}

// The browser asks for the patch list on every tick; whatever the interface's lists become shows at once.
TEST(PresetBrowser, FollowsTheInterfacesPresetLists) {
    BrowserRig rig;
    // The same query has three outcomes below: the library's scan progress while the list has a
    // library, 0 without a list, and 1 for a list without a library.
    const auto progress = [&] { return rig.browser->progressDelegate_getProgress(rig.indicator); };
    EXPECT_FLOAT_EQ(progress(), rig.library->getScanProgress());
    rig.list->setDatabase(nullptr);
    rig.editor.engine.releaseAttachments();
    EXPECT_FLOAT_EQ(progress(), 0.0f) << "no list any more";
    auto replacement = std::make_unique<ModulePresetList>(&rig.editor.host, "Pindra3", "Presets", "main", 0);
    // The raw pointer is taken before the move, which leaves the unique_ptr empty.
    rig.list = replacement.get();
    rig.editor.engine.addPresetList(std::move(replacement));
    EXPECT_FLOAT_EQ(progress(), 1.0f) << "the new list, which has no library";
}

// Showing the browser records the preset current at that moment, and hiding it discards the
// record. Loading P01 while the browser is visible leaves the record at P00, so the restore
// message can go back to it.
TEST(PresetBrowser, RestorePointFollowsVisibility) {
    BrowserRig rig;
    rig.loadPreset(0);
    rig.browser->setVisible(false, QV_ViewControl::kAllLayers, false);
    EXPECT_FALSE(rig.list->hasLoadedPresetRecord()) << "hiding drops the restore point";
    rig.browser->setVisible(true, QV_ViewControl::kAllLayers, false);
    ASSERT_TRUE(rig.list->hasLoadedPresetRecord());
    EXPECT_STREQ(rig.restoreLabel->getText(), "P00");
    rig.loadPreset(1);
    ASSERT_EQ(rig.list->getCurrentPresetName(), "P01");
    rig.browser->receiveMessage(nullptr, QV_ControlMessage::kRestorePreset, 0, nullptr);
    EXPECT_EQ(rig.list->getCurrentPresetName(), "P00");
}

TEST(PresetBrowser, PartsAreFoundByNameClassAndPrefixAndDroppedWhenDeleted) {
    BrowserRig rig;
    // A label under a tag filter's name with a digit appended: the lookup has to reject it by
    // class. initialize() runs again because the rig's constructor has already done its lookup.
    auto* filter = rig.editor.make<QV_View_Label>("Label", {0, 0, 10, 10}, rig.browser);
    filter->setName("_TagFilterView2");
    rig.initialize();
    EXPECT_EQ(rig.browser->getTagFilter(), nullptr) << "a control of another class counts as missing";
    // A part deleted in edit mode leaves no dangling reference behind.
    QV_Tree::unlink(rig.indicator);
    delete rig.indicator;
    rig.browser->draw(nullptr);
    rig.browser->receiveMessage(nullptr, QV_Message_DatabaseReady, 0, nullptr);
    rig.browser->timer();
    EXPECT_TRUE(rig.search->isEnabled());
}

namespace {

// Answers the list's folder selection (message 117) with a leave-the-search message, as a view that reacts to it
// could.
class SearchLeaver : public QV_ViewControl {
public:
    using QV_ViewControl::QV_ViewControl;
    // The leave message is sent from inside the delivery of the selection, so the browser is
    // entered a second time before its start of a search has returned.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == QV_Message_SearchFolderSelected && browser)
            browser->receiveMessage(nullptr, QV_Message_SearchEnd, 0, nullptr);
        QV_ViewControl::receiveMessage(sender, type, argument, data);
    }
    // Set by the test once the browser exists; null switches the reaction off.
    QV_View_PresetBrowser* browser = nullptr;
};

}  // namespace

TEST(PresetBrowserSearch, TheSearchPathFollowsTheDisplayRoot) {
    BrowserRig rig;
    EXPECT_EQ(rig.browser->makeSearchPath(), std::nullopt) << "the root restricts nothing";
    rig.list->setDisplayRootFolderByPath("/Local", true);
    EXPECT_EQ(rig.browser->makeSearchPath(), std::optional<std::string>("/Local*"));
    rig.addSearchHistoryFolder();
    rig.type("pad");
    ASSERT_TRUE(rig.browser->getCurrentSearch());
    EXPECT_EQ(rig.browser->getCurrentSearch()->searchPath, "/Local*");
}

TEST(PresetBrowserSearch, EscapeInAnEmptyFieldStartsNoSearch) {
    BrowserRig rig;
    rig.addSearchHistoryFolder();
    rig.type("", true);
    EXPECT_FALSE(rig.browser->getCurrentSearch());
    EXPECT_TRUE(rig.history().getItems().empty());
    // 3000 one-byte characters exceed the limit, so the stored size equals the limit exactly.
    rig.type(std::string(3000, 'a'));
    ASSERT_TRUE(rig.browser->getCurrentSearch());
    EXPECT_EQ(rig.browser->getCurrentSearch()->userInput.size(), QV_View_PresetBrowser::kMaxSearchTextBytes)
        << "a long text is cut before it reaches the library";
}

// A search reached by selecting its folder is adopted and keeps its text. The first typing
// therefore makes a second item and selects its folder; later typing changes that item in place,
// so the history stays at two.
TEST(PresetBrowserSearch, TypingAfterChoosingASearchFolderMakesANewItemThenEditsIt) {
    BrowserRig rig;
    rig.addSearchHistoryFolder();
    auto chosen = QV_Presets::SavedSearches::addSearch(rig.history(), "pad", {}, {}, std::nullopt);
    ASSERT_TRUE(chosen);
    PresetFolder* folder = rig.list->getRootFolder()->findRecursive(
        [&](const PresetFolder* f) { return f->getSearchItem() == chosen.get(); });
    ASSERT_NE(folder, nullptr);
    rig.list->setSelectedFolder(folder, true);
    ASSERT_EQ(rig.browser->getCurrentSearch(), chosen) << "the selected search folder is adopted";
    EXPECT_TRUE(rig.browser->isSearchAdopted());

    rig.type("lead");
    const auto made = rig.browser->getCurrentSearch();
    ASSERT_TRUE(made);
    EXPECT_NE(made->ID, chosen->ID) << "an adopted search is not changed: typing makes a new one";
    EXPECT_EQ(chosen->userInput, "pad");
    EXPECT_EQ(rig.history().getItems().size(), 2u);
    EXPECT_EQ(rig.list->getSelectedFolder()->getSearchItem(), made.get());

    rig.type("bass");
    EXPECT_EQ(rig.browser->getCurrentSearch(), made) << "typing again edits that new item";
    EXPECT_EQ(made->userInput, "bass");
    EXPECT_EQ(rig.history().getItems().size(), 2u);
    EXPECT_EQ(rig.search->text, "bass");
}

TEST(PresetBrowserSearch, LeavingDuringAStartIsIgnoredAndLeavingPromotesTheSearch) {
    BrowserRig rig;
    rig.addSearchHistoryFolder();
    auto* leaver = new SearchLeaver(&rig.editor.host, {0, 0, 1, 1});
    rig.browser->addControl(leaver, QV_ViewControl::kAllLayers, false);
    leaver->browser = rig.browser;
    // Starting the search selects its folder, the leaver hears that and sends the leave message
    // back before the start is complete. Were it obeyed, no search would be left when this call
    // returns.
    rig.browser->receiveMessage(nullptr, QV_ControlMessage::kShowSearch, 0, nullptr);
    EXPECT_TRUE(rig.browser->isSearchMode());
    const auto started = rig.browser->getCurrentSearch();
    ASSERT_TRUE(started) << "message 116 while the search starts leaves it in place";
    leaver->browser = nullptr;

    rig.type("lead");
    // A creation time 1000 seconds ahead puts the second search in front for certain; two made
    // within the same second could tie.
    const int64_t future = int64_t(std::time(nullptr)) + 1000;
    auto newer = QV_Presets::SavedSearches::addSearch(rig.history(), "bass", {}, {}, std::nullopt);
    newer->created = future;
    rig.history().updateItem(*newer);
    ASSERT_EQ(rig.history().getItems().front()->ID, newer->ID);

    // The search being left has to pass an item dated in the future, so its place cannot come from
    // the current time alone.
    rig.browser->receiveMessage(nullptr, QV_Message_SearchEnd, 0, nullptr);
    EXPECT_FALSE(rig.browser->getCurrentSearch());
    EXPECT_EQ(rig.history().getItems().front()->ID, started->ID) << "the search left stands first";
    EXPECT_EQ(rig.search->text, "");
}

TEST(PresetBrowserSearch, ATwoLevelTaggerSetsTheListsTaggerFlags) {
    BrowserRig rig;
    rig.browser->receiveMessage(nullptr, QV_ControlMessage::kTaggerVisibility, 1, nullptr);
    EXPECT_TRUE(rig.list->getBrowserPreferences().isTaggerVisible());
    rig.browser->receiveMessage(nullptr, QV_ControlMessage::kTaggerVisibility, 0, nullptr);
    EXPECT_FALSE(rig.list->getBrowserPreferences().isTaggerVisible());
}

}  // namespace PresetBrowserTests
