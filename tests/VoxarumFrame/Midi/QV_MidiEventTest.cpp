/*
 * Checks how an event record is stored, restored, copied and logged, and which event types the
 * queue accepts. One sample event with known numbers is turned into bytes through a string stream,
 * and those bytes are compared directly, read back, or damaged to make a read fail. The comparison
 * helper covers the fields that go into the stream; value stays outside it and is checked
 * separately where it matters. The table of event types at the end stands alone and uses no
 * record.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "support/LogCapture.h"

namespace QV_MidiEventTests {

namespace {
QV_MidiEvent sampleEvent() {
    QV_MidiEvent event(QVET_Controller, 5, 74.0f, 0.5f, 33);
    event.note = 61;
    event.channel = 5;
    event.noteId = 1234;
    event.controller = 74;
    event.value = 0.25;
    return event;
}

std::string bytesOf(const QV_MidiEvent& event) {
    std::ostringstream out;
    event.write(out);
    return out.str();
}

// value is left out because write doesn't store it, so a restored record may differ there.
void expectSameStoredFields(const QV_MidiEvent& a, const QV_MidiEvent& b) {
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.field1, b.field1);
    EXPECT_EQ(a.field2, b.field2);
    EXPECT_EQ(a.timestamp, b.timestamp);
    EXPECT_EQ(a.note, b.note);
    EXPECT_EQ(a.channel, b.channel);
    EXPECT_EQ(a.noteId, b.noteId);
    EXPECT_EQ(a.controller, b.controller);
}
}  // namespace

// The 40 bytes are ten 4-byte words: the marker 999 (0x03E7) and nine fields, lowest byte first.
// The head is marker, type 3 and id 5; field1 follows at byte 12, and noteId stands at byte 8 · 4
// = 32.
TEST(MidiEvent, WriteProducesFortyLittleEndianBytes) {
    const QV_MidiEvent event = sampleEvent();
    const std::string bytes = bytesOf(event);
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(event.getSerializedSize(), 40);
    EXPECT_EQ(QV_MidiEvent().getSerializedSize(), 40);
    const std::vector<unsigned char> head(bytes.begin(), bytes.begin() + 12);
    EXPECT_EQ(head, (std::vector<unsigned char>{0xE7, 0x03, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0}));
    // field1 74.0f is 0x42940000; noteId 1234 is 0x4D2 at the ninth word.
    EXPECT_EQ(bytes.substr(12, 4), std::string("\x00\x00\x94\x42", 4));
    EXPECT_EQ(bytes.substr(32, 4), std::string("\xD2\x04\x00\x00", 4));
}

TEST(MidiEvent, ReadRestoresEverythingButValue) {
    const QV_MidiEvent original = sampleEvent();
    std::istringstream in(bytesOf(original));
    QV_MidiEvent restored;
    // 9.0 differs from the original's 0.25, so finding it afterwards shows that read leaves value
    // alone.
    restored.value = 9.0;
    ASSERT_TRUE(restored.read(in));
    expectSameStoredFields(restored, original);
    EXPECT_EQ(restored.value, 9.0);  // never stored
}

TEST(MidiEvent, BadOrShortStreamLeavesRecordUnchanged) {
    std::string wrongMarker = bytesOf(sampleEvent());
    wrongMarker[0] = static_cast<char>(0xE8);
    // 30 bytes hold the right marker and more whole fields before the data runs out, so read may
    // not change the record until it has everything.
    const std::string truncated = bytesOf(sampleEvent()).substr(0, 30);
    for (const std::string& stream : {wrongMarker, truncated, std::string(), std::string("\xE7\x03", 2)}) {
        QV_MidiEvent record(QVET_Note, 1, 60.0f, 100.0f, 7);
        const QV_MidiEvent before = record;
        std::istringstream in(stream);
        EXPECT_FALSE(record.read(in));
        expectSameStoredFields(record, before);
    }
}

// Assignment takes value along, unlike the way through a stream.
TEST(MidiEvent, CopyCarriesThePayloadAsItIs) {
    const QV_MidiEvent original = sampleEvent();
    QV_MidiEvent copy;
    copy = original;
    expectSameStoredFields(copy, original);
    EXPECT_EQ(copy.value, 0.25);
}

TEST(MidiEvent, LogLine) {
    LogCapture log;
    QV_MidiEvent(QVET_Note, 2, 60.0f, 0.5f, 12).printToLog();
    EXPECT_EQ(log.text(), "QV_MidiEvent( type 0, id 2, field1 60.00, field2 0.50, timestamp 12 ) \n");
}

// Numbers without a name here, such as 7, 11 and 17, are refused just like -1 and 1000. A
// parameter change is neither queued nor refused but applied at once.
TEST(EventType, QueueAcceptance) {
    using Q = QV_EventQueueing;
    const std::vector<std::pair<int32_t, Q>> table = {
        {QVET_Note, Q::Queued},          {QVET_NoteOff, Q::Queued},          {QVET_NoteChoke, Q::Refused},
        {QVET_Controller, Q::Queued},    {QVET_PitchWheel, Q::Queued},       {QVET_ModWheel, Q::Queued},
        {QVET_Pressure, Q::Queued},      {7, Q::Refused},                    {QVET_AllNotesOff, Q::Queued},
        {QVET_Parameter, Q::AppliedAtOnce}, {QVET_Sustain, Q::Queued},       {11, Q::Refused},
        {17, Q::Refused},                {QVET_CtrlA, Q::Queued},            {QVET_CtrlD, Q::Queued},
        {QVET_NoteExpression_Volume, Q::Queued}, {QVET_NoteExpression_Brightness, Q::Queued},
        {QVET_NoteExpression_Vibrato, Q::Refused}, {QVET_MPE_PitchWheel, Q::Refused},
        {QVET_PitchBendRange, Q::Refused}, {QVET_VoiceRetrigger, Q::Refused}, {QVET_RemovedDuplicate, Q::Refused},
        {-1, Q::Refused},                {1000, Q::Refused},
    };
    for (const auto& [type, expected] : table) EXPECT_EQ(QV_queueingOf(type), expected) << "type " << type;
}

}  // namespace QV_MidiEventTests
