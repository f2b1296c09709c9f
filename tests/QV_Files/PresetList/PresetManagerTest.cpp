/*
 * Runs the preset manager against real folders and real SQLite files and checks which world it
 * builds for a list: folders, library, observer and first selection. WorldFixture makes an editor
 * for a maker, asks the manager for a list and then compares the folder tree, the files on disk,
 * the log and the alerts. Whatever a test wants the manager to come across, such as old files or a
 * folder in the way, has to be on disk before make is called, because the world is built in that
 * call. Editors in one process share libraries and observers, which is why the cases use different
 * makers.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Database/QV_PresetListLibrary.h"
#include "QV_Files/PresetList/QV_PresetManager.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Filesystem/QV_WaitingFileLock.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
using FileFixtures::writeFile;
using PresetListFixtures::ListViewMan;

namespace {

// Remembers the folders it is asked to watch; nothing is really watched.
class WorldTestObserver : public QV_FilesystemObserver::Observer {
public:
    // Adds to what was watched before, so a second request for the same observer would show up in
    // the list.
    bool observe(const std::vector<fs::path>& folders) override {
        watched.insert(watched.end(), folders.begin(), folders.end());
        return true;
    }
    using Observer::observe;
    bool stop() override { return true; }
    bool refresh() override { return true; }
    std::vector<fs::path> watched;
};

// Editors of products of their own makers, so that every case works in folders no other case uses (the
// standard folders of a test program live as long as the program). The lists go before the manager.
struct WorldFixture : ::testing::Test {
    // The factory is set before any list exists, so no real watch is started. The manager owns the
    // observers; observersMade only points at them and also tells how many were made.
    WorldFixture() {
        manager.setObserverFactory([this]() -> std::unique_ptr<QV_FilesystemObserver::Observer> {
            auto observer = std::make_unique<WorldTestObserver>();
            observersMade.push_back(observer.get());
            return observer;
        });
    }
    void TearDown() override { lists.clear(); }

    // Gives an editor whose process record names the maker, which decides the folders its lists
    // work in. The editors are held by pointer, so the reference stays good when the vector grows.
    // Without path 3, the scripts folder, no patch world can be built.
    ListViewMan& editor(const std::string& maker, bool withScripts = true) {
        auto& host = *editors.emplace_back(std::make_unique<ListViewMan>());
        QV_ProcessDescription record;
        std::strncpy(record.manufacturer, maker.c_str(), sizeof record.manufacturer - 1);
        std::strncpy(record.main, "Pindra3", sizeof record.main - 1);
        std::strncpy(record.sub, "Pindra3", sizeof record.sub - 1);
        host.setProcessDescription(&record);
        if (withScripts) host.setPath(3, scripts.file(maker));
        return host;
    }
    // The fixture owns the list, so the reference lasts until TearDown. The 77 is the name
    // capacity that a later test reads back.
    ModulePresetList& make(ListViewMan& host, const std::string& name, const std::string& shortName, int kind) {
        lists.push_back(manager.createModulePresetList(&host, name, shortName, kind, 77));
        return *lists.back();
    }
    // mode 2 gives the path without touching the disk.
    static fs::path folder(unsigned kind, int domain, const std::string& maker, int mode = 0) {
        return *QV_FilesystemSupport::findDirectory(kind, domain, maker, "Pindra3", "Pindra3", mode);
    }
    // Domain 0 is the user's folder and 1 the one shown as "Local". Like folder, this expects the
    // directory to be found, as the result is dereferenced at once.
    static fs::path moduleFolder(int domain, const std::string& maker, const std::string& type) {
        return *QV_FilesystemSupport::findModuleDirectory(domain, maker, "Pindra3", "Pindra3", type, 0);
    }
    // The preset database, the tags database and the old database share folder and stem and differ
    // only in the ending: ".presetsdb", ".tagsdb" and ".db".
    static fs::path databasePath(const std::string& maker, const char* ending) {
        return folder(14, 0, maker) / (std::string("Pindra3_Presets") + ending);
    }
    static std::vector<std::string> childNames(const PresetFolder* folder) {
        std::vector<std::string> names;
        for (const auto& child : folder->getChildren()) names.push_back(child->getName());
        return names;
    }
    // Null when the list has no library, so tests assert on it before they go on. Equal pointers
    // mean that two lists share one database.
    static QV_Presets::Database* library(const ModulePresetList& list) {
        return list.getLibrary() ? list.getLibrary()->asDatabase() : nullptr;
    }

    TempFolder scripts;
    std::vector<WorldTestObserver*> observersMade;
    std::vector<std::unique_ptr<ListViewMan>> editors;
    QV_PresetManagerImpl manager;
    // Declared last because members are destroyed in reverse order: the lists use the manager and
    // the editors.
    std::vector<std::unique_ptr<ModulePresetList>> lists;
};

}  // namespace

TEST(PresetManager, InstallsTheSqliteLogOnlyBeforeSqliteIsUsed) {
    LogCapture log;
    // SQLite takes a log function only while it is not initialised. The shutdown brings it back to
    // that point, whatever ran earlier in the program.
    ASSERT_EQ(sqlite3_shutdown(), SQLITE_OK);
    { QV_PresetManagerImpl first; }
    EXPECT_TRUE(log.contains("sqlite log installed.\n"));

    // Opening a database initialises SQLite, so the next manager comes too late and gets 21,
    // SQLITE_MISUSE.
    QV_Presets::Database opened(":memory:");
    log.clear();
    { QV_PresetManagerImpl late; }
    EXPECT_TRUE(log.contains("sqlite log install error: 21.\n"));
}

TEST_F(WorldFixture, OnlyTheExactNamePresetsBuildsThePatchWorld) {
    ModulePresetList& patch = make(editor("ChoiceMaker"), "Presets", "main", 0);
    ASSERT_NE(patch.getRootFolder(), nullptr);
    // The domain folders, then the folders the library computes (no "Tags": this vocabulary has no groups).
    EXPECT_EQ(childNames(patch.getRootFolder()),
              (std::vector<std::string>{"Local", "User", "Discover", "Search History", "Saved Searches", "Bank",
                                        "Favourites", "Junk", "Author", "Duplicate Names"}));
    const PresetFolder* local = patch.getRootFolder()->getChildren().front().get();
    // In the patch world Local is read from the database; the module list further down gets a
    // folder read from the disk instead.
    EXPECT_NE(dynamic_cast<const PresetDBFolder*>(local), nullptr);
    EXPECT_FALSE(const_cast<PresetFolder*>(local)->canDrag(0));
    ASSERT_NE(library(patch), nullptr);
    EXPECT_EQ(fs::path(library(patch)->getDatabaseFilePath()), databasePath("ChoiceMaker", ".presetsdb"));
    EXPECT_EQ(patch.getNameCapacity(), 77);
    EXPECT_EQ(patch.getProductName(), "Pindra3");
    EXPECT_TRUE(fs::is_directory(scripts.file("ChoiceMaker"))) << "the scripts folder is made when missing";

    // Differs from "Presets" in one letter's case and therefore gets the plain module world, with
    // Local alone and no library.
    ModulePresetList& module = make(editor("ChoiceMaker"), "presets", "pre", 2);
    ASSERT_NE(module.getRootFolder(), nullptr);
    EXPECT_EQ(childNames(module.getRootFolder()), std::vector<std::string>{"Local"});
    EXPECT_NE(dynamic_cast<const PresetFSFolder*>(module.getRootFolder()->getChildren().front().get()), nullptr);
    EXPECT_FALSE(module.hasDatabase());

    ModulePresetList& withoutScripts = make(editor("ChoiceMaker", false), "Presets", "main", 0);
    EXPECT_EQ(withoutScripts.getRootFolder(), nullptr) << "no scripts folder, no world";
    EXPECT_FALSE(withoutScripts.hasDatabase());
}

TEST_F(WorldFixture, ThePresetWorldBelongsToTheProductTheEngineNames) {
    // The engine's record, through the view interface, decides the folders; the editor's copy is not asked.
    ListViewMan& host = editor("EditorsMaker");
    QV_ProcessDescription engineRecord{};
    std::strncpy(engineRecord.manufacturer, "EnginesMaker", sizeof engineRecord.manufacturer - 1);
    std::strncpy(engineRecord.main, "Pindra3", sizeof engineRecord.main - 1);
    std::strncpy(engineRecord.sub, "Pindra3", sizeof engineRecord.sub - 1);
    // The engine and the editor name different makers, so the path of the database tells which of
    // the two was asked.
    host.view.pluginInfo = engineRecord;
    ModulePresetList& patch = make(host, "Presets", "main", 0);
    ASSERT_NE(library(patch), nullptr);
    EXPECT_EQ(fs::path(library(patch)->getDatabaseFilePath()), databasePath("EnginesMaker", ".presetsdb"));
    // A module list has no database to look at, so here the path of its Local folder gives the
    // answer.
    ModulePresetList& module = make(host, "Filter", "Flt", 2);
    ASSERT_NE(module.getRootFolder(), nullptr);
    auto* local = dynamic_cast<PresetFileFolder*>(module.getRootFolder()->getChildren().front().get());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->getFSPath(), moduleFolder(1, "EnginesMaker", "Filter"));
}

TEST_F(WorldFixture, EditorsShareTheLibraryByFileAndTheObserverByModuleType) {
    ModulePresetList& first = make(editor("ShareMaker"), "Presets", "main", 0);
    ModulePresetList& second = make(editor("ShareMaker"), "Presets", "main", 0);
    ASSERT_NE(library(first), nullptr);
    EXPECT_EQ(library(first), library(second));
    EXPECT_NE(first.getLibrary(), second.getLibrary()) << "each list has its own view of the shared library";

    make(editor("ShareMaker"), "Filter", "Flt", 2);
    ModulePresetList& elsewhere = make(editor("ElsewhereMaker"), "Filter", "Flt", 2);
    make(editor("ShareMaker"), "Tuning", "Tuning", 4);
    // Three module lists but two types, Filter and Tuning, so two observers. The Filter list of
    // the other maker takes the one that exists, and its folder does not join the watched ones.
    ASSERT_EQ(observersMade.size(), 2u) << "one per module type";
    EXPECT_EQ(observersMade[0]->watched, std::vector<fs::path>{moduleFolder(1, "ShareMaker", "Filter")})
        << "the second directory is not added";
    ASSERT_NE(elsewhere.getRootFolder(), nullptr);
    auto* local = dynamic_cast<PresetFileFolder*>(elsewhere.getRootFolder()->getChildren().front().get());
    // Sharing the observer does not mean sharing the folder: this list still shows its own maker's
    // directory.
    EXPECT_EQ(local->getFSPath(), moduleFolder(1, "ElsewhereMaker", "Filter"));
}

TEST_F(WorldFixture, AnOldDatabaseIsRenamedOnlyWhenTheNewNameIsFree) {
    struct Case {
        const char* maker;
        bool newExists;
    };
    for (const Case c : {Case{"RenameMaker", false}, Case{"KeepMaker", true}}) {
        const fs::path oldPath = databasePath(c.maker, ".db");
        const fs::path newPath = databasePath(c.maker, ".presetsdb");
        writeFile(oldPath, "");  // an empty file is an empty SQLite database
        if (c.newExists) writeFile(newPath, "");
        ModulePresetList& list = make(editor(c.maker), "Presets", "main", 0);
        // newExists is also the expected answer. With the new name free the old file moves and is
        // gone; with it taken both files stay, and the library opens the new one in either case.
        EXPECT_EQ(fs::exists(oldPath), c.newExists) << c.maker;
        EXPECT_TRUE(fs::exists(newPath)) << c.maker;
        ASSERT_NE(library(list), nullptr);
        EXPECT_EQ(fs::path(library(list)->getDatabaseFilePath()), newPath) << c.maker;
    }
}

TEST_F(WorldFixture, WithoutALocalFolderUserIsSelected) {
    // Mode 2 is needed here: if the lookup made the directory, the file on the next line could not
    // take its place.
    const fs::path local = folder(1, 1, "UserOnlyMaker", 2);
    writeFile(local, "in the way");
    LogCapture log;
    ModulePresetList& list = make(editor("UserOnlyMaker"), "Presets", "main", 0);
    EXPECT_TRUE(log.contains("QV_View_Interface::scanPresetFolders createDomainFolder failed"));
    ASSERT_NE(list.getRootFolder(), nullptr);
    EXPECT_EQ(childNames(list.getRootFolder()).front(), "User");
    ASSERT_NE(list.getSelectedFolder(), nullptr);
    EXPECT_EQ(list.getSelectedFolder()->getName(), "User");

    // Every later editor of the process does without it too, and is not told again.
    ModulePresetList& later = make(editor("UserOnlyMaker"), "Presets", "main", 0);
    // The log has been captured since before the first editor, so a count of 1 means that the
    // second one added nothing.
    EXPECT_EQ(log.count("createDomainFolder failed"), 1u);
    ASSERT_NE(later.getRootFolder(), nullptr);
    EXPECT_EQ(childNames(later.getRootFolder()).front(), "User");
}

TEST_F(WorldFixture, TheTagsDatabaseIsBuiltBesideThePresetDatabaseNotInTheScripts) {
    // The scripts are installed read-only for the whole machine: what is built from them is the user's.
    ModulePresetList& list = make(editor("TagsMaker"), "Presets", "main", 0);
    ASSERT_NE(library(list), nullptr);
    // The tags database has to lie in the user's folder next to the preset database, under the
    // same stem.
    EXPECT_TRUE(fs::is_regular_file(databasePath("TagsMaker", ".tagsdb")));
    EXPECT_FALSE(fs::exists(fs::path(scripts.file("TagsMaker")) / "Pindra3_Presets.tagsdb"));
    EXPECT_EQ(library(list)->getFailure(), "");

    // One that cannot be opened nor built again leaves the library short of readable for good, with the reason kept
    // for the browser.
    const fs::path blocked = databasePath("BrokenTagsMaker", ".tagsdb");
    fs::create_directories(blocked);  // a folder where the file should be
    LogCapture log;
    ModulePresetList& broken = make(editor("BrokenTagsMaker"), "Presets", "main", 0);
    ASSERT_NE(library(broken), nullptr);
    // The reason names the path and the system's own error text. It must be the same in getFailure
    // and in the log, so both are compared with this one string.
    const std::string reason = "could not put the tags database in place at " + blocked.string() + ": Is a directory";
    EXPECT_EQ(library(broken)->getFailure(), reason);
    // The library object is there, but it hands out no database while it cannot be read.
    EXPECT_EQ(broken.getDatabase(0), nullptr);
    EXPECT_TRUE(log.contains("preset database initialisation failed: " + reason)) << log.text();
}

// A library whose start has to wait for another program (a stopped process holds its tags database's build lock)
// is shown as waiting, with the domain folders alone, and said once in the log however often the editor ticks;
// once the lock is free it opens by itself as the editor ticks, with every folder a library computes.
TEST_F(WorldFixture, ALibraryThatWaitsForAnotherProgramOpensOnceItIsFree) {
    // Both makers get the same scripts, so the folders of the unhindered one are exactly what the
    // waiting one has to arrive at.
    for (const char* maker : {"WaitingMaker", "UnhinderedMaker"}) {
        fs::create_directories(scripts.file(maker));
        writeFile(scripts.file(maker) + "/Pindra3_Presets.tags",
                  "Favourites: 3\nCategories:\n'Bass:Sub, Deep'\nCharacter:\n'Warm, Cold'\n");
        writeFile(scripts.file(maker) + "/Pindra3.nksmap", "");
    }
    const std::vector<std::string> whole =
        childNames(make(editor("UnhinderedMaker"), "Presets", "main", 0).getRootFolder());
    // Makes sure the vocabulary was really read; without "Tags" in the model, the comparison at
    // the end would say less.
    ASSERT_NE(std::find(whole.begin(), whole.end(), "Tags"), whole.end());

    const std::string lock = databasePath("WaitingMaker", ".tagsdb").string() + ".lock";
    // The lock has to be held by another process. The child takes it and stops itself, and is
    // later killed, which frees the lock without the child ever running on.
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        QV_WaitingFileLock held(lock);
        ::raise(SIGSTOP);
        ::_exit(0);
    }
    int status = 0;
    // WUNTRACED makes waitpid return when the child stops, not only when it ends. By then the
    // child has the lock, so the list below is sure to find it taken.
    ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
    ASSERT_TRUE(WIFSTOPPED(status));
    LogCapture log;
    // The bound is short only while the list is made, so the first try for the lock gives up after
    // 200 ms instead of holding up the test.
    QV_LockWait::setBoundForTesting(std::chrono::milliseconds(200));
    ListViewMan& host = editor("WaitingMaker");
    ModulePresetList& list = make(host, "Presets", "main", 0);
    QV_LockWait::setBoundForTesting(std::chrono::milliseconds(-1));
    ASSERT_NE(library(list), nullptr);
    EXPECT_TRUE(library(list)->waitsForAnotherProgram());
    EXPECT_EQ(list.getDatabase(0), nullptr);
    EXPECT_EQ(childNames(list.getRootFolder()), (std::vector<std::string>{"Local", "User"}));
    // Each tick may try again, but the log must not grow with the tries.
    for (int tick = 0; tick < 100; ++tick) host.tickTimerClients();
    EXPECT_EQ(log.count("waits for another program"), 1u) << log.text();

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // Until the list has heard that the library is ready: two minutes and more of ticks, far above what any opening
    // takes; only a library that never opens runs into the end.
    for (int tick = 0; tick < 120000 && (list.getDatabase(1) == nullptr || list.isRebuildPending()); ++tick) {
        host.tickTimerClients();
        ::usleep(1000);
    }
    ASSERT_FALSE(list.isRebuildPending()) << "the library never opened";
    EXPECT_FALSE(library(list)->waitsForAnotherProgram());
    EXPECT_EQ(library(list)->getFailure(), "");
    // The tree that had just Local and User must now match that of the maker who never waited.
    EXPECT_EQ(childNames(list.getRootFolder()), whole);
}

TEST_F(WorldFixture, AnUnopenableDatabaseIsReportedAndKeptInMemory) {
    const fs::path path = databasePath("LockedMaker", ".presetsdb");
    fs::create_directories(path);  // a folder where the file should be
    LogCapture log;
    ListViewMan& host = editor("LockedMaker");
    ModulePresetList& list = make(host, "Presets", "main", 0);
    EXPECT_TRUE(log.contains("ERROR: Preset Database not accessible at " + path.string() + ", "));
    EXPECT_TRUE(log.contains(". Changes to presets might not be saved."));
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0].title, "Preset Database not accessible");
    // Only the beginning is compared, up to the opening quote of the error, because the words
    // after it come from the database layer.
    EXPECT_EQ(host.alerts[0].text.rfind("Please fix permission, then restart. Path: '" + path.string() + "' Error: '", 0),
              0u)
        << host.alerts[0].text;
    ASSERT_NE(library(list), nullptr);
    // SQLite reports an empty file name for a database in memory. The list still has a library, so
    // the presets can be used in this session.
    EXPECT_EQ(library(list)->getDatabaseFilePath(), "") << "in memory";
}

TEST_F(WorldFixture, OldUserModuleFoldersMoveIntoLocalOrGoToTheTrash) {
    struct Case {
        const char* maker;
        std::vector<const char*> userFiles;  // relative to the old user folder
        bool localUserExists;
        bool userFolderStays;
        bool movedIntoLocal;
    };
    // A folder holding only README, a file without an extension, is not worth moving and goes to
    // the trash. Pads/p.kfp moves to Local/User, and so does the hidden file .keep. Where
    // Local/User is already taken nothing moves and the old folder stays as it was.
    const std::vector<Case> cases = {
        {"NoExtensionMaker", {"README"}, false, false, false},
        {"SubfolderMaker", {"Pads/p.kfp"}, false, false, true},
        {"TakenMaker", {"Pads/p.kfp"}, true, true, false},
        {"HiddenFileMaker", {".keep"}, false, false, true},
    };
    for (const Case& c : cases) {
        const fs::path user = moduleFolder(0, c.maker, "Filter");
        const fs::path local = moduleFolder(1, c.maker, "Filter");
        for (const char* file : c.userFiles) writeFile(user / file, "x");
        if (c.localUserExists) fs::create_directories(local / "User");
        ModulePresetList& list = make(editor(c.maker), "Filter", "Flt", 2);
        EXPECT_EQ(fs::exists(user), c.userFolderStays) << c.maker;
        EXPECT_EQ(fs::exists(local / "User" / c.userFiles.front()), c.movedIntoLocal) << c.maker;
        const PresetFolder* localFolder = list.getRootFolder()->getChildren().front().get();
        // The tree must show User when it was moved and also when it was there before, so the move
        // has to be done before the folders are read.
        EXPECT_EQ(localFolder->find("User", true) != nullptr, c.movedIntoLocal || c.localUserExists) << c.maker;
    }
    // Follows the freedesktop layout, where trashed items lie in Trash/files below the data
    // folder. XDG_DATA_HOME must be set for this test.
    const fs::path trash = fs::path(getenv("XDG_DATA_HOME")) / "Trash" / "files";
    bool trashed = false;
    // An item may get another name in the trash when its own is taken, so every entry is searched
    // for the README instead of one expected path.
    for (fs::directory_iterator it(trash), end; it != end; ++it)
        trashed = trashed || fs::exists(it->path() / "README");
    EXPECT_TRUE(trashed) << "nothing is deleted for good";
}

TEST_F(WorldFixture, ModuleListsSelectAFactoryFolderFirst) {
    struct Case {
        const char* maker;
        std::vector<std::pair<const char*, bool>> children;  // name, holds a preset
        bool localHoldsPreset;
        const char* selected;
    };
    // A child called "Factory Sounds" or just "Fact" wins over its neighbours, wherever it stands
    // in the list. It has to hold a preset, or Local is selected, and a preset lying directly in
    // Local also keeps the selection there.
    const std::vector<Case> cases = {
        {"FactoryMaker", {{"Mine", true}, {"Factory Sounds", true}}, false, "Factory Sounds"},
        {"FactMaker", {{"Fact", true}, {"Other", true}}, false, "Fact"},
        {"EmptyMaker", {{"Factory", false}}, false, "Local"},
        {"OwnMaker", {{"Factory", true}}, true, "Local"},
    };
    for (const Case& c : cases) {
        const fs::path local = moduleFolder(1, c.maker, "Filter");
        for (const auto& [name, holds] : c.children) {
            fs::create_directories(local / name);
            if (holds) writeFile(local / name / "p.kfp", "x");
        }
        // Goes straight into Local, not into a child, which is what sets the last case apart from
        // the first two.
        if (c.localHoldsPreset) writeFile(local / "own.kfp", "x");
        ModulePresetList& list = make(editor(c.maker), "Filter", "Flt", 2);
        ASSERT_NE(list.getSelectedFolder(), nullptr) << c.maker;
        EXPECT_EQ(list.getSelectedFolder()->getName(), c.selected) << c.maker;
    }
}

TEST_F(WorldFixture, ADisappearingManagerClosesItsLibrariesForTheirLists) {
    // A manager of its own, so that the test can end it while the fixture's manager and the list
    // live on.
    auto own = std::make_unique<QV_PresetManagerImpl>();
    ListViewMan& host = editor("ClosingMaker");
    lists.push_back(own->createModulePresetList(&host, "Presets", "main", 0, 64));
    ASSERT_TRUE(lists.back()->hasDatabase());
    // The list outlives the manager that made it. It must have let go of the library by now and
    // answer false, not reach for one that is closed.
    own.reset();
    EXPECT_FALSE(lists.back()->hasDatabase());
}

TEST(PresetListLibrary, FolderTreesBecomeDirectoryListsNamedByTheirRoots) {
    QV_Presets::FolderNode tree;
    QV_Presets::FolderNode local{"/data/Presets", "/Local", "/data/Presets", {}};
    // Pads has a path and a label, Soft below it only a path. Both must come through, so an entry
    // does not depend on a label further down the tree.
    local.children.push_back({"/data/Presets/Pads", "/Local/Pads", "", {{"/data/Presets/Pads/Soft", "", "", {}}}});
    tree.children.push_back(local);
    const auto list = QV_Presets::directoryListFromFolderTree(tree);
    // The root is found as "Local" although its node says "/Local": the leading slash is not part
    // of the name.
    const QV_Presets::DirectoryEntry* found = QV_Presets::findDirectoryEntry(list, "Local");
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->children.size(), 1u);
    EXPECT_EQ(found->children[0].path, fs::path("/data/Presets/Pads"));
    ASSERT_EQ(found->children[0].children.size(), 1u);
    EXPECT_EQ(found->children[0].children[0].path, fs::path("/data/Presets/Pads/Soft"));
}
