/*
 * Covers QV_ObjectRegistry, which keeps a growing array of objects with their masks and broadcasts
 * messages over it. An object carries a pointer to its registry, and the two sides must agree:
 * registering sets the pointer, and leaving or the registry's destruction clears it. The fixture
 * tests send messages among four objects, while the others build their own registry to check
 * growth, copying and shutdown. Shutdown is the delicate path, since receivers may ignore the
 * farewell message or unregister during it. Console and log output are captured because their
 * exact text is part of what is tested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "tests/VoxarumFrame/Circuits/ObjectTestSupport.h"
#include "support/LogCapture.h"

namespace QV_ObjectRegistryTests {

namespace {
constexpr uint32_t kTestMessage = QV_Message_Reset;

// The registry of a running instance: the audio manager (mask 1) and three modules (mask 2).
struct InstanceRegistry : ::testing::Test {
    // Comes before the objects so that it outlives them. In the opposite order its destructor
    // would find four live objects and report them.
    QV_ObjectRegistry registry{256};
    RecordingObject manager{&registry, QV_MessageMask_AudioManager, "AudioMan"};
    RecordingObject moduleA{&registry, QV_MessageMask_AudioModule, "A: Module A"};
    RecordingObject moduleB{&registry, QV_MessageMask_AudioModule, "B: Module B"};
    RecordingObject moduleC{&registry, QV_MessageMask_AudioModule, "C: Module C"};
};
}  // namespace

TEST_F(InstanceRegistry, MaskSelectsReceiversAndSenderIsSkipped) {
    // Returns 4 because the manager and the sender are counted as visited, although neither is
    // given the message.
    EXPECT_EQ(moduleA.sendToRegistry(QV_MessageMask_AudioModule, kTestMessage, 7, nullptr), 4);
    EXPECT_EQ(manager.countOf(kTestMessage), 0);
    EXPECT_EQ(moduleA.countOf(kTestMessage), 0);
    EXPECT_EQ(moduleB.countOf(kTestMessage), 1);
    EXPECT_EQ(moduleC.countOf(kTestMessage), 1);
    EXPECT_EQ(moduleB.received.back().sender, &moduleA);
    EXPECT_EQ(moduleB.received.back().argument, 7);

    for (auto* object : {&manager, &moduleA, &moduleB, &moduleC}) object->received.clear();
    // The All mask brings in both groups, but the manager is still left out as the sender.
    manager.sendToRegistry(QV_MessageMask_All, kTestMessage, 0, nullptr);
    EXPECT_EQ(manager.countOf(kTestMessage), 0);
    for (auto* module : {&moduleA, &moduleB, &moduleC}) EXPECT_EQ(module->countOf(kTestMessage), 1);
}

TEST_F(InstanceRegistry, MaskIsTakenAtRegistration) {
    // Changing the flags of a registered object does not move it to another group: messages for
    // modules still arrive, and those for the manager do not.
    moduleB.flags = QV_MessageMask_AudioManager;  // too late: the registry keeps mask 2
    manager.sendToRegistry(QV_MessageMask_AudioModule, kTestMessage, 0, nullptr);
    EXPECT_EQ(moduleB.countOf(kTestMessage), 1);
    moduleC.sendToRegistry(QV_MessageMask_AudioManager, kTestMessage, 0, nullptr);
    EXPECT_EQ(moduleB.countOf(kTestMessage), 1);
    EXPECT_EQ(manager.countOf(kTestMessage), 1);
}

TEST_F(InstanceRegistry, ObjectRegisteredDuringBroadcastIsReachedBehindTheIndex) {
    std::unique_ptr<RecordingObject> late;
    moduleA.onMessage = [&](uint32_t type) {
        // Registering from inside a handler is allowed, and may extend the array while it is being
        // walked. The late object is visited in the same broadcast, so the total is the 4 original
        // entries plus 1.
        if (type == kTestMessage && !late) late = std::make_unique<RecordingObject>(&registry, 2, "L: Late");
    };
    EXPECT_EQ(manager.sendToRegistry(QV_MessageMask_All, kTestMessage, 0, nullptr), 5);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->countOf(kTestMessage), 1);
}

TEST_F(InstanceRegistry, UnregisterMovesLastEntryAndAlwaysClearsHost) {
    registry.unregisterObject(&moduleA);
    EXPECT_EQ(registry.getCount(), 3);
    // Entries started as manager, A, B, C and are now manager, C, B. Removal is done without
    // shifting the rest, at the price of registration order.
    EXPECT_EQ(registry.entryAt(1).object, &moduleC);  // the last entry fills the hole
    EXPECT_EQ(moduleA.registry, nullptr);

    QV_ObjectRegistry other{16};
    RecordingObject stranger{&other, 2, "S: Stranger"};
    // The pointer is cleared even though this registry does not know the object, which leaves the
    // two sides out of step: the other registry still counts 1.
    registry.unregisterObject(&stranger);  // not ours: nothing removed, registry still cleared
    EXPECT_EQ(registry.getCount(), 3);
    EXPECT_EQ(other.getCount(), 1);
    EXPECT_EQ(stranger.registry, nullptr);
    // Works from the registry's own entries, so it succeeds although the object's pointer is null.
    // Without it the other registry would outlive the object and still list it.
    other.unregisterObject(&stranger);
}

TEST_F(InstanceRegistry, PingIsAnsweredByEveryOtherObject) {
    manager.sendToRegistry(QV_MessageMask_All, QV_Message_Ping, QV_Message_CountModule, nullptr);
    // Must stop the test on failure, since the loop below would pass without checking anything if
    // no answer had come.
    ASSERT_EQ(manager.countOf(QV_Message_CountModule), 3);
    for (const auto& answer : manager.received) EXPECT_EQ(answer.argument, QV_Message_Ping);
    EXPECT_EQ(moduleA.countOf(QV_Message_CountModule), 0);
}

TEST(ObjectRegistry, PingFromTheRegistryItselfIsIgnored) {
    QV_ObjectRegistry registry{8};
    RecordingObject object{&registry, 2, "A: A"};
    // Returns 1 for the visited entry. The receiver must not try to answer through the null
    // sender.
    EXPECT_EQ(registry.broadcast(nullptr, 0, QV_Message_Ping, 25, nullptr), 1);
    EXPECT_EQ(object.countOf(QV_Message_Ping), 1);
}

TEST(ObjectRegistry, SendWithoutRegistryDoesNothing) {
    RecordingObject lonely{nullptr, 2, "L: Lonely"};
    // A null registry pointer is a valid state: the send returns 0 and visits nothing.
    EXPECT_EQ(lonely.sendToRegistry(0, kTestMessage, 0, nullptr), 0);
}

TEST(ObjectRegistry, CopyAndShareRegistryRegister) {
    QV_ObjectRegistry registry{8};
    QV_Object original(&registry);
    original.flags = 2;
    // A copy is an object of its own to the registry: the count becomes 2, and both have to
    // unregister.
    QV_Object copy(original);
    EXPECT_EQ(copy.registry, &registry);
    EXPECT_EQ(copy.flags, 2u);
    EXPECT_EQ(registry.getCount(), 2);

    QV_Object other;
    QV_Object::shareRegistry(other, original);
    EXPECT_EQ(other.registry, &registry);
    EXPECT_EQ(registry.getCount(), 3);
    // Passing null is the way to leave, and takes the count from 3 back to 2.
    other.setRegistry(nullptr);
    EXPECT_EQ(registry.getCount(), 2);
}

TEST(ObjectRegistry, GrowsWithOneNoteAndKeepsEveryObject) {
    QV_ObjectRegistry registry{256};
    std::vector<std::unique_ptr<QV_Object>> objects;
    // Held by unique_ptr, so the objects keep their addresses while the vector grows. The registry
    // stores raw pointers to them.
    for (int i = 0; i < 255; ++i) objects.push_back(std::make_unique<QV_Object>(&registry));
    EXPECT_EQ(registry.getCapacity(), 256);

    ::testing::internal::CaptureStdout();
    // Brings the count to 256, equal to the capacity, which is enough to cause the growth and
    // print the note once.
    objects.push_back(std::make_unique<QV_Object>(&registry));
    const std::string note = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(note, "Number of Objects exceeded 256. Please increase initial size in QV_Host!\n");
    EXPECT_EQ(registry.getCapacity(), 356);
    EXPECT_EQ(registry.getCount(), 256);

    int kept = 0;
    // Compares by position as well as identity, so swapped entries would lower the sum.
    for (int i = 0; i < registry.getCount(); ++i) kept += registry.entryAt(i).object == objects[i].get();
    EXPECT_EQ(kept, 256);  // entries copied in order
    RecordingObject sender{&registry, 1, "S: Sender"};
    auto receiver = std::make_unique<RecordingObject>(&registry, 2, "R: Receiver");
    // Mask 0 addresses all groups. The 258 visited entries are the 256 plain objects, the sender
    // and the receiver, so entries added after the growth are reached too.
    EXPECT_EQ(sender.sendToRegistry(0, kTestMessage, 0, nullptr), 258);
    EXPECT_EQ(receiver->countOf(kTestMessage), 1);
}

TEST(ObjectRegistry, GrowthSteps) {
    // Pairs of old and new capacity. They sit on both sides of the points where the step changes:
    // 999 still adds 100, while 1000 adds 1000. At the int32_t maximum the capacity can no longer
    // grow.
    const std::vector<std::pair<int32_t, int32_t>> steps = {
        {0, 10},         {99, 109},         {100, 200},         {999, 1099},           {1000, 2000},
        {9999, 10999},   {10000, 20000},    {99999, 109999},    {100000, 200000},
        {2000000000, 2147483647},  {2147483647, 2147483647},
    };
    for (const auto& [from, to] : steps) EXPECT_EQ(QV_ObjectRegistry::grownCapacity(from), to) << from;
}

TEST(ObjectRegistry, ZeroCapacityGrowsOnFirstRegistration) {
    QV_ObjectRegistry registry{0};
    ::testing::internal::CaptureStdout();
    // Starting from zero, growth has to add a fixed minimum, as a step in proportion to the size
    // would stay at 0.
    QV_Object object(&registry);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Number of Objects exceeded 0. Please increase initial size in QV_Host!\n");
    EXPECT_EQ(registry.getCapacity(), 10);
    EXPECT_EQ(registry.getCount(), 1);
}

TEST(ObjectRegistry, DestroyingRegistryReleasesLiveObjects) {
    LogCapture log;
    // Held by pointer so that the test can end the registry's life before that of its objects.
    auto registry = std::make_unique<QV_ObjectRegistry>(16);
    EXPECT_STREQ(registry->getName(), "ObjectRegistry");
    auto first = std::make_unique<RecordingObject>(registry.get(), 2, "A: First");
    auto second = std::make_unique<RecordingObject>(registry.get(), 2, "B: Second");
    QV_ObjectRegistry* dying = registry.get();
    // Both objects are still registered, so they are logged in registration order, sent the
    // farewell message and detached.
    registry.reset();

    EXPECT_EQ(log.text(),
              "Object still alive while shutting down: A: First\n"
              "Object still alive while shutting down: B: Second\n");
    for (auto* object : {first.get(), second.get()}) {
        EXPECT_EQ(object->registry, nullptr);
        ASSERT_EQ(object->countOf(QV_Message_HostGoingAway), 1);
        // The sender is null because the message comes from the registry itself, whose address
        // travels in the data field instead.
        EXPECT_EQ(object->received.back().sender, nullptr);
        EXPECT_EQ(object->received.back().data, dying);
    }
    // The objects still belong to the test and were not deleted by the registry, only released.
    first.reset();
    second.reset();
}

TEST(ObjectRegistry, CleanShutdownIsSilent) {
    LogCapture log;
    {
        QV_ObjectRegistry registry{16};
        registry.setName("AudioHost");
        EXPECT_STREQ(registry.getName(), "AudioHost");
        // Leaves the inner scope before the registry does, so the log is still empty when it is
        // read afterwards.
        RecordingObject object{&registry, 2, "A: A"};
    }
    EXPECT_EQ(log.text(), "");
}

TEST(ObjectRegistry, ReceiverThatKeepsItsRegistryOrLeavesIsStillReleased) {
    // An override that swallows the going-away message, and one that unregisters itself while it is told.
    class Stubborn : public QV_Object {
    public:
        using QV_Object::QV_Object;
        // Swallows the message without calling the base class, so detaching cannot depend on the
        // receiver's cooperation.
        void receiveMessage(QV_Object*, uint32_t, int32_t, void*) override {}
    };
    class Leaving : public RecordingObject {
    public:
        using RecordingObject::RecordingObject;
        void receiveMessage(QV_Object* s, uint32_t t, int32_t a, void* d) override {
            // Removes its own entry while the registry is walking the entries. As the first of
            // three, it leaves a hole that the last entry fills.
            if (t == QV_Message_HostGoingAway) setRegistry(nullptr);
        }
    };
    LogCapture log;
    auto registry = std::make_unique<QV_ObjectRegistry>(16);
    Leaving leaving(registry.get(), 2, "L: Leaving");
    Stubborn stubborn(registry.get());
    RecordingObject last(registry.get(), 2, "Z: Last");
    registry.reset();
    EXPECT_EQ(stubborn.registry, nullptr);
    EXPECT_EQ(leaving.registry, nullptr);
    EXPECT_EQ(last.registry, nullptr);
    // Exactly one message shows that the walk copes with entries that move under it.
    EXPECT_EQ(last.countOf(QV_Message_HostGoingAway), 1);
    // The lines are looked up one by one, so the test does not depend on the order in which the
    // objects are released.
    EXPECT_TRUE(log.contains("Object still alive while shutting down: L: Leaving\n"));
    EXPECT_TRUE(log.contains("Object still alive while shutting down: Object\n"));
    EXPECT_TRUE(log.contains("Object still alive while shutting down: Z: Last\n"));
}

}  // namespace QV_ObjectRegistryTests
