/*
 * Tests how QV_ObjectHost registers objects, passes messages between them and lets go of them when
 * it is destroyed. Objects join through their constructor, a copy, shareHost or setHost, and the
 * host stores an entry with the object and its mask. sendToHost walks those entries and calls
 * receiveMessage on the ones the mask selects, leaving out the sender. RecordingObject keeps what
 * it receives, so the tests can count messages and inspect sender, argument and data. Hosts are
 * declared before their objects unless a test is about a host that dies first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Objects/QV_ObjectHost.h"
#include "tests/VoxarumFrame/Circuits/ObjectTestSupport.h"
#include "support/LogCapture.h"

namespace QV_ObjectHostTests {

namespace {
// The counts filter on this type, so other messages an object receives do not disturb them.
constexpr uint32_t kTestMessage = QV_Message_Reset;

// The registry of a running instance: the audio manager (mask 1) and three modules (mask 2).
struct InstanceRegistry : ::testing::Test {
    // Must stay the first member: members are destroyed in reverse order, so the objects
    // unregister while the host still exists.
    QV_ObjectHost host{256};
    // Declaration order is registration order, which puts the manager at index 0 and the modules
    // at 1 to 3. The unregister test relies on these positions.
    RecordingObject manager{&host, QV_MessageMask_AudioManager, "AudioMan"};
    RecordingObject moduleA{&host, QV_MessageMask_AudioModule, "A: Module A"};
    RecordingObject moduleB{&host, QV_MessageMask_AudioModule, "B: Module B"};
    RecordingObject moduleC{&host, QV_MessageMask_AudioModule, "C: Module C"};
};
}  // namespace

TEST_F(InstanceRegistry, MaskSelectsReceiversAndSenderIsSkipped) {
    // The result is the number of entries walked, not of receivers: 4 entries are visited, but
    // only modules B and C get the message.
    EXPECT_EQ(moduleA.sendToHost(QV_MessageMask_AudioModule, kTestMessage, 7, nullptr), 4);
    EXPECT_EQ(manager.countOf(kTestMessage), 0);
    EXPECT_EQ(moduleA.countOf(kTestMessage), 0);
    EXPECT_EQ(moduleB.countOf(kTestMessage), 1);
    EXPECT_EQ(moduleC.countOf(kTestMessage), 1);
    EXPECT_EQ(moduleB.received.back().sender, &moduleA);
    EXPECT_EQ(moduleB.received.back().argument, 7);

    // Empties the records so that the second broadcast is counted from zero.
    for (auto* object : {&manager, &moduleA, &moduleB, &moduleC}) object->received.clear();
    manager.sendToHost(QV_MessageMask_All, kTestMessage, 0, nullptr);
    EXPECT_EQ(manager.countOf(kTestMessage), 0);
    for (auto* module : {&moduleA, &moduleB, &moduleC}) EXPECT_EQ(module->countOf(kTestMessage), 1);
}

TEST_F(InstanceRegistry, MaskIsTakenAtRegistration) {
    moduleB.flags = QV_MessageMask_AudioManager;  // too late: the registry keeps mask 2
    manager.sendToHost(QV_MessageMask_AudioModule, kTestMessage, 0, nullptr);
    EXPECT_EQ(moduleB.countOf(kTestMessage), 1);
    // Module B's flags now name the manager group, yet its count stays at 1 because the stored
    // mask decides.
    moduleC.sendToHost(QV_MessageMask_AudioManager, kTestMessage, 0, nullptr);
    EXPECT_EQ(moduleB.countOf(kTestMessage), 1);
    EXPECT_EQ(manager.countOf(kTestMessage), 1);
}

TEST_F(InstanceRegistry, ObjectRegisteredDuringBroadcastIsReachedBehindTheIndex) {
    std::unique_ptr<RecordingObject> late;
    // Runs in the middle of the broadcast. The new object is appended at index 4, and the walk
    // reaches it because the end is not fixed beforehand, hence the result 5. The check on late
    // keeps the handler from creating a second object.
    moduleA.onMessage = [&](uint32_t type) {
        if (type == kTestMessage && !late) late = std::make_unique<RecordingObject>(&host, 2, "L: Late");
    };
    EXPECT_EQ(manager.sendToHost(QV_MessageMask_All, kTestMessage, 0, nullptr), 5);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->countOf(kTestMessage), 1);
}

TEST_F(InstanceRegistry, UnregisterMovesLastEntryAndAlwaysClearsHost) {
    // Module A leaves index 1 and module C moves there from index 3, so an index is not a lasting
    // handle to an object.
    host.unregisterObject(&moduleA);
    EXPECT_EQ(host.getCount(), 3);
    EXPECT_EQ(host.entryAt(1).object, &moduleC);  // the last entry fills the hole
    EXPECT_EQ(moduleA.host, nullptr);

    QV_ObjectHost other{16};
    RecordingObject stranger{&other, 2, "S: Stranger"};
    host.unregisterObject(&stranger);  // not ours: nothing removed, host still cleared
    EXPECT_EQ(host.getCount(), 3);
    EXPECT_EQ(other.getCount(), 1);
    EXPECT_EQ(stranger.host, nullptr);
    // The stranger's host pointer is already null while this host still lists it. The entry has to
    // be removed by hand before the stranger is destroyed, or it would dangle.
    other.unregisterObject(&stranger);
}

TEST_F(InstanceRegistry, PingIsAnsweredByEveryOtherObject) {
    // The argument of a ping names the message type wanted as the answer. The three modules reply
    // with that type to the sender alone, and the reply's argument says it answers a ping.
    manager.sendToHost(QV_MessageMask_All, QV_Message_Ping, QV_Message_CountModule, nullptr);
    ASSERT_EQ(manager.countOf(QV_Message_CountModule), 3);
    for (const auto& answer : manager.received) EXPECT_EQ(answer.argument, QV_Message_Ping);
    EXPECT_EQ(moduleA.countOf(QV_Message_CountModule), 0);
}

TEST(ObjectHost, PingFromTheHostItselfIsIgnored) {
    QV_ObjectHost host{8};
    RecordingObject object{&host, 2, "A: A"};
    // With a null sender there is nobody to reply to, but the message is still delivered. Mask 0
    // selects the object although its own mask is 2, so zero means no filtering.
    EXPECT_EQ(host.broadcast(nullptr, 0, QV_Message_Ping, 25, nullptr), 1);
    EXPECT_EQ(object.countOf(QV_Message_Ping), 1);
}

TEST(ObjectHost, SendWithoutHostDoesNothing) {
    RecordingObject lonely{nullptr, 2, "L: Lonely"};
    EXPECT_EQ(lonely.sendToHost(0, kTestMessage, 0, nullptr), 0);
}

TEST(ObjectHost, CopyAndShareHostRegister) {
    QV_ObjectHost host{8};
    QV_Object original(&host);
    original.flags = 2;
    // The copy takes over host and flags and registers itself as a second entry, so copying an
    // object changes the host's count.
    QV_Object copy(original);
    EXPECT_EQ(copy.host, &host);
    EXPECT_EQ(copy.flags, 2u);
    EXPECT_EQ(host.getCount(), 2);

    QV_Object other;
    // The first argument joins the host of the second. Setting its host to null later takes it out
    // of the registry again.
    QV_Object::shareHost(other, original);
    EXPECT_EQ(other.host, &host);
    EXPECT_EQ(host.getCount(), 3);
    other.setHost(nullptr);
    EXPECT_EQ(host.getCount(), 2);
}

TEST(ObjectHost, GrowsWithOneNoteAndKeepsEveryObject) {
    QV_ObjectHost host{256};
    std::vector<std::unique_ptr<QV_Object>> objects;
    // One slot is left free here, so the capacity has not changed yet.
    for (int i = 0; i < 255; ++i) objects.push_back(std::make_unique<QV_Object>(&host));
    EXPECT_EQ(host.getCapacity(), 256);

    ::testing::internal::CaptureStdout();
    // Filling the last slot already triggers growth, before an object arrives that has no room.
    // 256 lies between 100 and 999, where the step is 100, giving 356.
    objects.push_back(std::make_unique<QV_Object>(&host));
    const std::string note = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(note, "Number of Objects exceeded 256. Please increase initial size in QV_Host!\n");
    EXPECT_EQ(host.getCapacity(), 356);
    EXPECT_EQ(host.getCount(), 256);

    int kept = 0;
    // Adds 1 for a match and 0 otherwise, so 256 means that no entry was lost or reordered by the
    // move to larger storage.
    for (int i = 0; i < host.getCount(); ++i) kept += host.entryAt(i).object == objects[i].get();
    EXPECT_EQ(kept, 256);  // entries copied in order
    RecordingObject sender{&host, 1, "S: Sender"};
    auto receiver = std::make_unique<RecordingObject>(&host, 2, "R: Receiver");
    EXPECT_EQ(sender.sendToHost(0, kTestMessage, 0, nullptr), 258);
    EXPECT_EQ(receiver->countOf(kTestMessage), 1);
}

TEST(ObjectHost, GrowthSteps) {
    // The step rises with the size: 10 below 100, then 100, 1000 and so on from each power of ten.
    // Near the top the result stops at 2147483647, the largest int32_t, instead of wrapping to a
    // negative capacity.
    const std::vector<std::pair<int32_t, int32_t>> steps = {
        {0, 10},         {99, 109},         {100, 200},         {999, 1099},           {1000, 2000},
        {9999, 10999},   {10000, 20000},    {99999, 109999},    {100000, 200000},
        {2000000000, 2147483647},  {2147483647, 2147483647},
    };
    for (const auto& [from, to] : steps) EXPECT_EQ(QV_ObjectHost::grownCapacity(from), to) << from;
}

TEST(ObjectHost, ZeroCapacityGrowsOnFirstRegistration) {
    // Zero is a valid starting size: registering the first object grows the capacity to 10 before
    // the test reads it.
    QV_ObjectHost host{0};
    ::testing::internal::CaptureStdout();
    QV_Object object(&host);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Number of Objects exceeded 0. Please increase initial size in QV_Host!\n");
    EXPECT_EQ(host.getCapacity(), 10);
    EXPECT_EQ(host.getCount(), 1);
}

TEST(ObjectHost, DestroyingHostReleasesLiveObjects) {
    LogCapture log;
    auto host = std::make_unique<QV_ObjectHost>(16);
    EXPECT_STREQ(host->getName(), "ObjectHost");
    auto first = std::make_unique<RecordingObject>(host.get(), 2, "A: First");
    auto second = std::make_unique<RecordingObject>(host.get(), 2, "B: Second");
    // Kept only to compare with the message data. It must not be dereferenced once the host is
    // gone.
    QV_ObjectHost* dying = host.get();
    host.reset();

    EXPECT_EQ(log.text(),
              "Object still alive while shutting down: A: First\n"
              "Object still alive while shutting down: B: Second\n");
    for (auto* object : {first.get(), second.get()}) {
        EXPECT_EQ(object->host, nullptr);
        // An assertion that stops the test, because back() on an empty record would be undefined
        // behaviour.
        ASSERT_EQ(object->countOf(QV_Message_HostGoingAway), 1);
        EXPECT_EQ(object->received.back().sender, nullptr);
        EXPECT_EQ(object->received.back().data, dying);
    }
    // Destroying the objects after their host works because their host pointers were cleared.
    // Otherwise their destructors would reach into freed memory.
    first.reset();
    second.reset();
}

TEST(ObjectHost, CleanShutdownIsSilent) {
    LogCapture log;
    {
        QV_ObjectHost host{16};
        host.setName("AudioHost");
        EXPECT_STREQ(host.getName(), "AudioHost");
        // Declared after the host, so it is destroyed and unregistered first and the host finds
        // nobody left to report.
        RecordingObject object{&host, 2, "A: A"};
    }
    EXPECT_EQ(log.text(), "");
}

TEST(ObjectHost, ReceiverThatKeepsItsHostOrLeavesIsStillReleased) {
    // An override that swallows the going-away message, and one that unregisters itself while it is told.
    class Stubborn : public QV_Object {
    public:
        using QV_Object::QV_Object;
        // Does nothing with the message, so the host has to clear this object's pointer itself.
        void receiveMessage(QV_Object*, uint32_t, int32_t, void*) override {}
    };
    class Leaving : public RecordingObject {
    public:
        using RecordingObject::RecordingObject;
        void receiveMessage(QV_Object* s, uint32_t t, int32_t a, void* d) override {
            // Unregistering from inside the shutdown walk moves the last entry into this object's
            // slot. A walk that simply stepped on to the next index would miss the moved entry.
            if (t == QV_Message_HostGoingAway) setHost(nullptr);
        }
    };
    LogCapture log;
    auto host = std::make_unique<QV_ObjectHost>(16);
    Leaving leaving(host.get(), 2, "L: Leaving");
    Stubborn stubborn(host.get());
    RecordingObject last(host.get(), 2, "Z: Last");
    host.reset();
    EXPECT_EQ(stubborn.host, nullptr);
    EXPECT_EQ(leaving.host, nullptr);
    EXPECT_EQ(last.host, nullptr);
    // The object that may have been moved is told exactly once, neither skipped nor told twice.
    EXPECT_EQ(last.countOf(QV_Message_HostGoingAway), 1);
    EXPECT_TRUE(log.contains("Object still alive while shutting down: L: Leaving\n"));
    // "Object" is the default name, which Stubborn has because it sets none.
    EXPECT_TRUE(log.contains("Object still alive while shutting down: Object\n"));
    EXPECT_TRUE(log.contains("Object still alive while shutting down: Z: Last\n"));
}

}  // namespace QV_ObjectHostTests
