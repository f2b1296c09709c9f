// MIDI banks from the MIDI programs folder and program selection.
#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <optional>

#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "tests/VoxarumFrame/Parameters/ParameterAccessSupport.h"
#include "tests/VoxarumFrame/Parameters/PresetFileBytes.h"
#include "support/LogCapture.h"

namespace MidiProgramsTests {

namespace {

namespace fs = boost::filesystem;
using namespace PresetFileBytes;

// Runs an engaged audio manager against a real programs folder that is created before each test
// and deleted after it. The tests write preset files holding states captured at chosen volumes,
// have the manager build its banks from them, and then select programs. The volume tells which
// file was applied, and the instance record shows the names of the built list.
class MidiPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        man.engage();
        core = man.core;
        std::optional<fs::path> found;
        QV_getProductDirectory(found, 25, 1, &man.info, 0);
        ASSERT_TRUE(found && !found->empty());
        programs = *found;
        fs::create_directories(programs);
    }
    void TearDown() override {
        fs::remove_all(programs);
    }
    float& volume() { return core->parameters.back().value; }
    // Captures a state at volume v, copies its text by length, and puts the old volume back, so
    // making preset files does not change the current sound.
    std::string stateWith(float v) {
        float old = volume();
        volume() = v;
        int32_t length = 0;
        const char* state = man.getStateInfo(&length, false);
        std::string text(state, size_t(length));
        volume() = old;
        return text;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        QV_InstanceRec* record = man.getInstanceRecord();
        // No list at all reads as an empty one.
        if (record && record->programs)
            for (const QV_MidiProgram& p : *record->programs) out.push_back(p.name);
        return out;
    }

    static void declare(ParamCore& core) {
        core.add("Osc", QV_ParameterInfo::make("Vol", "Volume", QV_ParamStyle::k_float, 0, 0, 1, 0.5f));
    }

    // Declared before the manager, so the fresh records exist when it is built and outlive it.
    FreshInstanceRecords records;
    ParamAudioMan man{declare};
    ParamCore* core = nullptr;
    fs::path programs;
};

TEST_F(MidiPrograms, BanksComeFromTheFolderAndItsSubfolders) {
    write((programs / "a.kfp").string(), stateWith(0.1f));
    // The state must also be found behind 60 bytes of other data.
    write((programs / "b.fxp").string(), std::string(60, 'h') + stateWith(0.2f));
    write((programs / "notes.txt").string(), "skipped");
    fs::create_directories(programs / "Pads");
    write((programs / "Pads" / "c.kfp").string(), stateWith(0.3f));

    volume() = 0.65f;
    man.createMidiPrograms();
    // Names read bank:program. The folder itself is bank 0, its subfolder is bank 1, and the text
    // file takes no number.
    EXPECT_EQ(names(), (std::vector<std::string>{"0:0 a", "0:1 b", "1:0 c"}));
    EXPECT_FLOAT_EQ(volume(), 0.65f) << "building the banks leaves the sound as it was";

    char name[64];
    man.setCurrentMidiBank(1);
    EXPECT_TRUE(man.setMidiProgram(0, name));
    EXPECT_STREQ(name, "1:0 c");
    EXPECT_FLOAT_EQ(volume(), 0.3f);
    // Bank 1 holds one program, so index 5 is refused and the volume stays at 0.3.
    EXPECT_FALSE(man.setMidiProgram(5, name));
    EXPECT_FLOAT_EQ(volume(), 0.3f);
    man.setCurrentMidiBank(0);
    EXPECT_TRUE(man.setMidiProgram(1, nullptr));
    EXPECT_FLOAT_EQ(volume(), 0.2f);

    // A rebuild replaces the list as a whole.
    fs::remove(programs / "a.kfp");
    man.createMidiPrograms();
    EXPECT_EQ(names(), (std::vector<std::string>{"0:0 b", "1:0 c"}));
}

TEST_F(MidiPrograms, AFolderWithOneFileGivesNoBanksAndLongNamesAreCut) {
    write((programs / "only.kfp").string(), stateWith(0.1f));
    man.createMidiPrograms();
    EXPECT_TRUE(names().empty());
    EXPECT_FALSE(man.setMidiProgram(0, nullptr));

    const std::string longName(80, 'n');
    write((programs / (longName + ".kfp")).string(), stateWith(0.2f));
    man.createMidiPrograms();
    ASSERT_EQ(names().size(), 2u);
    // The prefix "0:0 " takes 4 characters, which leaves 58 of the 80; with its terminator the
    // name fits the 64-byte buffer below.
    EXPECT_EQ(names()[0].size(), 62u);
    char out[64];
    EXPECT_TRUE(man.setMidiProgram(0, out));
    EXPECT_EQ(std::string(out), names()[0]);
}

}  // namespace

}  // namespace MidiProgramsTests
