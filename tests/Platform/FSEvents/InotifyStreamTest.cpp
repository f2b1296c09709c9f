/*
 * Runs an event stream on a real folder and checks the paths and flags it reports. Changes made on
 * disk are delivered only while the run loop is pumped: nextBatch() pumps it, the stream's
 * callback appends to the fixture's list of batches, and flagsOf() picks out the flags of one
 * path. Changes made between two pumps can therefore arrive together. A stream has to be scheduled
 * on the loop and then started before it delivers.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>

#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/FSEvents/EventStream.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
namespace Flag = Platform::FSEvents::EventFlag;
using Platform::CoreFoundation::RunLoop;
using Platform::FSEvents::Event;

namespace {

class InotifyStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(temp.file("watched"));
        // Events are matched by comparing path strings, so symlinks on the way to the temporary
        // folder are resolved here once.
        root = fs::canonical(temp.file("watched")).string();
    }

    std::unique_ptr<Platform::FSEvents::Stream> open(double latency, uint32_t flags = 0x12) {
        // The callback refers to the fixture, so a stream must not outlive it. The tests keep
        // theirs in local variables, which go first.
        auto record = [this](const std::vector<Event>& batch) { batches.push_back(batch); };
        auto stream = Platform::FSEvents::createStream({root}, latency, flags, record);
        stream->schedule(loop);
        // An ASSERT would not compile here, as it returns without a value from a function that has
        // to return the stream.
        EXPECT_TRUE(stream->start());
        return stream;
    }
    // Pumps until a batch arrives or the time is up.
    std::vector<Event> nextBatch(double seconds = 1.0) {
        // Only batches that arrive after this point count. Pumping in slices of 10 ms lets the
        // wait end soon after one comes, and an empty result means that the time ran out.
        size_t before = batches.size();
        auto deadline = RunLoop::Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (batches.size() == before && RunLoop::Clock::now() < deadline) loop.runFor(0.01);
        return batches.size() > before ? batches.back() : std::vector<Event>{};
    }
    // Gives 0 for a path that is not in the batch, so comparing with an exact set of flags also
    // checks that the path was reported.
    uint32_t flagsOf(const std::vector<Event>& batch, const std::string& path) {
        for (const Event& e : batch)
            if (e.path == path) return e.flags;
        return 0;
    }
    std::string at(const std::string& relative) const { return root + "/" + relative; }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    TempFolder temp;
    std::string root;
    RunLoop loop;
    std::vector<std::vector<Event>> batches;
};

TEST_F(InotifyStreamTest, EventsOfOnePathAreMergedIntoOneFlagSet) {
    auto stream = open(0.05);
    // Nothing pumps the loop during these three steps, so the folder's creation and removal are
    // still waiting together and end up in one event with both flags.
    write(at("a.kfp"), "data");
    fs::create_directory(at("folder"));
    fs::remove(at("folder"));
    std::vector<Event> batch = nextBatch();
    EXPECT_EQ(flagsOf(batch, at("a.kfp")), Flag::ItemCreated | Flag::ItemModified | Flag::ItemIsFile);
    EXPECT_EQ(flagsOf(batch, at("folder")), Flag::ItemCreated | Flag::ItemRemoved | Flag::ItemIsDir);
}

TEST_F(InotifyStreamTest, RenamesReportBothNamesAndRemovalsAndAttributesHaveTheirFlags) {
    // Both files exist before the stream opens, which is why no ItemCreated is expected for them
    // below.
    write(at("old.kfp"), "data");
    write(at("gone.kfp"), "data");
    auto stream = open(0.05);
    fs::rename(at("old.kfp"), at("new.kfp"));
    fs::remove(at("gone.kfp"));
    // The change of permissions comes after the rename and so adds its flag to the new name only.
    fs::permissions(at("new.kfp"), fs::owner_read | fs::owner_write);
    std::vector<Event> batch = nextBatch();
    EXPECT_EQ(flagsOf(batch, at("old.kfp")), Flag::ItemRenamed | Flag::ItemIsFile);
    EXPECT_EQ(flagsOf(batch, at("new.kfp")), Flag::ItemRenamed | Flag::ItemXattrMod | Flag::ItemIsFile);
    EXPECT_EQ(flagsOf(batch, at("gone.kfp")), Flag::ItemRemoved | Flag::ItemIsFile);
}

TEST_F(InotifyStreamTest, NewFoldersAreWatchedAndTheirEarlyContentReported) {
    auto stream = open(0.05);
    // The loop is not pumped in between, so the inner folder and the file exist before the stream
    // can react to the outer one. A watch set only then would miss them unless the content is also
    // looked through.
    fs::create_directories(at("x/y"));
    write(at("x/y/early.kfp"), "data");
    std::vector<Event> batch = nextBatch();
    EXPECT_TRUE(flagsOf(batch, at("x")) & Flag::ItemCreated);
    // Made before or after the new folder's watch: reported either way.
    EXPECT_TRUE(flagsOf(batch, at("x/y/early.kfp")) & Flag::ItemCreated);

    // By now the new folders have been reported, so this file tests the watch itself and not the
    // first look through their content.
    write(at("x/y/late.kfp"), "data");
    batch = nextBatch();
    EXPECT_TRUE(flagsOf(batch, at("x/y/late.kfp")) & Flag::ItemCreated);

    // A folder moved out is no longer followed.
    fs::rename(at("x"), temp.file("outside"));
    // Takes in the batch for the move, so that the next wait sees only what the removal outside
    // might cause.
    nextBatch();
    fs::remove_all(temp.file("outside"));
    EXPECT_TRUE(nextBatch(0.2).empty());
}

TEST_F(InotifyStreamTest, LatencyHoldsLaterEventsBackAndStopEndsDeliveries) {
    auto stream = open(0.3);
    write(at("first.kfp"), "1");
    EXPECT_FALSE(nextBatch().empty());  // no deferral: the first change goes out at once
    write(at("second.kfp"), "2");
    EXPECT_TRUE(nextBatch(0.1).empty());  // held back inside the delay
    // The wait of 0.1 s above lies within the latency of 0.3 s. Another 0.5 s goes past its end,
    // so the held event has to arrive.
    EXPECT_FALSE(nextBatch(0.5).empty());

    stream->stop();
    // Stopping also takes the stream's descriptor off the loop, so further pumping has nothing to
    // read from it.
    EXPECT_EQ(loop.descriptorCount(), 0u);
    write(at("third.kfp"), "3");
    EXPECT_TRUE(nextBatch(0.2).empty());
}

TEST_F(InotifyStreamTest, ARootThatIsMissingIsWatchedOnceItAppearsAndAfterItCameBack) {
    // Two levels are missing, so the stream has to notice the parent appearing before it can find
    // the root itself.
    std::string later = at("later/deeper");
    auto stream = Platform::FSEvents::createStream(
        {later}, 0.05, 0x12, [this](const std::vector<Event>& batch) { batches.push_back(batch); });
    stream->schedule(loop);
    // A missing root is no reason for the start to fail.
    ASSERT_TRUE(stream->start());
    EXPECT_TRUE(nextBatch(0.1).empty());

    fs::create_directories(later);
    write(later + "/a.kfp", "data");
    std::vector<Event> batch = nextBatch();
    // The root's own appearance is reported as an event, apart from the events for its content.
    EXPECT_EQ(flagsOf(batch, later), Flag::ItemCreated | Flag::ItemIsDir);
    EXPECT_TRUE(flagsOf(batch, later + "/a.kfp") & Flag::ItemCreated);
    write(later + "/b.kfp", "data");
    EXPECT_TRUE(flagsOf(nextBatch(), later + "/b.kfp") & Flag::ItemCreated);

    fs::remove_all(at("later"));
    // Gives the stream time to notice the removal before the same path is made again.
    nextBatch(0.2);
    fs::create_directories(later);
    write(later + "/c.kfp", "data");
    batch = nextBatch();
    // The first batch after the return may hold only part of the changes, so a second one is
    // awaited if the file is not in it yet.
    if (flagsOf(batch, later + "/c.kfp") == 0) batch = nextBatch();
    EXPECT_TRUE(flagsOf(batch, later + "/c.kfp") & Flag::ItemCreated);
}

}  // namespace
