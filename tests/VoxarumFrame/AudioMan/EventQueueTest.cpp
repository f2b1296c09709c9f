/*
 * Follows events through QV_AudioManEvents, from queueEvent() or receiveMidiBytes() to the link
 * that receives them. Queued events wait in the write side of the pools until handOverEvents()
 * swaps and sorts them; deliverEvents() then sends those due in the current chunk, and
 * requeueEvents() keeps the later ones for the next block. renderEventsOnly() runs a whole block
 * in chunks of 64, so the stamps the link sees count from the start of a chunk, not of the block.
 * With default options a queued stamp is moved 7 samples later, which is why many tests switch the
 * offset off first.
 */
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/AudioMan/AudioManEventsFake.h"
#include "support/LogCapture.h"

namespace EventQueueTests {

namespace {

// The block and the link are members declared before audioMan, so they are destroyed after it and
// the pointers it holds stay valid for its whole life.
class EventQueue : public ::testing::Test {
protected:
    EventQueue() {
        audioMan.processBlock = block.block;
        audioMan.nextEventLink = &link;
    }
    // The stamps of what the link saw, in delivery order.
    std::vector<int32_t> deliveredStamps() const {
        std::vector<int32_t> stamps;
        for (const RecordedEvent& recorded : link.events) stamps.push_back(recorded.timestamp);
        return stamps;
    }
    // Reads the first event on the read side, so it needs a swap() beforehand and at least one
    // event there.
    int32_t storedStamp() { return audioMan.getEventPools().readBegin()->timestamp; }

    OwnedProcessBlock block;
    RecordingLink link;
    EventsAudioMan audioMan;
};

// Without the offset option the stamp 10 is stored as 17. Switching the offset off gives 10 in
// both latency modes, even with output pending, so that option overrides the others. The pools are
// swapped for each case, and the read side then holds that case's event alone.
TEST_F(EventQueue, TimeOffsetFollowsTheOptions) {
    struct Case {
        int32_t baseLatencyBuffer, noOffset, outputPending, stored;
    };
    const Case cases[] = {{0, 0, 0, 17}, {0, 1, 0, 10}, {1, 0, 5, 28}, {1, 1, 5, 10}};
    for (const Case& c : cases) {
        audioMan.options[QV_AudioManEvents::kOptionBaseLatencyBuffer] = c.baseLatencyBuffer;
        audioMan.options[QV_AudioManEvents::kOptionNoEventOffset] = c.noOffset;
        audioMan.setOutputPending(c.outputPending);
        ASSERT_TRUE(audioMan.queueEvent(QVET_Controller, 0, 10, 7, 0.5f));
        audioMan.getEventPools().swap();
        ASSERT_EQ(audioMan.getEventPools().readEnd() - audioMan.getEventPools().readBegin(), 1);
        EXPECT_EQ(storedStamp(), c.stored) << c.baseLatencyBuffer << c.noOffset;
    }
}

TEST_F(EventQueue, TypesAreQueuedAppliedOrRefused) {
    const int32_t queued[] = {0, 1, 3, 4, 5, 6, 8, 10, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    const int32_t refused[] = {-1, 2, 7, 11, 17, 27, 28, 31, 32, 33};
    for (int32_t type : queued) EXPECT_TRUE(audioMan.queueEvent(type, 0, 0, 60, 1)) << type;
    for (int32_t type : refused) EXPECT_FALSE(audioMan.queueEvent(type, 0, 0, 60, 1)) << type;
    EXPECT_TRUE(audioMan.queueEvent(QVET_Parameter, 42, 0, 0.25f, 0));
    // The parameter was accepted but went straight to parameterEvents, so only the types of the
    // first list are pending.
    EXPECT_EQ(audioMan.getEventPools().pendingCount(), std::size(queued));
    ASSERT_EQ(audioMan.parameterEvents.size(), 1u);
    EXPECT_EQ(audioMan.parameterEvents[0].id, 42);
    EXPECT_EQ(audioMan.parameterEvents[0].value, 0.25f);

    // With no link to deliver to, queueEvent() still reports success, yet the pending count shows
    // that the event was not stored.
    audioMan.nextEventLink = nullptr;
    EXPECT_TRUE(audioMan.queueEvent(QVET_Note, 0, 0, 60, 100));
    EXPECT_EQ(audioMan.getEventPools().pendingCount(), std::size(queued));
}

// A note number is rounded, 60.6 to 61, while a controller number is cut, 74.9 to 74. Events that
// are not notes carry -1 as their note.
TEST_F(EventQueue, PayloadIsBuiltFromTheValues) {
    audioMan.options[QV_AudioManEvents::kOptionNoEventOffset] = 1;
    audioMan.queueEvent(QVET_Note, 3, 0, 60.6f, 100);
    audioMan.queueEvent(QVET_Controller, 2, 1, 74.9f, 0.5f);
    audioMan.queueEvent(QVET_Pressure, 1, 2, -1, 0.25f);
    audioMan.renderEventsOnly(64);
    ASSERT_EQ(link.events.size(), 3u);
    const QV_MidiEvent& note = link.events[0].event;
    EXPECT_EQ(note.note, 61);
    EXPECT_EQ(note.channel, 3);
    EXPECT_EQ(note.noteId, -1);
    EXPECT_EQ(note.value, 100.0);
    const QV_MidiEvent& controller = link.events[1].event;
    EXPECT_EQ(controller.controller, 74);
    EXPECT_EQ(controller.note, -1);
    EXPECT_EQ(controller.value, 0.5);
    EXPECT_EQ(link.events[2].event.note, -1);
    // Nobody claimed them, so every one came again as values.
    EXPECT_EQ(link.values.size(), 3u);
}

// The low half of the status byte is the channel, so 0x92 gives id 2. A note-off becomes a note of
// velocity 0 and its release velocity 99 is lost. Pitch bend joins two 7-bit values, low one
// first, and centres them: 0x7F, 0x7F is 16383, and (16383 - 8192) / 8192 is just below 1. Channel
// pressure has one data byte, so two bytes are consumed.
TEST_F(EventQueue, MidiBytesFollowTheStatusTable) {
    struct Case {
        uint8_t bytes[3];
        int32_t consumed;
        int32_t type;
        float field1, field2;
    };
    const Case cases[] = {
        {{0x81, 60, 99}, 3, QVET_Note, 60, 0},           {{0x92, 61, 100}, 3, QVET_Note, 61, 100},
        {{0xA0, 62, 127}, 3, QVET_Pressure, 62, 1.0f},    {{0xD5, 127, 0}, 2, QVET_Pressure, -1, 1.0f},
        {{0xE0, 0, 0x40}, 3, QVET_PitchWheel, 0, 0.0f},  {{0xE0, 0x7F, 0x7F}, 3, QVET_PitchWheel, 0, 8191.0f / 8192},
        {{0xE0, 0, 0}, 3, QVET_PitchWheel, 0, -1.0f},
    };
    audioMan.options[QV_AudioManEvents::kOptionNoEventOffset] = 1;
    for (const Case& c : cases) EXPECT_EQ(audioMan.receiveMidiBytes(c.bytes, 5), c.consumed);
    audioMan.renderEventsOnly(64);
    ASSERT_EQ(link.events.size(), std::size(cases));
    // All cases were queued with stamp 5, so matching them by index relies on the sort keeping
    // queue order for equal stamps.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(link.events[i].event.type, cases[i].type) << i;
        EXPECT_EQ(link.events[i].event.field1, cases[i].field1) << i;
        EXPECT_FLOAT_EQ(link.events[i].event.field2, cases[i].field2) << i;
        EXPECT_EQ(link.events[i].timestamp, 5) << i;
    }
    EXPECT_EQ(link.events[1].event.id, 2);

    const uint8_t controller[] = {0xB3, 7, 100};
    EXPECT_EQ(audioMan.receiveMidiBytes(controller, 9), 3);
    EXPECT_EQ(audioMan.controllers, (std::vector<std::vector<int32_t>>{{3, 7, 100, 9}}));

    const uint8_t program[] = {0xC0, 5};
    EXPECT_EQ(audioMan.receiveMidiBytes(program, 0), 2);
    // The two program changes differ only in this flag. Both consume two bytes and reach
    // `programs`, but just one of them leads to a host code.
    audioMan.programAccepted = false;
    EXPECT_EQ(audioMan.receiveMidiBytes(program, 0), 2);
    EXPECT_EQ(audioMan.programs, (std::vector<int32_t>{5, 5}));
    EXPECT_EQ(audioMan.hostCodes, (std::vector<uint32_t>{2}));

    // Data bytes without a status and system messages consume nothing, so a caller that steps by
    // the return value would not move on.
    for (uint8_t status : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0xF0), uint8_t(0xF8), uint8_t(0xFF)}) {
        const uint8_t bytes[] = {status, 1, 2};
        EXPECT_EQ(audioMan.receiveMidiBytes(bytes, 0), 0) << int(status);
    }
    EXPECT_EQ(audioMan.getEventPools().pendingCount(), 0u);
}

// The loop makes one call more than the pool has places. That call still returns true, so the log
// is the only sign of the loss.
TEST_F(EventQueue, OverflowDropsAndLogsTheEventsBeyondThePool) {
    LogCapture log;
    for (int32_t i = 0; i <= QV_EventPools::kPoolSize; ++i)
        EXPECT_TRUE(audioMan.queueEvent(QVET_Controller, 0, 0, float(i % 128), 0));
    EXPECT_TRUE(log.contains("BAD! difference between write and after-write pointer 0"));
    EXPECT_TRUE(log.contains("QV_MidiEvent( type 3, id 0, field1 0.00, field2 0.00, timestamp 0 )"));
    // A further dropped event lowers the logged difference from 0 to -1, yet delivery below yields
    // exactly kPoolSize events.
    audioMan.queueEvent(QVET_Controller, 0, 0, 1, 0);
    EXPECT_TRUE(log.contains("BAD! difference between write and after-write pointer -1"));

    audioMan.renderEventsOnly(64);
    EXPECT_EQ(link.events.size(), size_t(QV_EventPools::kPoolSize));
    // The next block starts with an empty pool.
    link.events.clear();
    audioMan.queueEvent(QVET_Controller, 0, 0, 1, 0);
    audioMan.renderEventsOnly(64);
    EXPECT_EQ(link.events.size(), 1u);
}

// The event at 200 lies beyond the block of 128 and is carried over as 200 - 128 = 72. In the next
// block that is offset 8 of the second chunk.
TEST_F(EventQueue, EventsBeyondTheBlockMoveToTheNextOne) {
    audioMan.options[QV_AudioManEvents::kOptionNoEventOffset] = 1;
    audioMan.queueEvent(QVET_Controller, 0, 70, 1, 0);
    audioMan.queueEvent(QVET_Controller, 0, 200, 2, 0);
    audioMan.renderEventsOnly(128);
    EXPECT_EQ(deliveredStamps(), (std::vector<int32_t>{6}));  // sample 70 is offset 6 of the second chunk
    EXPECT_EQ(block->chunkUnits, 0u);
    EXPECT_EQ(audioMan.getNumSamplesInNextRenderBlock(), 0);

    link.events.clear();
    audioMan.renderEventsOnly(128);
    ASSERT_EQ(link.events.size(), 1u);
    EXPECT_EQ(link.events[0].event.field1, 2.0f);
    EXPECT_EQ(link.events[0].timestamp, 200 - 128 - 64);
}

// Stamps compare as unsigned, so -1 is the largest and its event, number 1, comes last. The two
// events at 0 keep their queue order, 4 before 7, as do the pairs at 5 and 30.
TEST_F(EventQueue, SortIsStableAndUnsigned) {
    audioMan.options[QV_AudioManEvents::kOptionNoEventOffset] = 1;
    const int32_t stamps[] = {30, -1, 5, 30, 0, 5, 63, 0};
    for (int32_t i = 0; i < int32_t(std::size(stamps)); ++i)
        audioMan.queueEvent(QVET_Controller, 0, stamps[i], float(i), 0);
    audioMan.handOverEvents();
    std::vector<int32_t> order;
    for (QV_MidiEvent* e = audioMan.getEventPools().readBegin(); e < audioMan.getEventPools().readEnd(); ++e)
        order.push_back(int32_t(e->field1));
    EXPECT_EQ(order, (std::vector<int32_t>{4, 7, 2, 5, 0, 3, 6, 1}));

    // A large shuffled block comes out in order, equal stamps in queue order.
    for (int32_t i = 0; i < QV_EventPools::kPoolSize; ++i)
        audioMan.queueEvent(QVET_Controller, 0, (i * 7919) % 500, float(i), 0);
    audioMan.handOverEvents();
    const QV_MidiEvent* e = audioMan.getEventPools().readBegin();
    for (++e; e < audioMan.getEventPools().readEnd(); ++e) {
        ASSERT_LE(e[-1].timestamp, e->timestamp);
        if (e[-1].timestamp == e->timestamp) {
            ASSERT_LT(e[-1].field1, e->field1);
        }
    }
}

// The stamp argument counts within the open chunk of 64 samples. Both 1000001 and 64 are outside
// and become 0, not the last sample; 63 is the last one left as it is.
TEST_F(EventQueue, SendClampsStampsOutsideTheChunk) {
    LogCapture log;
    block->advanceChunk(64);
    QV_MidiEvent event(QVET_Controller, 0, 1, 0, 0);
    audioMan.sendMidiEvent(event, 1000001);
    audioMan.sendMidiEvent(event, 64);
    audioMan.sendMidiEvent(event, 63);
    EXPECT_EQ(deliveredStamps(), (std::vector<int32_t>{0, 0, 63}));
    EXPECT_TRUE(log.contains("timeStamp > 1000000"));
    EXPECT_TRUE(log.contains("timeStamp >= getNumSamplesInNextRenderBlock()"));
    EXPECT_EQ(link.values.size(), 3u);

    // An event the link claims is not offered a second time as values, so the count stays at 3.
    link.claim = true;
    audioMan.sendMidiEvent(event, 1);
    EXPECT_EQ(link.values.size(), 3u);
}

TEST_F(EventQueue, NoteCounterCountsOnlyValidChannelsAndNotes) {
    QV_MultiChannelMIDI_NoteCount counter;
    audioMan.setNoteStateTable(&counter);
    EXPECT_EQ(audioMan.getNoteStateTable(), &counter);
    // Opens a chunk so that stamp 0 lies inside it; with no samples in the chunk even 0 would be
    // out of range.
    block->advanceChunk(64);
    auto send = [&](int32_t type, int32_t channel, float note, float velocity) {
        QV_MidiEvent event(type, channel, note, velocity, 0);
        audioMan.sendMidiEvent(event, 0);
    };
    send(QVET_Note, 16, 60, 100);
    send(QVET_Note, -1, 60, 100);
    // Range is checked after rounding: 127.6 becomes 128 and -0.6 becomes -1, both outside 0 to
    // 127.
    send(QVET_Note, 0, 127.6f, 100);
    send(QVET_Note, 0, -0.6f, 100);
    for (const QV_NoteCountChannel& channel : counter.channels) EXPECT_EQ(channel.held, 0);

    send(QVET_Note, 2, 59.6f, 100);
    EXPECT_EQ(counter.channels[2].noteOns[60], 1);
    EXPECT_EQ(counter.channels[2].held, 1);
    EXPECT_EQ(counter.channels[2].onArrived, 1);
    send(QVET_NoteOff, 2, 61, 0);  // never held: nothing changes
    EXPECT_EQ(counter.channels[2].offArrived, 0);
    // A note with velocity 0 counts as a release. It is the last held note of the channel, so
    // allReleased is set too.
    send(QVET_Note, 2, 60, 0);
    EXPECT_EQ(counter.channels[2].noteOffs[60], 1);
    EXPECT_EQ(counter.channels[2].held, 0);
    EXPECT_EQ(counter.channels[2].allReleased, 1);

    // While hold is set, releasing the last note brings held back to 0 but does not report
    // allReleased.
    counter.channels[3].hold = 1;
    send(QVET_Note, 3, 10, 1);
    send(QVET_NoteOff, 3, 10, 64);
    EXPECT_EQ(counter.channels[3].held, 0);
    EXPECT_EQ(counter.channels[3].allReleased, 0);
}

// With a listener set, an event due in the open chunk is sent from within queueEvent() itself,
// before deliverEvents() runs. Stamp 63 fits the 64 samples and 70 does not. The offset of 7 is
// not added on this path. The external queue gets the range of deliverEvents() as {0, 64} and the
// requeue as {64, 0}.
TEST_F(EventQueue, ExternalQueueTakesDueEventsAtOnce) {
    RecordingEventQueue external;
    audioMan.setEventListener(&external);
    audioMan.handOverEvents();
    block->advanceChunk(64);
    audioMan.queueEvent(QVET_Controller, 0, 63, 1, 0);
    audioMan.queueEvent(QVET_Controller, 0, 70, 2, 0);
    EXPECT_EQ(deliveredStamps(), (std::vector<int32_t>{63}));
    audioMan.deliverEvents(0, 64);
    block->endChunk();
    audioMan.requeueEvents(64);
    EXPECT_EQ(external.ranges, (std::vector<EventRange>{{0, 64}, {64, 0}}));

    // The stored stamp was reduced by the chunk length.
    link.events.clear();
    audioMan.renderEventsOnly(64);
    EXPECT_EQ(deliveredStamps(), (std::vector<int32_t>{6}));
}

}  // namespace

}  // namespace EventQueueTests
