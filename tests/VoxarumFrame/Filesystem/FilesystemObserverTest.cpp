/*
 * Feeds made-up file system events through a fake back end and compares the calls a recording
 * listener receives, as lines of text in order. Deliveries bring a whole batch, which the observer
 * turns into one begin, the notifications and one end, or into an end that asks for a rescan when
 * the events cannot be explained. Many outcomes depend on what is on the disk at delivery, so the
 * tests write or leave out the files first. The remaining tests cover listeners that throw or
 * leave, linked folders, and how streams are made, refreshed and released.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/VoxarumFrame/Filesystem/ObserverFixtures.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace FilesystemObserverTests {

namespace fs = boost::filesystem;
namespace Flag = Platform::FSEvents::EventFlag;
using namespace ObserverFixtures;
using FileFixtures::writeFile;
using Calls = std::vector<std::string>;

namespace {

constexpr uint32_t kFile = Flag::ItemIsFile;
constexpr uint32_t kDir = Flag::ItemIsDir;

// Gives each test a fresh temporary folder that is already observed, with one listener registered.
// A test that needs another listener order has to remove this one first.
class ObserverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resolved to its real path, so that a link somewhere above the temporary folder cannot
        // make the observer add a link mapping or report other paths than the tests expect.
        root = fs::canonical(temp.path());
        observer.reset(QV_FilesystemObserver::FSEventObserver::create(false, 0.0, backEnd.factory()));
        ASSERT_TRUE(observer->observe(root));
        observer->addListener(&listener);
    }
    std::string at(const std::string& relative) const { return (root / relative).string(); }
    void deliver(const std::vector<Platform::FSEvents::Event>& events) { backEnd.deliver(events); }

    TempFolder temp;
    fs::path root;
    // Declared before the observer and so destroyed after it, since the observer was built with
    // this object's factory.
    FakeBackEnd backEnd;
    std::unique_ptr<QV_FilesystemObserver::FSEventObserver> observer;
    RecordingListener listener;
};

TEST_F(ObserverTest, RenamePairsBecomeOneRenameOrOneMove) {
    // Only the new name exists on the disk, which is what tells the old side of a pair from the
    // new one, as both events carry the same flags. Here the folder stays and the name changes,
    // giving a rename; below the name stays and the folder changes, giving a move.
    writeFile(at("a/new.kfp"), "x");
    deliver({{at("a/old.kfp"), Flag::ItemRenamed | kFile, 1}, {at("a/new.kfp"), Flag::ItemRenamed | kFile, 2}});
    EXPECT_EQ(listener.calls, (Calls{"begin", "renamed file " + at("a/old.kfp") + " -> " + at("a/new.kfp"), "end"}));

    listener.calls.clear();
    writeFile(at("c/same.kfp"), "x");
    deliver({{at("b/same.kfp"), Flag::ItemRenamed | kFile, 3}, {at("c/same.kfp"), Flag::ItemRenamed | kFile, 4}});
    EXPECT_EQ(listener.calls, (Calls{"begin", "moved file " + at("b/same.kfp") + " -> " + at("c/same.kfp"), "end"}));
}

TEST_F(ObserverTest, AmbiguousMovesAskForARescanWithoutHalfPairedNotifications) {
    LogCapture log;
    writeFile(at("c/x.kfp"), "x");
    writeFile(at("d/x.kfp"), "x");
    // Two names are gone (a, b) and two are present (c, d), all called x.kfp, so a may have gone
    // to c or to d. The observer must not guess: it reports no pair at all and asks for a rescan.
    deliver({{at("a/x.kfp"), Flag::ItemRenamed | kFile, 1},
             {at("b/x.kfp"), Flag::ItemRenamed | kFile, 2},
             {at("c/x.kfp"), Flag::ItemRenamed | kFile, 3},
             {at("d/x.kfp"), Flag::ItemRenamed | kFile, 4}});
    EXPECT_TRUE(log.contains("ERROR: Can not process fs events. Non conclusive or unknown operation. Need rescan!"));
    EXPECT_EQ(listener.calls, (Calls{"begin", "end rescan"}));

    // Unequal counts of old and new names cannot be paired either.
    listener.calls.clear();
    // The file in c is still there from above, so this batch has two old names and one new one.
    deliver({{at("a/x.kfp"), Flag::ItemRenamed | kFile, 5},
             {at("b/x.kfp"), Flag::ItemRenamed | kFile, 6},
             {at("c/x.kfp"), Flag::ItemRenamed | kFile, 7}});
    EXPECT_EQ(listener.calls, (Calls{"begin", "end rescan"}));
}

// Delivers each event as a batch of its own. A rename without a partner is settled by the disk: a
// missing path becomes a removal, a present one a creation. An event without a file or folder flag
// also takes its kind from the disk, as "folder/" shows. An empty expected list means that not
// even begin and end are called, and no case here may log anything.
TEST_F(ObserverTest, SingleEventsFollowTheRules) {
    writeFile(at("present.kfp"), "data");
    writeFile(at("empty.kfp"), "");
    fs::create_directories(at("folder"));
    struct Case {
        const char* name;
        Platform::FSEvents::Event event;
        Calls expected;
    } cases[] = {
        {"renamed, gone", {at("gone.kfp"), Flag::ItemRenamed | kFile, 1},
         {"begin", "removed file " + at("gone.kfp"), "end"}},
        {"renamed, present", {at("present.kfp"), Flag::ItemRenamed | kFile, 2},
         {"begin", "created file " + at("present.kfp"), "end"}},
        {"created file", {at("present.kfp"), Flag::ItemCreated | Flag::ItemModified | kFile, 3},
         {"begin", "created file " + at("present.kfp"), "end"}},
        {"created folder", {at("folder"), Flag::ItemCreated | kDir, 4},
         {"begin", "created dir " + at("folder"), "end"}},
        {"folder told by the disk", {at("folder/"), Flag::ItemModified, 5},
         {"begin", "modified dir " + at("folder/"), "end"}},
        {"cloned", {at("present.kfp"), Flag::ItemCloned | kFile, 6},
         {"begin", "created file " + at("present.kfp"), "end"}},
        {"removed", {at("gone.kfp"), Flag::ItemRemoved | kFile, 7}, {"begin", "removed file " + at("gone.kfp"), "end"}},
        {"created empty file", {at("empty.kfp"), Flag::ItemCreated | kFile, 8}, {}},
        {"created and removed", {at("present.kfp"), Flag::ItemCreated | Flag::ItemRemoved | kFile, 9}, {}},
        {"finder information only", {at("present.kfp"), Flag::ItemFinderInfoMod | kFile, 10}, {}},
        {"extended attributes only", {at("present.kfp"), Flag::ItemXattrMod | kFile, 11}, {}},
        {"finder litter", {at(".DS_Store"), Flag::ItemCreated | kFile, 12}, {}},
    };
    for (const Case& c : cases) {
        listener.calls.clear();
        LogCapture log;
        deliver({c.event});
        EXPECT_EQ(listener.calls, c.expected) << c.name;
        EXPECT_EQ(log.text(), "") << c.name;
    }
}

// These events leave a line in the log, but with different results: a creation that is empty or
// has vanished is dropped, an event that fits no rule asks for a rescan, and an unknown flag is
// reported while the known flags still take effect. The number in brackets of an unprocessed event
// is its id, so id 0x2a ends in (0x2a). In the last case the binary number is 0x1010200, the
// unknown bit 0x1000000 together with the removed and file flags.
TEST_F(ObserverTest, ProblemEventsAreLogged) {
    writeFile(at("empty.kfp"), "");
    struct Case {
        Platform::FSEvents::Event event;
        std::string line;
        Calls expected;
    } cases[] = {
        {{at("empty.kfp"), Flag::ItemCreated | Flag::ItemModified | kFile, 1},
         "possible problem observing '" + at("empty.kfp") + "': file created and modified.",
         {}},
        {{at("vanished.kfp"), Flag::ItemCreated | kFile, 2},
         "possible problem observing '" + at("vanished.kfp") + "': error accessing file size - '",
         {}},
        {{at("x.kfp"), Flag::ItemInodeMetaMod | kFile, 0x2a},
         "unprocessed fs event #0:'" + at("x.kfp") + "' - ItemInodeMetaMod, ItemIsFile (0x2a)",
         {"begin", "end rescan"}},
        // What the inotify back end sends when its queue overflowed or it ran out of watches.
        {{root.string(), Flag::MustScanSubDirs, 5},
         "unprocessed fs event #0:'" + root.string() + "' - MustScanSubDirs (0x5)",
         {"begin", "end rescan"}},
        {{at("gone.kfp"), Flag::ItemRemoved | 0x1000000 | kFile, 4},
         "ERROR: flags 0b1000000010000001000000000 contain unmapped flags 0x1000000",
         {"begin", "removed file " + at("gone.kfp"), "end"}},
    };
    for (const Case& c : cases) {
        listener.calls.clear();
        LogCapture log;
        deliver({c.event});
        EXPECT_TRUE(log.contains(c.line)) << log.text();
        EXPECT_EQ(listener.calls, c.expected) << c.line;
    }
}

TEST_F(ObserverTest, CreatedAndModifiedInOneBatchGiveOnlyTheCreation) {
    writeFile(at("new.kfp"), "data");
    writeFile(at("old.kfp"), "data");
    // The creation and the change of new.kfp arrive as separate events, so they have to be merged
    // by path across the batch. old.kfp has no creation in the batch and keeps its modification.
    deliver({{at("new.kfp"), Flag::ItemCreated | kFile, 1},
             {at("new.kfp"), Flag::ItemModified | kFile, 2},
             {at("old.kfp"), Flag::ItemModified | kFile, 3}});
    EXPECT_EQ(listener.calls,
              (Calls{"begin", "created file " + at("new.kfp"), "modified file " + at("old.kfp"), "end"}));
}

TEST_F(ObserverTest, ABatchOfOnlySkippedEventsCallsNoListener) {
    // Begin must wait until there is something to report; otherwise a batch like this one would
    // give listeners an empty begin and end.
    deliver({{at(".DS_Store"), Flag::ItemModified | kFile, 1}, {at("sub/.DS_Store"), Flag::ItemCreated | kFile, 2}});
    EXPECT_TRUE(listener.calls.empty());
}

// Records the call before throwing, so the test can see that it arrived.
struct ThrowingListener : RecordingListener {
    void fileCreated(const QV_FilesystemObserver::path& p, bool d) override {
        RecordingListener::fileCreated(p, d);
        throw std::runtime_error("listener failed");
    }
};

TEST_F(ObserverTest, AThrowingListenerStopsNeitherOtherListenersNorLaterRecords) {
    ThrowingListener thrower;
    // SetUp registered the plain listener already. It is taken out and added again to put the
    // throwing one ahead of it; in the other order, an exception that cut the round short would go
    // unnoticed.
    observer->removeListener(&listener);
    observer->addListener(&thrower);
    observer->addListener(&listener);
    writeFile(at("one.kfp"), "1");
    writeFile(at("two.kfp"), "2");
    LogCapture log;
    deliver({{at("one.kfp"), Flag::ItemCreated | kFile, 1}, {at("two.kfp"), Flag::ItemCreated | kFile, 2}});

    Calls both{"begin", "created file " + at("one.kfp"), "created file " + at("two.kfp"), "end"};
    EXPECT_EQ(thrower.calls, both);
    EXPECT_EQ(listener.calls, both);
    // The log names the event being handled as well as the text of the exception, and the second
    // file has a line of its own because the listener throws again there.
    EXPECT_TRUE(log.contains("ERROR: Caught exception while handling file event [file '" + at("one.kfp") +
                             "' created.]: listener failed"));
    EXPECT_TRUE(log.contains("[file '" + at("two.kfp") + "' created.]"));
}

// Leaves from inside its own callback, while the observer is still going through its listeners.
struct SelfRemovingListener : RecordingListener {
    QV_FilesystemObserver::Observer* observer = nullptr;
    void beginFileEvents() override {
        RecordingListener::beginFileEvents();
        observer->removeListener(this);
    }
};

TEST_F(ObserverTest, ListenersMayLeaveDuringABatch) {
    SelfRemovingListener leaving;
    leaving.observer = observer.get();
    observer->removeListener(&listener);
    observer->addListener(&leaving);
    observer->addListener(&listener);
    observer->addListener(&listener);  // registered once only
    // The listener after the leaving one must still get its begin, so a removal during the round
    // may not skip the next entry. Its single begin also shows that adding it twice had no effect.
    deliver({{at("gone.kfp"), Flag::ItemRemoved | kFile, 1}});
    EXPECT_EQ(leaving.calls, (Calls{"begin"}));
    EXPECT_EQ(listener.calls, (Calls{"begin", "removed file " + at("gone.kfp"), "end"}));
}

TEST_F(ObserverTest, EventsInsideALinkedFolderAreReportedUnderTheLink) {
    fs::create_directories(at("elsewhere/real"));
    fs::create_directories(at("watched"));
    fs::create_symlink(at("elsewhere/real"), at("watched/presets"));
    // Observing again replaces the folders from SetUp. The link's target lies outside the watched
    // folder, so it is watched as a second path, and the mapping is kept to translate its events
    // back.
    ASSERT_TRUE(observer->observe(fs::path(at("watched"))));
    EXPECT_EQ(backEnd.latest->paths, (std::vector<std::string>{at("watched"), at("elsewhere/real")}));
    ASSERT_EQ(observer->linkMapping().size(), 1u);

    writeFile(at("elsewhere/real/x.kfp"), "data");
    // Events arrive under the real path. The second one names the link's target itself, which has
    // to become the link without anything after it.
    deliver({{at("elsewhere/real/x.kfp"), Flag::ItemCreated | kFile, 1},
             {at("elsewhere/real"), Flag::ItemModified, 2}});
    EXPECT_EQ(listener.calls, (Calls{"begin", "created file " + at("watched/presets/x.kfp"),
                                     "modified dir " + at("watched/presets"), "end"}));
}

TEST(ObserverMapping, LinksMatchWholePathElementsOnly) {
    // "/a/presets/x" begins with the text "/a/pre" but lies in another folder, so a plain prefix
    // comparison would wrongly give "/linksets/x". The second entry shows that a slash at the end
    // of the real path does not disturb the match.
    std::vector<std::pair<fs::path, fs::path>> mapping{{"/a/pre", "/link"}, {"/b/", "/other"}};
    EXPECT_EQ(QV_FilesystemObserver::detail::mapBack("/a/presets/x", mapping), fs::path("/a/presets/x"));
    EXPECT_EQ(QV_FilesystemObserver::detail::mapBack("/a/pre/x/y.kfp", mapping), fs::path("/link/x/y.kfp"));
    EXPECT_EQ(QV_FilesystemObserver::detail::mapBack("/a/pre", mapping), fs::path("/link"));
    EXPECT_EQ(QV_FilesystemObserver::detail::mapBack("/b/c", mapping), fs::path("/other/c"));
    EXPECT_EQ(QV_FilesystemObserver::detail::flagText(0x10900), "ItemCreated, ItemRenamed, ItemIsFile");
}

TEST(ObserverLifeCycle, StreamsAreMadeWithTheAskedFlagsAndReleased) {
    TempFolder temp;
    FakeBackEnd backEnd;
    std::unique_ptr<QV_FilesystemObserver::FSEventObserver> own(
        QV_FilesystemObserver::FSEventObserver::create(true, 0.0, backEnd.factory()));
    std::unique_ptr<QV_FilesystemObserver::FSEventObserver> ignoring(
        QV_FilesystemObserver::FSEventObserver::create(false, 1.0, backEnd.factory()));

    EXPECT_FALSE(own->observe(std::vector<fs::path>{}));
    EXPECT_FALSE(own->isObserving());

    ASSERT_TRUE(own->observe(fs::path(temp.path())));
    // The two sets of flags differ in bit 0x08 alone: 0x12 for a first argument of true here, 0x1A
    // for false below.
    EXPECT_EQ(backEnd.latest->createFlags, 0x12u);
    EXPECT_TRUE(backEnd.latest->started);
    ASSERT_TRUE(ignoring->observe(std::vector<fs::path>{temp.path(), temp.file("missing")}));
    EXPECT_EQ(backEnd.latest->createFlags, 0x1Au);
    EXPECT_EQ(backEnd.latest->latency, 1.0);
    // A missing folder is not watched but still handed to the platform.
    EXPECT_EQ(ignoring->watchedFolders(), (std::vector<fs::path>{temp.path()}));
    EXPECT_EQ(backEnd.latest->paths.size(), 2u);

    // Refreshing makes a new stream from the watched folders only, so the missing folder, which
    // was among the two paths before, is gone from the list.
    EXPECT_TRUE(ignoring->refresh());
    EXPECT_EQ(backEnd.latest->paths, (std::vector<std::string>{temp.path()}));
    EXPECT_TRUE(ignoring->stop());
    EXPECT_TRUE(backEnd.latestReleased);
    EXPECT_FALSE(ignoring->isObserving());
}

}  // namespace

}  // namespace FilesystemObserverTests
