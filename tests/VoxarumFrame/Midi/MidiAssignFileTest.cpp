/*
 * Checks how a MidiAssignMap is filled from text or a file, edited and written back, and what
 * happens when the file is absent, too large or not writable. A provider links module and
 * parameter names to the ids kept in the records, in both directions. The map holds tables of
 * limited size with a count for each, so the tests look at the count, the order of the records and
 * the slots beyond it. Refused reads must leave the map as it was; messages are checked in the
 * captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/VoxarumFrame/Midi/MidiAssignFixtures.h"
#include "tests/VoxarumFrame/Midi/PreferenceFixtures.h"
#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "support/LogCapture.h"

namespace MidiAssignFileTests {

using namespace PreferenceFixtures;

namespace {

class MidiAssignFile : public ::testing::Test {
protected:
    fs::path file() { return maker_.file("com.Maker.Sub.midiassign.txt"); }
    std::vector<std::string> records(MidiAssignMap& map) {
        std::vector<std::string> all;
        for (int i = 0; i < map.getNumberOfMIDIassigns(); ++i) all.push_back(describe(map.getAssigns()[i]));
        return all;
    }
    // addAssign is called inside an Edit whose scope ends with this method, so each record is a
    // separate edit.
    void add(MidiAssignMap& map, const MidiAssignRecord& record) {
        MidiAssignMap::Edit edit(map);
        map.addAssign(record);
    }

    MakersFolder maker_;
    FakeParameterProvider provider_ = makeSynthProvider();
    LogCapture log_;
};

// i % 128 keeps the controller numbers in 0 to 127, however many lines are asked for.
std::string assignmentLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "1:" + std::to_string(i % 128) + "=OSC1:Pitch, normal, 0, Continuous7bit, No\n";
    return text;
}

}  // namespace

TEST_F(MidiAssignFile, TheFileIsFoundInTheMakersFolder) {
    EXPECT_EQ(getMidiAssignPath("Maker", "Main", "Sub"), file());
    maker_.block();
    EXPECT_EQ(getMidiAssignPath("Maker", "Main", "Sub"), std::nullopt);
}

TEST_F(MidiAssignFile, WhatIsWrittenReadsBackTheSame) {
    MidiAssignMap map;
    map.parseText("Page3:Main, 1, 0, 0, 0\n", &provider_);
    ASSERT_EQ(map.getNumberOfPages(), 1);
    add(map, {1, 74, 0, 1, 0, 2, 0, 0});
    add(map, {0, 11, 2, 5, 3, 3, 0, 1});
    add(map, {16, 1, -1, 2, 0, 1, 0, 0});
    const int before = getFileWriteCount();
    ASSERT_TRUE(map.writeFile(file(), &provider_));
    EXPECT_EQ(getFileWriteCount(), before + 1);
    EXPECT_TRUE(log_.contains("WRITING midiAssignFile"));
    EXPECT_EQ(readFile(file()), "// Global MidiCC Map\n\n\n"
                                "Page3:Main, 1, 0, 0, 0\n"
                                "1:74=OSC1:Pitch, normal, 0, Continuous7bit, No //Oscillator 1:Pitch\n"
                                "0:11=ENV:Atk, semitone, 3, Continuous14bit, Yes //Envelope:Attack\n"
                                "16:1=none, integer, 0, Encoder64, No //no parameter\n");

    MidiAssignMap reread;
    log_.clear();
    ASSERT_TRUE(reread.readFile(file(), &provider_));
    // Everything comes back the same except fromText, the seventh field, which turns from 0 to 1
    // for records read from text.
    EXPECT_EQ(records(reread), (std::vector<std::string>{describe({1, 74, 0, 1, 0, 2, 1, 0}),
                                                         describe({0, 11, 2, 5, 3, 3, 1, 1}),
                                                         describe({16, 1, -1, 2, 0, 1, 1, 0})}));
    EXPECT_EQ(reread.getNumberOfPages(), 1);
    EXPECT_FALSE(log_.contains("Error"));
}

TEST_F(MidiAssignFile, AMissingFileKeepsTheMap) {
    MidiAssignMap map;
    add(map, {1, 74, 0, 1, 0, 2, 0, 0});
    EXPECT_FALSE(map.readFile(file(), &provider_));
    EXPECT_TRUE(log_.contains("No midiassign-file"));
    // A first start has no assignments yet: that is no error.
    EXPECT_FALSE(log_.contains("ERROR")) << log_.text();
    EXPECT_EQ(map.getNumberOfMIDIassigns(), 1);
}

TEST_F(MidiAssignFile, PlainWordsAreLoggedAndSkipped) {
    MidiAssignMap map;
    // The unreadable line does not end the parsing: the assignment after it is still read, and the
    // header and the blank lines are passed over.
    map.parseText("// Global MidiCC Map\n\n\nsome plain words\n1:74=OSC1:Pitch, normal, 0, Continuous7bit, No\n", &provider_);
    EXPECT_EQ(map.getNumberOfMIDIassigns(), 1);
    EXPECT_TRUE(log_.contains("Error: was not able to parse line: 'some plain words'"));
}

TEST_F(MidiAssignFile, CountsStopAt1023) {
    MidiAssignMap map;
    map.parseText(assignmentLines(1100).c_str(), &provider_);
    EXPECT_EQ(map.getNumberOfMIDIassigns(), MidiAssignMap::kMaxAssigns);
    EXPECT_TRUE(log_.contains("error: MidiAssignMap::setNumberOfMIDIassigns, number of assigns is limited to 1024"));

    log_.clear();
    add(map, {1, 1, 0, 1, 0, 2, 0, 0});
    EXPECT_EQ(map.getNumberOfMIDIassigns(), MidiAssignMap::kMaxAssigns);
    EXPECT_TRUE(log_.contains("error: too many midi assigns. cannot set any more!"));

    MidiAssignMap::Edit edit(map);
    // A negative count is refused and the old one stays.
    map.setNumberOfMIDIassigns(-1);
    EXPECT_EQ(map.getNumberOfMIDIassigns(), MidiAssignMap::kMaxAssigns);
}

TEST_F(MidiAssignFile, PageLinesFillThePageTable) {
    MidiAssignMap map;
    // The numbers are the left, right, upper and lower page. A name is cut to 23 characters, and
    // the line without numbers is not counted, so 2 of the 3 pages remain.
    const std::string text = "Page3:Name, 1, 2, 4, 5\nPage4:" + std::string(30, 'n') + ", 0, 0, 0, 0\nPage9:Broken\n";
    map.parseText(text.c_str(), &provider_);
    ASSERT_EQ(map.getNumberOfPages(), 2);
    const MidiAssignPage& page = map.getPages()[0];
    EXPECT_STREQ(page.name, "Name");
    EXPECT_EQ(std::vector<int>({page.pageId, page.leftPage, page.rightPage, page.upPage, page.downPage}),
              std::vector<int>({3, 1, 2, 4, 5}));
    EXPECT_EQ(std::string(map.getPages()[1].name), std::string(23, 'n'));
    EXPECT_TRUE(log_.contains("result: Page id 3, Name, 1, 2, 4, 5"));
    EXPECT_TRUE(log_.contains("2 results"));

    std::string pages;
    // More pages than fit: the text replaces the old table, so P127 lands at index 126, and what
    // follows overwrites the last slot, which ends up with P130.
    for (int i = 1; i <= 130; ++i) pages += "Page" + std::to_string(i) + ":P" + std::to_string(i) + ", 0, 0, 0, 0\n";
    map.parseText(pages.c_str(), &provider_);
    EXPECT_EQ(map.getNumberOfPages(), MidiAssignMap::kMaxPages);
    EXPECT_STREQ(map.getPages()[126].name, "P127");
    EXPECT_STREQ(map.getPages()[127].name, "P130");

    map.parseText("1:74=OSC1:Pitch, normal, 0, Continuous7bit, No\n", &provider_);
    EXPECT_EQ(map.getNumberOfPages(), MidiAssignMap::kMaxPages) << "a text without pages keeps them";
}

TEST_F(MidiAssignFile, RemovingKeepsTheOtherRecordsInOrder) {
    MidiAssignMap map;
    for (MidiAssignRecord record : {MidiAssignRecord{1, 1, 2}, MidiAssignRecord{1, 2, 2}, MidiAssignRecord{1, 3, 0},
                                    MidiAssignRecord{1, 4, 2}, MidiAssignRecord{1, 5, 1}})
        add(map, record);
    // Removes by parameter id, the third field: controllers 1, 2 and 4 go, and 3 and 5 move down
    // to slots 0 and 1.
    map.removeAssign(2);
    ASSERT_EQ(map.getNumberOfMIDIassigns(), 2);
    EXPECT_EQ(map.getAssigns()[0].controller, 3);
    EXPECT_EQ(map.getAssigns()[1].controller, 5);
    EXPECT_EQ(describe(map.getAssigns()[2]), describe({})) << "freed slots are cleared";

    MidiAssignRecord outside{};
    // A pointer counts only if it lies within the records in use: neither a record outside the map
    // nor the freed slot 2 removes anything.
    map.removeAssignAt(&outside);
    map.removeAssignAt(&map.getAssigns()[2]);
    EXPECT_EQ(map.getNumberOfMIDIassigns(), 2);
    map.removeAssignAt(&map.getAssigns()[0]);
    ASSERT_EQ(map.getNumberOfMIDIassigns(), 1);
    EXPECT_EQ(map.getAssigns()[0].controller, 5);
}

TEST_F(MidiAssignFile, FindAssignSkipsTheSelectedModes) {
    MidiAssignMap map;
    // Modes 6 and 7 are passed over, so of the three records for parameter 4 the last one is
    // found.
    add(map, {1, 1, 4, 6});
    add(map, {1, 2, 4, 7});
    add(map, {1, 3, 4, 1});
    ASSERT_NE(map.findAssign(4), nullptr);
    EXPECT_EQ(map.findAssign(4)->controller, 3);
    EXPECT_EQ(map.findAssign(5), nullptr);
}

TEST_F(MidiAssignFile, AFailedWriteCountsNothingAndKeepsTheOldFile) {
    MidiAssignMap map;
    const int before = getFileWriteCount();
    EXPECT_FALSE(map.writeFile(maker_.file("missing/file.txt"), &provider_));
    EXPECT_TRUE(log_.contains("Can't open midiAssignFile for writing"));
    EXPECT_EQ(getFileWriteCount(), before);

    // A directory that is not empty stands at the file's path, so the new text cannot take its
    // place; nothing is counted and the directory survives.
    fs::create_directories(file() / "occupied");
    EXPECT_FALSE(map.writeFile(file(), &provider_));
    EXPECT_EQ(getFileWriteCount(), before);
    EXPECT_TRUE(fs::is_directory(file() / "occupied"));
}

TEST_F(MidiAssignFile, OversizedFilesAreRefusedUnread) {
    MidiAssignMap map;
    add(map, {1, 74, 0, 1, 0, 2, 0, 0});
    // One byte over the limit. Newlines alone would parse without complaint, so the refusal can
    // only come from the size.
    writeFile(file(), std::string(MidiAssignMap::kMaxFileSize + 1, '\n'));
    EXPECT_FALSE(map.readFile(file(), &provider_));
    EXPECT_TRUE(log_.contains("is too large"));
    EXPECT_EQ(map.getNumberOfMIDIassigns(), 1);
}

}  // namespace MidiAssignFileTests
