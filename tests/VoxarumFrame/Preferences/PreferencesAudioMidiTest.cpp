// The editor's MIDI assignment messages to the engine store: map changes, the rewritten file and the
// announcement to the editor side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/VoxarumFrame/Preferences/FakeParameterProvider.h"
#include "tests/VoxarumFrame/Preferences/PreferencesAudioStore.h"
#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Events/QV_IInterComPort.h"
#include "support/LogCapture.h"

namespace PreferencesAudioMidiTests {

namespace {

// One text message as it was sent. The defaulted comparison lets a whole list be checked in order,
// including the addressees.
struct Post {
    std::string addressees, subject, payload;
    bool operator==(const Post&) const = default;
};

// Has no comparison of its own, so the fields are checked one by one in expectAnnounced.
struct Broadcast {
    uint32_t mask, type;
    int32_t argument;
    void* data;
};

class RecordingInterCom : public QV_IInterComPort {
public:
    void post(const char* addressees, const char* subject, const char* payload) override {
        posts.push_back({addressees, subject, payload});
    }
    int sendToRegistry(uint32_t mask, uint32_t type, int32_t argument, void* data) override {
        broadcasts.push_back({mask, type, argument, data});
        // The same result for every broadcast, so the tests depend only on what was sent.
        return 0;
    }
    std::vector<Post> posts;
    std::vector<Broadcast> broadcasts;
};

class PreferencesAudioMidi : public ::testing::Test {
protected:
    // Before the equals sign stand channel and controller, after it module and parameter, then
    // mode, page, controller type and page binding. Text behind // is a remark. This line refers
    // to parameter 0.
    const char* kPitchLine = "1:74=OSC1:Pitch, normal, 0, Continuous7bit, No //Oscillator 1:Pitch";
    // Differs from the pitch line in every field, so a change that missed one would be noticed. It
    // reads as channel 2, controller 20, parameter 2, mode 3, page 3, type 1 and page bound.
    const char* kAttackLine = "2:20=ENV:Atk, fine, 3, Encoder64, Yes";

    // Without a provider the store receives null and has no means of resolving module and
    // parameter names.
    void send(const char* subject, const std::string& payload, bool withProvider = true) {
        store->receiveCom(subject, payload.c_str(), &interCom, withProvider ? &provider : nullptr);
    }
    MidiAssignMap& map() { return *store->getMidiAssignMap(); }
    int count() { return map().getNumberOfMIDIassigns(); }

    // The handled message ended with one announcement per addressee carrying the current write counter.
    void expectAnnounced() {
        // Read after the message was handled, so a write made by that message is already included.
        std::string counter = std::to_string(getFileWriteCount());
        EXPECT_EQ(interCom.posts, (std::vector<Post>{{"Preferences", "MIDI_ASSIGN_MAP_CHANGED", counter},
                                                     {"MidiLearnPane", "MIDI_ASSIGN_MAP_CHANGED", counter},
                                                     {"MidiAssignMenu", "MIDI_ASSIGN_MAP_CHANGED", counter}}));
        // Fatal, since the lines below index the first broadcast. A failure here leaves the helper
        // before the lists are cleared.
        ASSERT_EQ(interCom.broadcasts.size(), 1u);
        EXPECT_EQ(interCom.broadcasts[0].mask, 1u);
        EXPECT_EQ(interCom.broadcasts[0].type, 192u);
        EXPECT_EQ(interCom.broadcasts[0].argument, 0);
        EXPECT_EQ(interCom.broadcasts[0].data, nullptr);
        // Clearing makes the next check see only what later messages send. Tests that skip this
        // helper clear the lists themselves.
        interCom.posts.clear();
        interCom.broadcasts.clear();
    }
    void expectNotAnnounced() {
        EXPECT_TRUE(interCom.posts.empty());
        EXPECT_TRUE(interCom.broadcasts.empty());
    }

    ParameterFixtures::FakeParameterProvider provider = ParameterFixtures::makeSynthProvider();
    RecordingInterCom interCom;
    ScopedStore store{makeDescription("MidiMessages")};
    // Declared after the store, so the capture starts once the store exists. One test compares the
    // whole captured text.
    LogCapture log;
};

TEST_F(PreferencesAudioMidi, AddChangeDeleteRewriteTheFileAndAnnounce) {
    // The write counter is not tied to this store, so the tests look at its increase rather than
    // its absolute value.
    int writes = getFileWriteCount();
    send("ADD_MIDI_ASSIGN", kPitchLine);
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(map().getAssigns()[0].controller, 74);
    EXPECT_EQ(map().getAssigns()[0].parameterId, 0);
    EXPECT_EQ(getFileWriteCount(), writes + 1);
    expectAnnounced();
    EXPECT_TRUE(log.contains("QV_PreferencesAudio::receiveCom ")) << log.text();
    EXPECT_TRUE(log.contains(", ADD_MIDI_ASSIGN 1:74=OSC1:Pitch")) << log.text();

    send("ADD_MIDI_ASSIGN", kAttackLine);
    // The number before the arrow is the index of the record to replace. Record 0 turns from pitch
    // into attack, so both records now hold the same assignment.
    send("SINGLE_MIDI_ASSIGN_CHANGED", std::string("0->") + kAttackLine);
    // Two messages were announced since the last check, while expectAnnounced accepts exactly one
    // set, so both are dropped here.
    interCom.posts.clear();
    interCom.broadcasts.clear();
    ASSERT_EQ(count(), 2);
    const MidiAssignRecord& changed = map().getAssigns()[0];
    EXPECT_EQ(changed.channel, 2);
    EXPECT_EQ(changed.controller, 20);
    EXPECT_EQ(changed.parameterId, 2);
    EXPECT_EQ(changed.mode, 3);
    EXPECT_EQ(changed.page, 3);
    EXPECT_EQ(changed.type, 1);
    EXPECT_EQ(changed.pageBound, 1);
    EXPECT_EQ(changed.fromText, 1);

    // What was written reads back.
    MidiAssignMap reread;
    // Reading into a separate map checks the file itself and not the state the store holds in
    // memory.
    ASSERT_TRUE(reread.readFile(*getMidiAssignPath("Quill", "Talvin", "MidiMessages"), &provider));
    EXPECT_EQ(reread.getNumberOfMIDIassigns(), 2);
    EXPECT_EQ(reread.getAssigns()[0].controller, 20);

    writes = getFileWriteCount();
    // A delete carries the bare index, without an arrow. The record that was at index 1 moves to
    // 0.
    send("SINGLE_MIDI_ASSIGN_DELETED", "0");
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(map().getAssigns()[0].controller, 20);
    EXPECT_EQ(getFileWriteCount(), writes + 1);
    expectAnnounced();
}

// The unknown module NOPE makes the line fail, but the message was well formed and is announced
// all the same. The malformed messages in the next test are not.
TEST_F(PreferencesAudioMidi, LinesThatDoNotParseLeaveTheMapButStillAnnounce) {
    send("ADD_MIDI_ASSIGN", kPitchLine);
    interCom.posts.clear();
    interCom.broadcasts.clear();
    send("ADD_MIDI_ASSIGN", "1:74=NOPE:Pitch, normal, 0, Continuous7bit, No");
    EXPECT_EQ(count(), 1);
    expectAnnounced();
    send("SINGLE_MIDI_ASSIGN_CHANGED", "0->1:74=NOPE:Pitch, normal, 0, Continuous7bit, No");
    // Still the pitch parameter, so a line that fails to parse does not leave the record half
    // changed.
    EXPECT_EQ(map().getAssigns()[0].parameterId, 0);
    expectAnnounced();
}

TEST_F(PreferencesAudioMidi, BadChangeMessagesChangeNothing) {
    send("ADD_MIDI_ASSIGN", kPitchLine);
    interCom.posts.clear();
    interCom.broadcasts.clear();
    int writes = getFileWriteCount();

    struct Case {
        std::string payload;
        bool withProvider;
        const char* error;
    };
    // With one record only index 0 exists, so 1 is past the end, -1 is before the start and x is
    // no number. All three get the same error. The last two rows have a good index but lack the
    // arrow or the provider.
    const Case cases[] = {
        {std::string("1->") + kAttackLine, true, "ERROR: QV_PreferencesAudio::receiveCom -> wtf are you sending me?"},
        {std::string("-1->") + kAttackLine, true, "ERROR: QV_PreferencesAudio::receiveCom -> wtf are you sending me?"},
        {std::string("x->") + kAttackLine, true, "ERROR: QV_PreferencesAudio::receiveCom -> wtf are you sending me?"},
        {std::string("0") + kAttackLine, true, "ERROR: QV_PreferencesAudio::receiveCom no delimiter '->' found"},
        {std::string("0->") + kAttackLine, false,
         "ERROR: QV_PreferencesAudio::receiveCom -> no parameter provider set, can't update midi assign"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        // Three rows expect the same text, so without clearing, a message from an earlier row
        // could satisfy a later one.
        log.clear();
        send("SINGLE_MIDI_ASSIGN_CHANGED", c.payload, c.withProvider);
        EXPECT_TRUE(log.contains(c.error)) << log.text();
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(map().getAssigns()[0].controller, 74);
        expectNotAnnounced();
    }
    log.clear();
    send("ADD_MIDI_ASSIGN", kAttackLine, false);
    EXPECT_TRUE(log.contains("no parameter provider set")) << log.text();
    EXPECT_EQ(count(), 1);
    // Covers all the messages above: none of them caused the file to be written again.
    EXPECT_EQ(getFileWriteCount(), writes);
    expectNotAnnounced();
}

TEST_F(PreferencesAudioMidi, DeletesOfNoRecordAndOtherSubjectsDoNothing) {
    send("ADD_MIDI_ASSIGN", kPitchLine);
    interCom.posts.clear();
    interCom.broadcasts.clear();
    // Record 0 exists, so the empty text and "x" must not be read as index 0, which would delete
    // it.
    for (const char* payload : {"1", "-1", "-7", "", "x"}) {
        SCOPED_TRACE(payload);
        log.clear();
        send("SINGLE_MIDI_ASSIGN_DELETED", payload);
        EXPECT_EQ(count(), 1);
        expectNotAnnounced();
    }
    log.clear();
    // A valid index, but without a provider the record stays, and unlike add and change this
    // leaves no error in the log.
    send("SINGLE_MIDI_ASSIGN_DELETED", "0", false);
    send("SOMETHING_ELSE", "0");
    EXPECT_EQ(count(), 1);
    expectNotAnnounced();
    // Only the arrival lines.
    EXPECT_EQ(log.text().find("ERROR"), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find("Warning"), std::string::npos) << log.text();
}

TEST_F(PreferencesAudioMidi, OversizedPayloadsAreCut) {
    // The assignment itself stands at the front, so cutting the tail off the remark does not stop
    // the line from parsing.
    std::string longLine = std::string(kPitchLine) + std::string(3000, ' ') + "tail";
    send("ADD_MIDI_ASSIGN", longLine);
    EXPECT_EQ(count(), 1);
    expectAnnounced();
    send("SINGLE_MIDI_ASSIGN_CHANGED", "0->" + longLine);
    expectAnnounced();
    // The arrow beyond the message size is not seen.
    send("SINGLE_MIDI_ASSIGN_CHANGED", std::string(600, '0') + "->" + kAttackLine);
    // The 600 zeros would count as index 0. Had the arrow been seen, record 0 would now be the
    // attack assignment with controller 20 and not 74.
    EXPECT_TRUE(log.contains("no delimiter '->' found"));
    EXPECT_EQ(map().getAssigns()[0].controller, 74);
}

// The call returns after logging and does not touch the null pointer. The comparison is exact, so
// no other line may be logged.
TEST_F(PreferencesAudioMidi, UpdateWithoutInterComIsLogged) {
    store->sendUpdateMessage(nullptr);
    EXPECT_EQ(log.text(),
              "QV_PreferencesAudio::sendUpdateMessage: can't send message because intercom pointer is NULL!\n");
}

TEST_F(PreferencesAudioMidi, LoadsTheMapFromItsFile) {
    send("ADD_MIDI_ASSIGN", kPitchLine);
    send("ADD_MIDI_ASSIGN", kAttackLine);
    // A second store under another name, so its map starts apart from the first and the two
    // records can come only from the file loaded below.
    ScopedStore other(makeDescription("MidiMessagesOther"));
    ASSERT_TRUE(other->loadMidiAssignMap(*getMidiAssignPath("Quill", "Talvin", "MidiMessages"), &provider));
    EXPECT_EQ(other->getMidiAssignMap()->getNumberOfMIDIassigns(), 2);
}

}  // namespace

}  // namespace PreferencesAudioMidiTests
