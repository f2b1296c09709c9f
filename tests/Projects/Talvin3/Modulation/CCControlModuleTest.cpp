// The controller control module's value rewrite, its re-sending of controller positions and its entries.
#include <gtest/gtest.h>

#include <vector>

#include "Projects/Talvin3/Modulation/QV_CCControlHost.h"
#include "Projects/Talvin3/Modulation/QV_CCControlModule.h"
#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Events/QV_EventType.h"

namespace {

struct Event {
    int32_t type, id;
    float field1, field2;
};

// Collects what passes the module down the chain.
class Tail : public QV_MidiEventChain {
public:
    void handleEventValues(int32_t type, int32_t id, int32_t, float field1, float field2) override {
        seen.push_back({type, id, field1, field2});
    }
    std::vector<Event> seen;
};

// Queues events and, like the audio manager, delivers them down the chain from the module.
class QueueHost : public QV_CCControlHost {
public:
    bool queueEvent(int32_t type, int32_t id, int32_t, float field1, float field2) override {
        queued.push_back({type, id, field1, field2});
        return true;
    }
    int32_t getControllerNumber(int32_t which) override { return which == 0 ? 2 : 11; }
    // Handling an event must not queue another one here: growing the vector would invalidate the
    // loop that walks it. The queue is emptied only after the last delivery.
    void deliver(QV_CCControlModule& module) {
        for (const Event& e : queued) module.receiveEventValues(e.type, e.id, 0, e.field1, e.field2);
        queued.clear();
    }
    std::vector<Event> queued;
};

// The audio manager and host are declared before the module because its constructor takes their
// addresses, and members are built in order of declaration. The parameter block is attached only
// once the module exists.
struct CCFixture {
    explicit CCFixture(std::vector<QV_CCControlModule::Pair> pairs)
        : module(&am, "CC: CC Control", &host, pairs.data(), int32_t(pairs.size())) {
        module.parameterRegion = reinterpret_cast<uint8_t*>(block);
        module.nextEventLink = &tail;
    }
    void run() { module.process(0, 4, nullptr, nullptr); }

    FakeAudioMan am;
    QueueHost host;
    Tail tail;
    alignas(16) float block[4] = {};
    QV_CCControlModule module;
};

}  // namespace

TEST(CCControlModule, OffsetIsAddedAndAChangeResendsTheRawPositions) {
    CCFixture f({{QVET_CtrlA, QV_CCControlModule::k_offset}, {QVET_CtrlB, QV_CCControlModule::k_offset}});
    f.block[0] = 50.0f;
    f.run();
    // One event for each of the 16 channels, all from the first entry. The second entry's value is
    // still 0, so it sends nothing.
    ASSERT_EQ(f.host.queued.size(), 16u);
    f.host.queued.clear();

    f.module.receiveEventValues(QVET_CtrlA, 2, 0, 2, 0.3f);
    // An offset of 50 adds 0.5. The first event becomes 0.3 + 0.5 = 0.8, while this one would
    // reach 1.3 and is clamped to 1.
    f.module.receiveEventValues(QVET_CtrlA, 2, 0, 2, 0.8f);
    ASSERT_EQ(f.tail.seen.size(), 2u);
    EXPECT_FLOAT_EQ(f.tail.seen[0].field2, 0.8f);
    EXPECT_FLOAT_EQ(f.tail.seen[1].field2, 1.0f);
    // The position is stored before the offset is added. Storing the sum would make the offset
    // pile up each time the position is sent again.
    EXPECT_FLOAT_EQ(f.module.getEntry(0).rawValues[2], 0.8f);

    f.run();  // unchanged: nothing sent
    EXPECT_TRUE(f.host.queued.empty());

    f.block[0] = -20.0f;
    f.tail.seen.clear();
    f.run();
    ASSERT_EQ(f.host.queued.size(), 16u);
    for (int32_t channel = 0; channel < 16; ++channel) {
        EXPECT_EQ(f.host.queued[channel].type, QVET_CtrlA);
        EXPECT_EQ(f.host.queued[channel].id, channel);
        // The controller number comes from the host, which answers 2 for the first assignable
        // controller.
        EXPECT_FLOAT_EQ(f.host.queued[channel].field1, 2.0f);
    }
    // Delivery passes the raw positions through the module again, which now applies -0.2. Channel
    // 2 gives 0.8 - 0.2 = 0.6; the others start from 0 and are clamped there.
    f.host.deliver(f.module);
    ASSERT_EQ(f.tail.seen.size(), 16u);
    for (int32_t channel = 0; channel < 16; ++channel)
        EXPECT_NEAR(f.tail.seen[channel].field2, channel == 2 ? 0.6f : 0.0f, 1e-6f) << channel;

    // Other types pass unchanged; channels outside 0-15 pass without being stored.
    f.tail.seen.clear();
    f.module.receiveEventValues(QVET_ModWheel, 1, 0, 1, 0.5f);
    // Channel 40 has no place in the stored positions, yet the offset still applies: 0.9 - 0.2 =
    // 0.7.
    f.module.receiveEventValues(QVET_CtrlA, 40, 0, 2, 0.9f);
    ASSERT_EQ(f.tail.seen.size(), 2u);
    EXPECT_FLOAT_EQ(f.tail.seen[0].field2, 0.5f);
    EXPECT_FLOAT_EQ(f.tail.seen[1].field2, 0.7f);
}

// A direct entry sends its own value, divided by 100, to all 16 channels when it changes. Incoming
// events of its type pass through unaltered, as 0.42 does here.
TEST(CCControlModule, DirectSetsAllChannelsAndResetForgetsTheValues) {
    CCFixture f({{QVET_ModWheel, QV_CCControlModule::k_direct}});
    f.block[0] = 10.0f;
    f.run();
    ASSERT_EQ(f.host.queued.size(), 16u);
    for (const Event& e : f.host.queued) {
        EXPECT_FLOAT_EQ(e.field1, 1.0f);
        EXPECT_FLOAT_EQ(e.field2, 0.1f);
    }
    f.host.queued.clear();
    f.module.receiveEventValues(QVET_ModWheel, 3, 0, 1, 0.42f);
    EXPECT_FLOAT_EQ(f.tail.seen.back().field2, 0.42f);

    f.module.receiveMessage(nullptr, QV_Message_Reset, 0, nullptr);
    EXPECT_FLOAT_EQ(f.module.getEntry(0).rawValues[3], 0.0f);
    // The block still holds 10, but the reset put the applied value back to 0, so the comparison
    // finds a difference.
    f.run();  // the applied value was forgotten: sent again
    EXPECT_EQ(f.host.queued.size(), 16u);
    f.host.queued.clear();
    // With the parameter at 0 as well, the value after a reset equals the applied one and nothing
    // is due.
    f.block[0] = 0.0f;
    f.module.receiveMessage(nullptr, QV_Message_Reset, 0, nullptr);
    f.run();
    EXPECT_TRUE(f.host.queued.empty());
}

TEST(CCControlModule, EntriesNamesAndOddTypes) {
    CCFixture f({{QVET_PitchWheel, QV_CCControlModule::k_offset},
                 {QVET_PitchWheel, QV_CCControlModule::k_direct},
                 {QVET_ModWheel, QV_CCControlModule::k_offset},
                 {QVET_CtrlB, QV_CCControlModule::k_direct},
                 {QVET_PitchWheel, QV_CCControlModule::k_direct},
                 {77, QV_CCControlModule::k_offset}});
    // Six pairs leave four entries. The second pair repeats the type just before it and is
    // dropped, while the same pair later in the list becomes index 3. Type 77 in sixth place gets
    // no entry, although it gets one when it stands alone, as below.
    EXPECT_EQ(f.module.getEntryCount(), 4);
    EXPECT_EQ(f.module.numParameters, 4);
    struct Case {
        int32_t index;
        const char* shortName;
        const char* longName;
        float minimum, maximum;
    };
    const Case cases[] = {{0, "PitchWO", "Pitch Wheel Offset", -100, 100},
                          {1, "ModWO", "ModWheelOffset", -100, 100},
                          {2, "CtrlBD", "Control B Direct", 0, 10},
                          {3, "PitchWD", "Pitch Wheel Direct", 0, 10}};
    for (const Case& c : cases) {
        QV_ParameterInfo* record = f.module.getParameterInfo(c.index);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->shortName, c.shortName);
        EXPECT_STREQ(record->longName, c.longName);
        EXPECT_EQ(record->minValue, c.minimum);
        EXPECT_EQ(record->maxValue, c.maximum);
        EXPECT_EQ(record->flags, 0x188u);
    }
    // The pitch wheel's offset also clamps to 0..1: the product never offsets the wheel.
    f.module.receiveEventValues(QVET_PitchWheel, 0, 0, 0, -0.5f);
    EXPECT_FLOAT_EQ(f.tail.seen.back().field2, 0.0f);

    // An unknown type still makes a working entry: it has an empty name and a range of zero, and
    // its events are clamped to 0..1, so 1.7 arrives as 1.
    CCFixture odd({{77, QV_CCControlModule::k_offset}});
    EXPECT_STREQ(odd.module.getParameterInfo(0)->shortName, "");
    EXPECT_EQ(odd.module.getParameterInfo(0)->maxValue, 0.0f);
    odd.module.receiveEventValues(77, 0, 0, 0, 1.7f);
    EXPECT_FLOAT_EQ(odd.tail.seen.back().field2, 1.0f);
}
