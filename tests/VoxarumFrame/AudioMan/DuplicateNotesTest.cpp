#include <gtest/gtest.h>

#include "tests/VoxarumFrame/AudioMan/AudioManEventsFake.h"
#include "support/LogCapture.h"

namespace DuplicateNotesTests {

namespace {

struct Note {
    int32_t type;
    int32_t stamp;
    float velocity;
    int32_t channel = 0;
    float note = 60;
};

// Queues the notes (without time offset), runs the block's hand-over and returns the types left behind.
std::vector<int32_t> typesAfterHandOver(const std::vector<Note>& notes) {
    OwnedProcessBlock block;
    RecordingLink link;
    EventsAudioMan audioMan;
    audioMan.processBlock = block.block;
    audioMan.nextEventLink = &link;
    audioMan.options[QV_AudioManEvents::kOptionNoEventOffset] = 1;
    for (const Note& note : notes) audioMan.queueEvent(note.type, note.channel, note.stamp, note.note, note.velocity);
    audioMan.handOverEvents();
    std::vector<int32_t> types;
    for (QV_MidiEvent* e = audioMan.getEventPools().readBegin(); e < audioMan.getEventPools().readEnd(); ++e)
        types.push_back(e->type);
    return types;
}

constexpr int32_t kRemoved = QVET_RemovedDuplicate;

TEST(DuplicateNotes, RepeatedOnOffPairIsRemoved) {
    LogCapture log;
    EXPECT_EQ(typesAfterHandOver({{0, 0, 100}, {0, 10, 0}, {0, 20, 100}, {0, 30, 0}}),
              (std::vector<int32_t>{0, kRemoved, kRemoved, 0}));
    EXPECT_TRUE(log.contains("Removing 1 duplicate NoteOn/Offs"));
}

TEST(DuplicateNotes, CasesThatRemoveNothing) {
    LogCapture log;
    const std::vector<std::vector<Note>> cases = {
        // A second on and one off: i must reach 2.
        {{0, 0, 100}, {0, 10, 100}, {0, 20, 0}},
        // Type-1 note-offs take no part.
        {{0, 0, 100}, {1, 10, 0}, {0, 20, 100}, {1, 30, 0}},
        // Other channel and other note are other notes.
        {{0, 0, 100}, {0, 10, 0, 1}, {0, 20, 100, 1}, {0, 30, 0, 0, 61}},
        // The repeat comes after the window (the first record past it still counts, the rest do not).
        {{0, 0, 100}, {0, 129, 0}, {0, 140, 100}, {0, 150, 0}},
    };
    for (const auto& notes : cases) {
        std::vector<int32_t> types = typesAfterHandOver(notes);
        for (int32_t type : types) EXPECT_NE(type, kRemoved);
    }
    EXPECT_FALSE(log.contains("Removing"));
}

TEST(DuplicateNotes, ManyNotesAreReported) {
    LogCapture log;
    std::vector<Note> notes;
    for (int32_t i = 0; i < 17; ++i) notes.push_back({0, i * 200, 100, 0, float(i)});
    notes.push_back({0, 5000, 0, 0, 3});
    typesAfterHandOver(notes);
    EXPECT_TRUE(log.contains("totalNoteOns 17 - totalNoteOffs 1"));
}

}  // namespace

}  // namespace DuplicateNotesTests
