/*
 * Checks how a preset list keeps in step with its library: when a refresh passes a change on, when
 * the library counts as idle, and what is selected after the search lists changed. The list talks
 * to a fake library whose lock, scan and change answers the test sets, and whose log shows what
 * the list asked for. For the searches, small folder classes mirror a search list as a tree. That
 * tree is built anew on each change, so a selected folder has to be found again by its search, not
 * by its pointer.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
using namespace PresetListFixtures;

namespace {

// A library whose scan and change counter the test sets, recording the upkeep it is asked for.
class RefreshTestLibrary : public FakeDatabase {
public:
    bool acquireLock() override { return ownsLock; }
    bool startScan(bool profile, bool slow, int keep) override {
        // The three arguments become digits, so startScan(false, true, 0) reads "startScan 010".
        calls.push_back("startScan " + std::to_string(profile) + std::to_string(slow) + std::to_string(keep));
        return true;
    }
    bool startScanIfDone(bool, bool) override {
        calls.push_back("startScanIfDone");
        return startsPendingScan;
    }
    bool isScanIdle() override { return scanIdle; }
    bool getChangeCounter() override { return changed; }
    void reloadSearchLists() override { calls.push_back("reloadSearchLists"); }

    // The defaults describe an owner of the lock with no scan running or pending and a change to
    // report, the case in which a refresh goes through.
    bool ownsLock = true;
    bool startsPendingScan = false;
    bool scanIdle = true;
    bool changed = true;
};

struct RefreshFixture : ::testing::Test {
    // Declared before the list, which is given its address: members are destroyed in reverse
    // order, so the host outlives the list.
    ListViewMan host;
    ModulePresetList list{&host, "Pindra3", "Presets", "main", 0};
    PresetFolder* root = list.createRootFolder();
    std::shared_ptr<RefreshTestLibrary> db = std::make_shared<RefreshTestLibrary>();
};

// A stored search list without a table behind it.
class TestSearchList : public QV_Presets::SearchList {
public:
    TestSearchList() : SearchList(nullptr) {}
    using SearchList::items;
    const std::string& getTitle() const override { return title; }
    int addFolderMenuItems(QV_Menu::Menu*, vecT<float>*, unsigned) override { return 0; }
    const std::vector<std::string>& getFolderCommands() const override { return commands; }
    bool removeDuplicatesOf(int64_t) override { return false; }
    void sortItems() override {}
    // The getters return references and need a member string to refer to; title serves for the
    // table name and the order clause too.
    const std::string& getTableName() const override { return title; }
    const std::string& getOrderClause() const override { return title; }
    void enforceLimit() override {}
    void removeEmptySearchesExcept(int64_t) override {}

    static std::shared_ptr<QV_Presets::SearchItem> item(int64_t id, const std::string& name, const std::string& words) {
        auto made = std::make_shared<QV_Presets::SearchItem>();
        made->ID = id;
        made->name = name;
        made->searchString = words;
        return made;
    }

private:
    std::string title = "Search History";
    std::vector<std::string> commands;
};

class TestSearchItemFolder : public PresetFolder {
public:
    // Shares ownership of the item, so the folder can still tell its search after the list dropped
    // it. item_ must not be null, as the folder's name is read from it.
    explicit TestSearchItemFolder(std::shared_ptr<QV_Presets::SearchItem> item_) : PresetFolder(item_->name), item(item_) {}
    const QV_Presets::SearchItem* getSearchItem() const override { return item.get(); }
    std::string getTypeName() const override { return "SearchItem"; }

private:
    std::shared_ptr<QV_Presets::SearchItem> item;
};

// Rebuilds its children from its list when the lists change, as the browser's search folders do.
class TestSearchListFolder : public PresetFolder {
public:
    TestSearchListFolder() : PresetFolder("Search History") {}
    QV_Presets::SearchList* getSearchList() const override { return &searches; }
    // No child folder survives this call, not even one whose search is unchanged. A pointer to a
    // child taken before must not be used afterwards.
    void handleSearchListChanged() override {
        while (!children.empty()) removeChild(children.back().get());
        for (const auto& item : searches.items) addChild(std::make_unique<TestSearchItemFolder>(item));
    }
    std::string getTypeName() const override { return "Searches"; }

    // Mutable because getSearchList() is const, yet returns a pointer through which the list can
    // be changed.
    mutable TestSearchList searches;
};

}  // namespace

TEST_F(RefreshFixture, RefreshFollowsOnlyChangesTheOwnerIsNotScanningFor) {
    struct Case {
        const char* what;
        bool ownsLock, startsPendingScan, scanIdle, changed;
        bool refreshes;
    };
    // For the owner of the lock, a scan begun again or still running holds the refresh back;
    // otherwise the change counter decides. In the last row both scan flags speak against a
    // refresh and it still happens, so they count only together with the lock.
    const Case cases[] = {
        {"the owner repeats a stopped scan", true, true, true, true, false},
        {"the owner is scanning", true, false, false, true, false},
        {"nothing changed", true, false, true, false, false},
        {"the owner sees a change", true, false, true, true, true},
        {"another instance scans; its change counts", false, true, false, true, true},
    };
    list.setDatabase(db);
    for (const Case& c : cases) {
        db->ownsLock = c.ownsLock;
        db->startsPendingScan = c.startsPendingScan;
        db->scanIdle = c.scanIdle;
        db->changed = c.changed;
        // setDatabase() and the rows before may have left entries, and the comparison below is for
        // this refresh alone.
        db->calls.clear();
        list.refreshFromDatabase();
        // Whether the list asked about a pending scan is not the point here, and the entry would
        // upset the comparison.
        std::erase(db->calls, "startScanIfDone");
        const std::vector<std::string> expected =
            c.refreshes ? std::vector<std::string>{"foldersChanged", "listChanged", "databaseChanged", "reloadSearchLists"}
                        : std::vector<std::string>{};
        // Comparing whole vectors checks the order as well: folders are announced first and the
        // search lists reloaded last.
        EXPECT_EQ(db->calls, expected) << c.what;
    }
}

TEST_F(RefreshFixture, UpdatingTheFolderListStartsAScanAndIdleMeansReadyAndNotScanning) {
    // The preference has to arrive as the middle digit of "startScan 010".
    list.getBrowserPreferences()[BrowserPreferences::kSlowPresetScan].set(true);
    list.setDatabase(db);
    list.updateFolderList();
    EXPECT_NE(std::find(db->calls.begin(), db->calls.end(), "startScan 010"), db->calls.end());
    EXPECT_EQ(list.getCountUpdateState(), 1);

    struct Case {
        int state;
        bool scanIdle;
        bool idle;
    };
    // The second and third rows each break just one condition, so the list has to check both the
    // state and the scan.
    for (const Case c : {Case{6, true, true}, Case{6, false, false}, Case{4, true, false}}) {
        db->state = c.state;
        db->scanIdle = c.scanIdle;
        EXPECT_EQ(list.isDatabaseIdle(), c.idle) << c.state << c.scanIdle;
    }
}

TEST_F(RefreshFixture, ASelectedSearchIsFoundAgainByItsItemOrItsNewerEqual) {
    TempFolder tmp;
    // Local stays in the tree through all rows and is where the list ends up once the selected
    // search is gone.
    PresetFolder* local = root->addChild(std::make_unique<PresetFSFolder>("Local", tmp.path()));
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<QV_Presets::SearchItem>> after;
        const char* selected;
    };
    // Searches are equal when their words are: "second" has another id and name than "first" but
    // the same "pad", so it takes over, while "bass" does not. In the first row "bass" is listed
    // ahead, so simply taking the first child would fail.
    const std::vector<Case> cases = {
        {"still listed", {TestSearchList::item(3, "bass", "bass"), TestSearchList::item(1, "first", "pad")},
         "first"},
        {"replaced by an equal search", {TestSearchList::item(2, "second", "pad")}, "second"},
        {"gone", {TestSearchList::item(3, "bass", "bass")}, "Local"},
    };
    for (const Case& c : cases) {
        auto* searches = root->addChild(std::make_unique<TestSearchListFolder>());
        searches->searches.items = {TestSearchList::item(1, "first", "pad")};
        searches->handleSearchListChanged();
        list.setSelectedFolder(searches->getChildren().front().get(), false);
        // The list changes first (a newer equal search replaces the older one), then the lists are told.
        searches->searches.items = c.after;
        // Only this call rebuilds the child folders; changing items alone leaves the old ones in
        // place.
        list.handleSearchListChanged(nullptr);
        ASSERT_NE(list.getSelectedFolder(), nullptr) << c.what;
        EXPECT_EQ(list.getSelectedFolder()->getName(), c.selected) << c.what;
        if (std::string(c.selected) != "Local") {
            // The name alone could belong to a folder elsewhere, so the parent shows that the
            // selection lies in this row's tree.
            EXPECT_EQ(list.getSelectedFolder()->getParent(), searches) << c.what;
        }
        // Moves the selection away before the search folder goes, so the list keeps no pointer
        // into a removed branch.
        list.setSelectedFolder(local, false);
        root->removeChild(searches);
    }
}
