/*
 * Checks the patch text that createSetting hands piece by piece to a callback. The tests share a
 * fixture in which a fake core holds the parameters, a fake host holds the modules and value
 * names, and a QV_PatchState reads both. They change a flag, a meta text, the selection or the
 * format, call write() and compare the result with kPlainText or parts of it. Writing also has
 * effects that are checked: it sums up the size of the binary data, marks the binary parameters as
 * pending and fills the author fields of the core.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/VoxarumFrame/Circuits/PatchStateSupport.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "support/LogCapture.h"

namespace PatchTextWriterTests {

namespace {

using namespace QV_ParamStyle;
using namespace QV_ParamFlag;

// The user pointer must be the std::string that was passed to createSetting; the pieces are
// appended in the order they arrive.
void collect(QV_PatchStateCore*, const char* text, void* user) { *static_cast<std::string*>(user) += text; }

// The modules get the indices 0, 1 and 2 in the order they are added, and the fourth argument of
// core.add refers to them. The core and the host are declared before the state, which takes their
// addresses.
class PatchTextWriterTest : public testing::Test {
protected:
    PatchTextWriterTest() {
        host.addModule("main", "Main Output");
        lfo = host.addModule("LFO1", "LFO 1");
        host.addModule("MM1", "MatrixMod 1");
        core.add("CcOp", "Control Op", k_float, 0, 100);
        core.add("#Delay", "Delay On", k_integer, 0, 0);
        // These three values pin down the rounding of integers: halves go away from zero, so -2.5
        // gives -3 and 2.5 gives 3, while 2.4999 gives 2.
        core.add("Neg", "Negative", k_integer, 1, -2.5f, -10, 10);
        core.add("Pos", "Positive", k_integer, 1, 2.5f, -10, 10);
        core.add("Low", "Low", k_integer, 1, 2.4999f, -10, 10);
        // Wave and Wave2 have the same names and value, but just the first has the named-value
        // flag. It is written as 'Tri', the second name because the range starts at 1, and the
        // other as 2.
        wave = core.add("Wave", "Waveform", k_integer, 1, 2, 1, 3, k_namedValue);
        plain = core.add("Wave2", "Waveform 2", k_integer, 1, 2, 1, 3);
        curve = core.add("Curve", "Curve", k_binary, 1, 0, 0, 10);
        // A target of -1 is written as "none:assigned"; 0 is the id of the first parameter and
        // becomes "main:CcOp".
        core.add("Dest1", "Destination 1", k_target, 2, -1, -1, 100);
        core.add("Dest2", "Destination 2", k_target, 2, 0, -1, 100);
        data = core.add("Data", "Data", k_text, 2, 0, 0, 6);
        // The meter and the hidden parameter must not appear in the text.
        core.add("Meter", "Meter", k_meter, 2, 0.5f);
        core.add("Hid", "Hidden", k_float, 2, 1, 0, 100, k_hidden);
        core.add("Lock", "Locked", k_float, 2, 1.25f, 0, 100, k_locked);
        core.add("Inst", "Instance", k_integer, 2, 4, 0, 100, k_instanceSetting);
        host.setNames(wave, {"Sine", "Tri", "Saw"});
        host.setNames(plain, {"Sine", "Tri", "Saw"});
        core.lists[wave] = makeNames({"Sine", "Tri", "Saw"});
    }

    std::string write() {
        std::string text;
        // The size is cleared first, so what a test reads afterwards counts this one pass.
        state.setBinaryDataSize(0);
        state.createSetting(collect, &text);
        return text;
    }

    FakeStateCore core;
    FakeStateHost host;
    QV_PatchState state{&core, &host};
    StateModule* lfo = nullptr;
    int32_t wave = 0, plain = 0, curve = 0, data = 0;
};

// The numbers after Curve and Data are running chunk numbers and not values. A locked parameter
// gets its value line first and then a "#lock" line with its full name.
const char* const kPlainText =
    "#QV=Pindra3\n#Vers=1\n#Endian=little\n#nm=2\n#ms=none\n#ms=ModWhl\n#nv=1\n#mv=Gate\n"
    "#cm=main\nCcOp=100.00\n#Delay=0\n"
    "#cm=LFO1\nNeg=-3\nPos=3\nLow=2\nWave='Tri'\nWave2=2\nCurve=0\n"
    "#cm=MM1\nDest1=none:assigned\nDest2=main:CcOp\nData=1\nLock=1.25\n#lock=MM1:Lock\nInst=4\n";

TEST_F(PatchTextWriterTest, WholePatchWithoutMetaTextsStartsWithTheProductLine) {
    EXPECT_EQ(write(), kPlainText);
    // Each chunk counts its data plus 16 bytes: 10 + 16 for Curve and 6 + 16 for Data, 48 in all.
    EXPECT_EQ(state.getBinaryDataSize(), 10 + 16 + 6 + 16);
    EXPECT_TRUE(core.table[size_t(curve)].flags & k_statePending);
    EXPECT_TRUE(core.table[size_t(data)].flags & k_statePending);
    EXPECT_EQ(core.current, 2);
}

TEST_F(PatchTextWriterTest, InstanceSettingsAndAMissingCallbackAreLeftOut) {
    // This setting drops the Inst line; the lock line just before it has to stay.
    core.noInstance = 1;
    std::string text = write();
    EXPECT_EQ(text.find("Inst="), std::string::npos);
    EXPECT_NE(text.find("#lock=MM1:Lock\n"), std::string::npos);

    testing::internal::CaptureStdout();
    // Without a callback the call prints a message and returns, so standard output is captured.
    state.createSetting(nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "QV_ParaMan::createSetting: inParamReportProc is NULL!");
}

TEST_F(PatchTextWriterTest, MetaBlockEscapesUserTextsAndKeepsTagListsRaw) {
    // The author's quotes, line feed and backslashes are escaped, while the categories go out
    // unchanged, even with a quote and a line feed inside. The block has its own order, so Bank
    // comes first although it is set last.
    core.setMeta(QV_PatchStateCore::kAuthor, "Ann 'Q'\nB");
    core.setMeta(QV_PatchStateCore::kCategories, "Pad'x\ny");
    core.setMeta(QV_PatchStateCore::kBank, "Fac\\tory");
    core.patchFile = "Old Name.kfp";
    std::string text = write();
    EXPECT_EQ(text.substr(0, text.find("#QV=")),
              "/*@Meta\n\nBank:\n'Fac\\\\tory'\n\nAuthor:\n'Ann \\'Q\\'\\nB'\n\nCategories:\n'Pad'x\ny'\n\n*/\n\n");
    // The core's author field receives the unescaped text.
    EXPECT_STREQ(core.midiA, "Ann 'Q'\nB");
    EXPECT_STREQ(core.midiP, "");

    // A later author keeps the first one and records the file name the patch had.
    core.setMeta(QV_PatchStateCore::kAuthor, "Bo");
    write();
    EXPECT_STREQ(core.midiA, "Ann 'Q'\nB");
    EXPECT_STREQ(core.midiP, "Old Name.kfp");
    core.patchFile = "Newer.kfp";
    // The recorded file name is not replaced by a later one.
    write();
    EXPECT_STREQ(core.midiP, "Old Name.kfp");

    // Without allocated meta texts the block is left out completely, although an author was set
    // before.
    core.metaAllocated = false;
    EXPECT_EQ(write(), kPlainText);
}

TEST_F(PatchTextWriterTest, BinaryLinesAreNumberedAcrossModules) {
    // The new parameter has the highest id but belongs to module 0. Parameters are written in id
    // order, so a second "#cm=main" line is needed, and its chunk number continues at 2.
    int32_t third = core.add("More", "More", k_binary, 0, 0, 0, 3);
    std::string text = write();
    EXPECT_NE(text.find("Curve=0\n"), std::string::npos);
    EXPECT_NE(text.find("Data=1\n"), std::string::npos);
    EXPECT_NE(text.find("#cm=main\nMore=2\n"), std::string::npos);
    EXPECT_EQ(state.getBinaryDataSize(), 26 + 22 + 19);
    EXPECT_TRUE(core.table[size_t(third)].flags & k_statePending);
}

TEST_F(PatchTextWriterTest, CompressionHidesInactiveModulesOnlyInWholePatches) {
    // An inactive module disappears from a whole patch when compression is on. Its Curve takes no
    // chunk number then, so Data moves from 1 to 0.
    lfo->active = false;
    core.compression = 1;
    std::string text = write();
    EXPECT_EQ(text.find("#cm=LFO1"), std::string::npos);
    EXPECT_EQ(text.find("Curve="), std::string::npos);
    EXPECT_NE(text.find("#cm=MM1\nDest1=none:assigned\n"), std::string::npos);
    EXPECT_NE(text.find("Data=0\n"), std::string::npos);

    // A module preset writes the selected module even though it is inactive. The section is named
    // "LFO" without the number.
    core.selected = 1;
    testing::internal::CaptureStdout();
    text = write();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ParaMan selectedModule: 1\n");
    EXPECT_EQ(text.substr(text.find("#cm=")), "#cm=LFO\nNeg=-3\nPos=3\nLow=2\nWave='Tri'\nWave2=2\nCurve=0\n");
    EXPECT_EQ(text.find("/*@Meta"), std::string::npos);
}

TEST_F(PatchTextWriterTest, ModulePresetsTakeDescendantsThatTheSelectionClaims) {
    StateModule* geometry = host.addModule("L1Geo1", "Geometry");
    StateModule* listed = host.addModule("L1Mod", "Modifier");
    StateModule* stranger = host.addModule("L1Far", "Far");
    geometry->parent = lfo;
    listed->parent = lfo;
    stranger->parent = lfo;
    // Of the three children, only this one is listed in the info of LFO1, so the other two must
    // not be taken along.
    host.infos[1].subModules[0] = int16_t(listed->getModuleId());
    core.add("Geo", "Geo", k_float, 3, 1);
    core.add("Mod", "Mod", k_float, 4, 2);
    core.add("Far", "Far", k_float, 5, 3);
    // This module is added as missing, and its parameter leads to the alert about ID 6.
    host.addModule("Gone", "Gone", false);
    core.add("Ghost", "Ghost", k_float, 6, 4);
    core.selected = 1;

    testing::internal::CaptureStdout();
    LogCapture log;
    std::string text = write();
    testing::internal::GetCapturedStdout();
    // The digit of the selected module is dropped from the child's name: L1Mod becomes LMod. A
    // number of its own stays, so L1Geo1 becomes LGeo1 below.
    EXPECT_NE(text.find("#cm=LMod\nMod=2.00\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Geo="), std::string::npos);
    EXPECT_EQ(text.find("Far="), std::string::npos);
    EXPECT_EQ(log.text(), "ALERT: Module with ID 6 is NULL\n");

    // A selection whose whole subtree belongs to its presets takes every descendant.
    lfo->flags |= QV_ModuleFlag::k_container;
    testing::internal::CaptureStdout();
    text = write();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("#cm=LGeo1\nGeo=1.00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("#cm=LFar\nFar=3.00\n"), std::string::npos);
    // The parent links are cut before the fixture's host is destroyed.
    geometry->parent = listed->parent = stranger->parent = nullptr;
}

// A value that shows as zero is written without a sign, so that the text read back writes the same text.
TEST_F(PatchTextWriterTest, ValuesThatShowAsZeroCarryNoSign) {
    // The sign depends on the rounded text and not on the value: -0.0049 shows as 0.00 and loses
    // it, -0.006 shows as -0.01 and keeps it.
    const struct {
        float value;
        const char* text;
    } cases[] = {{-0.001f, "0.00"}, {-0.0049f, "0.00"}, {-0.0f, "0.00"}, {0.001f, "0.00"},
                 {-0.006f, "-0.01"}, {-0.25f, "-0.25"}, {-10.0f, "-10.00"}};
    const int32_t id = core.add("Tilt", "Tilt", k_float, 0, 0, -100, 100);
    for (const auto& entry : cases) {
        core.values[size_t(id)] = entry.value;
        EXPECT_NE(write().find(std::string("\nTilt=") + entry.text + "\n"), std::string::npos) << entry.value;
        core.format = 2;
        // In the comment form a tab ends the value, because a comment follows on the same line.
        EXPECT_NE(write().find(std::string("\nTilt=") + entry.text + "\t"), std::string::npos) << entry.value;
        // The plain form is restored for the next entry, whose first check expects a line feed.
        core.format = 1;
    }
}

TEST_F(PatchTextWriterTest, CommentFormAddsCommentsOnly) {
    core.format = 2;
    std::string text = write();
    EXPECT_NE(text.find("#Endian=little\n\n/*\n\n\tModulator Reference Table\n\n*/\n\n#nm=2\n"), std::string::npos);
    EXPECT_NE(text.find("\n/*\n\n\tLFO 1\n\n*/\n\n#cm=LFO1\nNeg=-3\t\t\t\t// Negative\n"), std::string::npos);
    EXPECT_NE(text.find("Wave='Tri'\t\t\t\t// Waveform=Tri\n"), std::string::npos);
    EXPECT_NE(text.find("CcOp=100.00\t\t\t// Control Op\n"), std::string::npos);
    EXPECT_NE(text.find("Curve=0\t\t\t\t// binary data for Curve\n"), std::string::npos);
    EXPECT_NE(text.find("Dest1=none:assigned\t// Destination 1\n"), std::string::npos);
    EXPECT_NE(text.find("Dest2=main:CcOp\t// Destination 2\n"), std::string::npos);

    // Title blocks are removed together with the blank lines around them, then the tabs and
    // comments at the line ends. What remains must be the plain text, character for character.
    std::string stripped = std::regex_replace(text, std::regex("\n/\\*\n\n\t[^\n]*\n\n\\*/\n\n"), "");
    stripped = std::regex_replace(stripped, std::regex("\t+// [^\n]*"), "");
    EXPECT_EQ(stripped, kPlainText);
}

}  // namespace

}  // namespace PatchTextWriterTests
