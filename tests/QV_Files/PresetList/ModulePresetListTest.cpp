/*
 * Checks how a preset list starts up, attaches to its surroundings, rebuilds its folder tree and
 * follows the browser preferences. Each test creates a ListViewMan first and builds the list, or a
 * single preference value, over its address, so the view manager outlives whatever points to it.
 * Preferences pass through its store in both directions: texts stored beforehand are what a new
 * list starts with, and the list's setters and toggles write texts back. Messages to the root
 * control are read from viewMan.root, and requests to the library from the call log of a
 * FakeDatabase.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
using namespace FileFixtures;
using namespace PresetListFixtures;

namespace {

// Answers success to every call and watches nothing, so a test can hand it to a list without
// involving the file system. The listeners container belongs to the base class; listenerCount only
// exposes its size, which tells whether a list has registered or withdrawn itself.
class CountingObserver : public QV_FilesystemObserver::Observer {
public:
    bool observe(const std::vector<fs::path>&) override { return true; }
    bool stop() override { return true; }
    bool refresh() override { return true; }
    size_t listenerCount() const { return listeners.size(); }
};

}  // namespace

TEST(ModulePresetList, IdentityOfAFreshList) {
    ListViewMan viewMan;
    viewMan.view.modules["LFO 1"] = {"LFO1", "LFO 1"};
    ModulePresetList patches(&viewMan, "Pindra3", "Presets", "main", 0);
    EXPECT_EQ(patches.getCurrentPresetName(), "...");
    EXPECT_EQ(patches.getCurrentPresetExtension(), "host");
    EXPECT_EQ(patches.getPresetTypeName(), "main");
    EXPECT_TRUE(patches.isRebuildPending());
    EXPECT_EQ(patches.getCountUpdateState(), 1);
    EXPECT_TRUE(viewMan.view.lookups.empty()) << "the patch list never asks for a module record";

    // One lookup is logged, under the module name "LFO 1" and not the short name "LFO1". The type
    // name comes out without its number: "LFO" here, and "Mix" from "Mix9" below, where no record
    // is found.
    ModulePresetList lfo(&viewMan, "Pindra3", "LFO 1", "LFO1", 2);
    EXPECT_EQ(viewMan.view.lookups, std::vector<std::string>{"LFO 1"});
    EXPECT_EQ(lfo.getPresetTypeName(), "LFO");
    ModulePresetList unknown(&viewMan, "Pindra3", "Mix 9", "Mix9", 2);
    EXPECT_EQ(unknown.getPresetTypeName(), "Mix") << "without a record the short name gives the type";
}

// The list lives in the inner block so that its destructor runs while the view manager, the
// library and the observer still exist. The test keeps its own shared_ptr to both fakes, so they
// can be read after the list is gone. A registration left behind in one of the three would be a
// dangling pointer to the list.
TEST(ModulePresetList, DetachesFromTimerLibraryAndObserver) {
    ListViewMan viewMan;
    auto db = std::make_shared<FakeDatabase>();
    auto observer = std::make_shared<CountingObserver>();
    {
        ModulePresetList list(&viewMan, "Pindra3", "Presets", "main", 0);
        EXPECT_TRUE(viewMan.hasTimerClient(&list));
        list.setDatabase(db);
        list.setFilesystemObserver(observer);
        EXPECT_EQ(db->delegates.size(), 1u);
        EXPECT_EQ(observer->listenerCount(), 1u);
        EXPECT_TRUE(list.timerTick());
        // The store holds exactly kCount entries while the list lives, so the list registers its
        // preferences without doubles.
        EXPECT_EQ(viewMan.store->getNumberOfPreferences(), BrowserPreferences::kCount);
    }
    // The text can still be read after the list is gone: the destructor withdraws the list's
    // listening, not the stored value.
    EXPECT_EQ(viewMan.getPreferenceValue("PresetBrowser", "ShowJunk", 0), std::string("NO"));
    EXPECT_TRUE(db->delegates.empty());
    EXPECT_EQ(observer->listenerCount(), 0u);
    // The preferences left the store: a change now reaches no list.
    viewMan.storePreference("PresetBrowser", "ShowJunk", "YES");
}

TEST(ModulePresetList, MessagesNeedARootControl) {
    ListViewMan viewMan;
    ModulePresetList list(&viewMan, "Pindra3", "Presets", "main", 0);
    list.createRootFolder();
    // Without an attached root control these three calls must neither fail nor queue anything.
    // Once it is attached, just the two messages of the second round arrive, so nothing was held
    // back from the first.
    viewMan.attached = false;
    list.toggleTagInspector();
    list.notifyListChanged();
    list.getCurrentFolderState(true);
    EXPECT_TRUE(viewMan.root.messages.empty());

    viewMan.attached = true;
    list.toggleTagInspector();
    list.notifyListChanged();
    ASSERT_EQ(viewMan.root.types(), (std::vector<uint32_t>{119, 127}));
    // Both messages carry an address, not a copy: 119 points at the list's own module name and 127
    // at the list itself. A receiver can use them only while the list lives, and getModuleName has
    // to return a reference to the same string each time.
    EXPECT_EQ(viewMan.root.messages[0].data, &list.getModuleName());
    EXPECT_EQ(viewMan.root.messages[1].data, &list);
}

TEST(ModulePresetList, RequestsGoThroughTheLibraryWhenThereIsOne) {
    ListViewMan viewMan;
    ModulePresetList list(&viewMan, "Pindra3", "Presets", "main", 0);
    list.requestPresetListUpdate();  // without a library the list tells itself; nothing to see, nothing breaks
    auto db = std::make_shared<FakeDatabase>();
    list.setDatabase(db);
    list.requestPresetListUpdate();
    list.requestDatabaseChanged();
    list.requestFoldersChanged();
    list.notifyInstallFinished();
    // The whole log is compared, so each of the four requests makes exactly one call, in this
    // order, and the request made before setDatabase is not replayed.
    EXPECT_EQ(db->calls, (std::vector<std::string>{"listChanged", "databaseChanged", "foldersChanged",
                                                    "installFinished"}));
    // Whether getDatabase hands out the library depends on the library's state and on the
    // argument: in state 2, 0 yields it and 1 yields null; in state 4 even 0 yields null. Callers
    // have to check the pointer although a library is set.
    db->state = 2;
    EXPECT_EQ(list.getDatabase(0), db.get());
    EXPECT_EQ(list.getDatabase(1), nullptr);
    db->state = 4;
    EXPECT_EQ(list.getDatabase(0), nullptr);
}

TEST(ModulePresetList, RebuildKeepsExpandedFoldersExpanded) {
    TempFolder tmp;
    const fs::path local = fs::path(tmp.path()) / "Local";
    for (const char* dir : {"Bass", "Bass/Deep", "Keys", "Pads"}) fs::create_directories(local / dir);
    ListViewMan viewMan;
    ModulePresetList list(&viewMan, "Pindra3", "LFO 1", "LFO1", 2);
    PresetFolder* root = list.createRootFolder();
    auto* domain = root->addChild(std::make_unique<PresetFSFolder>("Local", local.string(), false));
    PresetFolder* bass = domain->find("Bass", true);
    PresetFolder* deep = domain->find("Deep", true);
    ASSERT_TRUE(bass && deep);
    bass->setExpanded(true);
    deep->setExpanded(true);

    list.rebuildFolderTree();
    // The folders are looked up by name again instead of being read through bass and deep, because
    // a rebuild may replace the folder objects and leave the old pointers dangling.
    PresetFolder* newBass = domain->find("Bass", true);
    ASSERT_NE(newBass, nullptr);
    EXPECT_TRUE(newBass->isExpanded());
    EXPECT_TRUE(domain->find("Deep", true)->isExpanded());
    // Keys was never expanded and has to stay closed; a rebuild that simply opened everything
    // would pass the two checks above.
    EXPECT_FALSE(domain->find("Keys", true)->isExpanded());
}

TEST(ModulePresetList, RebuildFromTheLibraryDirectoryList) {
    TempFolder tmp;
    const fs::path local = fs::path(tmp.path()) / "Local";
    ListViewMan viewMan;
    ModulePresetList list(&viewMan, "Pindra3", "Presets", "main", 0);
    PresetFolder* root = list.createRootFolder();
    auto* domain = root->addChild(std::make_unique<PresetDBFolder>("Local", local.string()));
    auto db = std::make_shared<FakeDatabase>();
    // The tree comes from these entries, not from the disk, where not even Local exists yet. The
    // entries name b before A, but A is expected as the first child, so the rebuild sorts what the
    // library lists.
    db->cache = {{local, {{local / "b", {}}, {local / "A", {{local / "A" / "x'y", {}}}}}}};
    list.setDatabase(db);

    list.rebuildFolderTree();
    EXPECT_TRUE(fs::is_directory(local)) << "a missing domain directory is made";
    ASSERT_EQ(domain->getChildren().size(), 2u);
    EXPECT_EQ(domain->getChildren()[0]->getName(), "A");
    auto* leaf = dynamic_cast<PresetDBFolder*>(domain->find("x'y", true));
    ASSERT_NE(leaf, nullptr);
    // The library path starts at the domain folder's name, not at the temporary directory, and
    // each part adds a level: Local 1, A 2, x'y 3.
    EXPECT_EQ(leaf->getDBPath().string(), "/Local/A/x'y");
    // The quote is doubled because a single one would end the SQL text after the x and break any
    // query that uses the condition.
    EXPECT_EQ(leaf->getCondition(), "p.path = '/Local/A/x''y'");
    EXPECT_EQ(leaf->getLevel(), 3);

    // The cache still holds A and b at this point, so an empty domain can only come from the
    // scanned list. An empty scan is a valid result, not a reason to fall back on the cache.
    db->scanned = std::vector<QV_Presets::DirectoryEntry>{{local, {}}};
    list.rebuildFolderTree();
    EXPECT_TRUE(domain->getChildren().empty()) << "the last scan wins over the cache";
}

TEST(BrowserPreferences, StoredTextsAndDefaults) {
    ListViewMan viewMan;
    viewMan.storePreference("PresetBrowser", "ShowJunk", "yes");
    viewMan.storePreference("PresetBrowser", "ShowTagInspector", "NO");
    ModulePresetList list(&viewMan, "Pindra3", "Presets", "main", 0);
    EXPECT_FALSE(list.getShowJunk()) << "only the exact text YES is true";
    EXPECT_FALSE(list.isTagInspectorShown());
    EXPECT_TRUE(list.isPresetInspectorShown());
    EXPECT_FALSE(list.isProfilingPresetScan());

    const auto& all = BrowserPreferences::allDefinitions();
    const auto& menu = BrowserPreferences::menuDefinitions();
    // ASSERT ends the test here if the table has another size, because all[18] below could then
    // read past its end. The menu table lacks the three keys named in the loop: 20 - 3 = 17.
    ASSERT_EQ(all.size(), 20u);
    ASSERT_EQ(menu.size(), 17u);
    EXPECT_STREQ(all[18]->key, "Hide Duplicate Names Folder");
    EXPECT_STREQ(all[18]->defaultText, "YES");
    for (const auto* definition : menu) {
        for (const char* left : {"Always Save Into User Folder", "Generational Save", "Scan On Startup"})
            EXPECT_STRNE(definition->key, left);
    }
}

TEST(BrowserPreferences, CallsBackOnlyOnARealChange) {
    ListViewMan viewMan;
    std::vector<bool> calls;
    PreferencesSyncedValue<bool> value(&viewMan, BrowserPreferences::allDefinitions()[0],
                                       [&](bool v) { calls.push_back(v); });
    // Starting from false, "NO" and "yes" both read as false and change nothing; the first "YES"
    // turns the value true and calls back once; the second finds it true already. The callback
    // compares parsed values, not texts.
    viewMan.storePreference("PresetBrowser", "ShowJunk", "NO");
    viewMan.storePreference("PresetBrowser", "ShowJunk", "yes");
    EXPECT_TRUE(calls.empty());
    viewMan.storePreference("PresetBrowser", "ShowJunk", "YES");
    viewMan.storePreference("PresetBrowser", "ShowJunk", "YES");
    EXPECT_EQ(calls, std::vector<bool>{true});
    // The value is true by now, so a notification that ignored its key would turn it false with
    // this "NO".
    value.notifyPreferenceChanged("ShowEmptyFolders", "NO");
    EXPECT_TRUE(value.get()) << "another key is not this value's business";
}

TEST(BrowserPreferences, FolderExpansionLevel) {
    const struct {
        const char* stored;
        // Words and bare numbers are both understood: "two down" and "3" give 3, while "9" ends up
        // at 999, the same as "all levels". An unknown text gives -1, which differs from an unset
        // preference with its default of 1.
        int level;
    } cases[] = {{nullptr, 1}, {"none", 0}, {"two down", 3}, {"all levels", 999}, {"abc", -1}, {"3", 3}, {"9", 999}};
    for (const auto& c : cases) {
        ListViewMan viewMan;
        if (c.stored) viewMan.storePreference("PresetManager", "Folder Expansion Level", c.stored, 1);
        ModulePresetList list(&viewMan, "Pindra3", "Presets", "main", 0);
        EXPECT_EQ(list.getFolderExpansionLevel(), c.level) << (c.stored ? c.stored : "unset");
    }
    ListViewMan viewMan;
    ModulePresetList list(&viewMan, "Pindra3", "Presets", "main", 0);
    // Setting goes the other way and stores the words, not the digit: level 2 becomes "one down".
    list.setFolderExpansionLevel(2);
    EXPECT_EQ(viewMan.preference("PresetManager", "Folder Expansion Level", 1), "one down");
}

TEST(BrowserPreferences, ApplyingTheExpansionLevel) {
    const struct {
        const char* stored;
        // "one down" is level 2 and opens A and B, the first two levels below the root, but not C.
        // "abc" reads as -1 and opens none of them.
        std::vector<bool> expanded;  // A, A/B, A/B/C
    } cases[] = {{"one down", {true, true, false}}, {"abc", {false, false, false}}, {"all levels", {true, true, true}}};
    for (const auto& c : cases) {
        ListViewMan viewMan;
        viewMan.storePreference("PresetManager", "Folder Expansion Level", c.stored, 1);
        ModulePresetList list(&viewMan, "Pindra3", "Presets", "main", 0);
        PresetFolder* root = list.createRootFolder();
        auto* a = PresetFolderFixtures::add<IdFolder>(root, "A");
        auto* b = PresetFolderFixtures::add<IdFolder>(a, "B");
        auto* leaf = PresetFolderFixtures::add<IdFolder>(b, "C");
        // The root starts closed so that the check below means something: applying a level opens
        // the root in all three cases, even for -1.
        root->setExpanded(false);
        list.applyFolderExpansionLevel();
        EXPECT_TRUE(root->isExpanded());
        EXPECT_EQ((std::vector<bool>{a->isExpanded(), b->isExpanded(), leaf->isExpanded()}), c.expanded) << c.stored;
    }
}

TEST(BrowserPreferences, TagInspector) {
    ListViewMan viewMan;
    viewMan.storePreference("PresetBrowser", "ShowTagInspector", "NO");
    ModulePresetList list(&viewMan, "Pindra3", "Presets", "main", 0);
    auto db = std::make_shared<FakeDatabase>();
    list.setDatabase(db);
    EXPECT_FALSE(list.isTagInspectorShown());
    list.toggleTagInspector();
    EXPECT_TRUE(list.isTagInspectorShown());
    EXPECT_EQ(viewMan.preference("PresetBrowser", "ShowTagInspector"), "YES");
    // The preference was switched to YES just before, so the answer joins two conditions: the
    // stored wish and a library with more than one tag group.
    db->tagGroups = 1;
    EXPECT_FALSE(list.isTagInspectorShown()) << "a single tag group leaves nothing to inspect";
}

TEST(BrowserPreferences, TogglesAndHidingEmptyFolders) {
    ListViewMan viewMan;
    ModulePresetList list(&viewMan, "Pindra3", "Presets", "main", 0);
    PresetFolder* root = list.createRootFolder();
    PresetFolderFixtures::add<IdFolder>(root, "Local");
    auto db = std::make_shared<FakeDatabase>();
    list.setDatabase(db);
    // Setting up the list and its library may already have sent messages; only those of the call
    // under test should be compared.
    viewMan.root.messages.clear();

    list.hideEmptyFolders();
    EXPECT_EQ(viewMan.preference("PresetBrowser", "ShowEmptyFolders"), "NO");
    EXPECT_EQ(db->calls, (std::vector<std::string>{"listChanged", "databaseChanged", "foldersChanged"}));
    EXPECT_EQ(viewMan.root.types(), (std::vector<uint32_t>{117, 127}));

    viewMan.root.messages.clear();
    // Emptied so that front() below is the first call made by toggleShowJunk and not a leftover of
    // hideEmptyFolders.
    db->calls.clear();
    list.toggleShowJunk();
    EXPECT_TRUE(list.getShowJunk());
    EXPECT_EQ(viewMan.preference("PresetBrowser", "ShowJunk"), "YES");
    EXPECT_EQ(db->calls.front(), "databaseChanged") << "the junk filter changes what every folder counts";
    EXPECT_EQ(viewMan.root.types(), (std::vector<uint32_t>{127, 127}));

    list.togglePresetInspector();
    EXPECT_FALSE(list.isPresetInspectorShown());
    EXPECT_EQ(viewMan.preference("PresetBrowser", "ShowPresetInspector"), "NO");
}
