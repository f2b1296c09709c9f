// Saving the GUI script: a plain save reloads to the same tree, an optimised save turns shared attribute values
// into styles, the standard colours stay out, and the line forms of attributes follow their step.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "tests/QV_View/Interface/ScriptFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace ScriptWriterTests {

using ScriptFixture::ScriptEditor;

namespace {

// Counts the places where the piece starts. The search goes on one character after each hit, so
// overlapping hits count too: "aa" is found twice in "aaa".
size_t countOfPiece(const std::string& text, const std::string& piece) {
    size_t found = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++found;
    return found;
}

// A small tree with one of each thing a save must carry over: a colour used by a pane, nested
// controls, bindings with and without a value string, a control on two layers, a text with a blank
// in it and a listener. The LISTENER comes last, since the reader finds only controls made above
// it.
constexpr const char* kTree =
    "COLOUR name='panel' rgba='203040ff'\n"
    "CONTROL type='Pane' name='P' bounds='100 50 300 200' parent='root'\n"
    "PROPERTY control='P' name='colours' id='0' value='panel'\n"
    "CONTROL type='Knob' name='K' bounds='10 10 48 48' parent='P'\n"
    "PARAMETER control='K' port='Knob Value' module='OSC1' parameter='Vol' valuestring='percent'\n"
    "PROPERTY control='K' name='customScale' id='0' value='0.25'\n"
    "CONTROL type='StandIn' name='B' bounds='70 10 26 12' parent='P' layerMask='3'\n"
    "PARAMETER control='B' port='value' module='LFO1' parameter='Polar'\n"
    "CONTROL type='Label' name='L' bounds='0 0 64 12' parent='root'\n"
    "PROPERTY control='L' name='labeltext' value='Hello there'\n"
    "LISTENER control='B' port='listen' listento='K' extport='Knob Value'\n";

// Saves the editor's tree to a file and loads the file into a fresh editor.
std::string roundTrip(ScriptEditor& editor, const TempFolder& folder, bool optimised) {
    // The empty file stands there first because an optimised save begins by backing up the setup.
    // The editor keeps this setup path after the call.
    const std::string path = folder.file("Pindra3.txt");
    std::ofstream(path) << "";
    editor.host.setSetupPath(path);
    editor.host.saveScript(optimised);
    ScriptEditor fresh;
    fresh.host.loadSetup(path.c_str(), 1, nullptr);
    return fresh.describeTree();
}

// The description of the tree is compared before the save and after the reload, so any attribute
// the writer drops or the reader misreads shows as a difference, as far as describeTree prints it.
TEST(ScriptWriter, PlainAndOptimisedSavesReloadToTheSameTree) {
    for (bool optimised : {false, true}) {
        TempFolder folder;
        ScriptEditor editor;
        editor.load(kTree);
        const std::string before = editor.describeTree();
        // These two checks make sure that the description really holds the bounds and the
        // listener; otherwise two equally poor descriptions would pass as equal.
        ASSERT_NE(before.find("K in P at 10.00 10.00 48.00 48.00"), std::string::npos) << before;
        ASSERT_NE(before.find("listens to K"), std::string::npos) << before;
        EXPECT_EQ(roundTrip(editor, folder, optimised), before) << (optimised ? "optimised" : "plain");
    }
}

// A saved script lists every control before the properties, each addressed by name only: a second control of
// a name would take the first one's properties on the next load, so it is renamed when read.
TEST(ScriptWriter, ControlsOfOneNameKeepTheirPropertiesThroughASave) {
    TempFolder folder;
    ScriptEditor editor;
    LogCapture log;
    editor.load(ScriptFixture::readScript(std::string(VOXARUM_FUZZ_FOUND) +
                                          "/gui_script/crash-gui-script-duplicate-names-lose-text"));
    // The file gives two labels the name T. The first keeps name and text, the second becomes T 2,
    // and the log tells of the change.
    const std::string before = editor.describeTree();
    EXPECT_NE(before.find("Label T in root at 1.00 1.00 10.00 10.00 mask ffffffff c1=black text x"), std::string::npos)
        << before;
    EXPECT_NE(before.find("Label T 2 in root"), std::string::npos) << before;
    EXPECT_TRUE(log.contains("CONSISTENCY ERROR: Control name T is taken, the control is named T 2"));
    // Once the names differ, the properties in the saved file reach the right label, and the
    // reload gives the same tree.
    EXPECT_EQ(roundTrip(editor, folder, false), before);

    // Lines that follow a renamed control in its own script still reach it, and so do its children.
    ScriptEditor again;
    again.load("COLOUR name='panel' rgba='203040ff'\n"
               "CONTROL type='Pane' name='P' bounds='0 0 50 50' parent='root'\n"
               "CONTROL type='Pane' name='P' bounds='0 0 40 40' parent='root'\n"
               "PROPERTY control='P' name='colours' id='0' value='panel'\n"
               "CONTROL type='Label' name='L' bounds='1 1 5 5' parent='P'\n");
    // The pane of 40 by 40 is the second P of the script. It must carry both the new name and the
    // panel colour, because the PROPERTY line below it still says P, and the label with parent P
    // must sit in P 2.
    const std::string tree = again.describeTree();
    EXPECT_NE(tree.find("Pane P 2 in root at 0.00 0.00 40.00 40.00 mask ffffffff c0=panel"), std::string::npos)
        << tree;
    EXPECT_NE(tree.find("Label L in P 2"), std::string::npos) << tree;
    EXPECT_EQ(roundTrip(again, folder, false), tree);
}

// The knob stands at 110, 60 in the view, but its line must say 10, 10 again. If the writer put
// out view coordinates, each save and load would push the control further by its parent's offset.
TEST(ScriptWriter, ControlLinesAreRelativeToTheParent) {
    TempFolder folder;
    ScriptEditor editor;
    editor.load(kTree);
    editor.host.setSetupPath(folder.file("P.txt"));
    editor.host.saveScript(false);
    const std::string text = ScriptFixture::readScript(folder.file("P.txt"));
    // The script gave the knob no layer mask; the writer puts out the one it ended up with.
    EXPECT_NE(text.find("CONTROL type='Knob' name='K' bounds='10.00 10.00 48.00 48.00' parent='P' layerMask='1'"),
              std::string::npos);
    EXPECT_NE(text.find("layerMask='3'"), std::string::npos);
    EXPECT_NE(text.find("PARAMETER control='K' port='Knob Value' module='OSC1' parameter='Vol' valuestring='percent'"),
              std::string::npos);
    EXPECT_NE(text.find("LISTENER control='B' port='listen' listento='K' extport='Knob Value'"), std::string::npos);
    // The script set only colour slot 0 of the pane. Slot 1 is written as well, with 'none'.
    EXPECT_NE(text.find("PROPERTY control='P' name='colours' id='1' value='none'"), std::string::npos);
    EXPECT_NE(text.find("\n\nV_PROPERTY name='ObjectInstance' id='0' value='"), std::string::npos);
}

// The second load passes false, which marks its contents as not belonging to the setup, so 'theme
// only' must stay out of the file although the editor knows the colour.
TEST(ScriptWriter, SavedColoursAreTheScriptsAndTheSavedStandardOnes) {
    TempFolder folder;
    ScriptEditor editor;
    editor.load("COLOUR name='panel' rgba='203040ff'\n");
    editor.load("COLOUR name='theme only' rgba='102030ff'\n", false);
    editor.host.setSetupPath(folder.file("P.txt"));
    editor.host.saveScript(false);
    const std::string text = ScriptFixture::readScript(folder.file("P.txt"));
    // Apart from panel no script line made these colours: they are the host's own, and are saved
    // all the same.
    for (const char* name : {"WireC1", "WireC2", "WireC3", "WireC4", "WireC5", "WireC6", "CC unset", "CC set",
                             "CC select", "panel"})
        EXPECT_NE(text.find("COLOUR name='" + std::string(name) + "' rgba="), std::string::npos) << name;
    // The pieces searched for include the closing quote and rgba, so a colour whose name merely
    // begins alike cannot match.
    for (const char* name : {"black", "white", "trans grey", "invisible", "greyC0", "theme only"})
        EXPECT_EQ(text.find("COLOUR name='" + std::string(name) + "' rgba="), std::string::npos) << name;
}

// A graphic from a load with false as its last argument, like ThemeStack, is left out of the file,
// as with colours.
TEST(ScriptWriter, GraphicsOfTheSetupAreWrittenWithTheirSizesAndReadBack) {
    TempFolder folder;
    ScriptEditor editor;
    editor.load("GRAPHIC name='Stack' path='2' type='stack'\n"
                "GR_PROPERTY graphic='Stack' name='width' id='0' value='40'\n"
                "GR_PROPERTY graphic='Stack' name='scalable' id='0' value='no'\n");
    editor.load("GRAPHIC name='ThemeStack' path='2' type='stack'\n", false);
    editor.host.setSetupPath(folder.file("P.txt"));
    for (bool optimised : {false, true}) {
        editor.host.saveScript(optimised);
        const std::string text = ScriptFixture::readScript(folder.file("P.txt"));
        EXPECT_NE(text.find("Graphics"), std::string::npos);
        EXPECT_NE(text.find("\n\nGRAPHIC name='Stack' path='2' type='stack'"), std::string::npos);
        EXPECT_EQ(text.find("ThemeStack"), std::string::npos);
        // The height of 256 was never set in the script, so the writer takes it from the graphic
        // itself. The three lines are looked for as one block, which also fixes their order.
        const bool sized = text.find("GR_PROPERTY graphic='Stack' name='width' id='0' value='40.00'\n"
                                     "GR_PROPERTY graphic='Stack' name='height' id='0' value='256.00'\n"
                                     "GR_PROPERTY graphic='Stack' name='scalable' id='0' value='no'") != std::string::npos;
        // Only the plain save writes the GR_PROPERTY lines; the optimised one leaves them out.
        EXPECT_EQ(sized, !optimised) << text;
        // The flag must be down again after both kinds of save, or the next save would start in
        // the wrong state.
        EXPECT_FALSE(editor.host.isWritingStyle());
    }
    // The loop ended with an optimised save, whose file lacks the sizes. A plain save has to
    // replace it before the reload can give back the width of 40.
    editor.host.saveScript(false);
    ScriptEditor fresh;
    fresh.host.loadSetup(folder.file("P.txt").c_str(), 1, nullptr);
    QV_Graphic* stack = fresh.host.findGraphic("Stack");
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->getWidth(), 40.0f);
    EXPECT_FALSE(stack->isScalable());
    EXPECT_EQ(stack->getPathIndex(), 2);
}

TEST(ScriptWriter, OptimisedSaveSharesStylesAndFormatsByStep) {
    TempFolder folder;
    ScriptEditor editor;
    // K3's attribute steps by 0.001, the knobs' by 0.01.
    editor.load("CONTROL type='Knob' name='K1' parent='root'\nPROPERTY control='K1' name='customScale' value='0.25'\n"
                "CONTROL type='Knob' name='K2' parent='root'\nPROPERTY control='K2' name='customScale' value='0.25'\n"
                "CONTROL type='StandIn' name='K3' parent='root'\nPROPERTY control='K3' name='fine' value='0.25'\n");
    editor.host.setSetupPath(folder.file("P.txt"));
    editor.host.saveScript(false);
    const std::string plain = ScriptFixture::readScript(folder.file("P.txt"));
    // The same value 0.25 gets two decimals at a step of 0.01 and five at a step of 0.001.
    EXPECT_NE(plain.find("PROPERTY control='K1' name='customScale' id='0' value='0.25'\n"), std::string::npos);
    EXPECT_NE(plain.find("PROPERTY control='K3' name='fine' id='0' value='0.25000'"), std::string::npos);

    LogCapture log;
    editor.host.saveScript(true);
    const std::string text = ScriptFixture::readScript(folder.file("P.txt"));
    // K1 and K2 have the same single attribute value and share one style, K3 needs its own: two
    // styles for three controls. Each style bears the name of the first control that uses it, and
    // the id is its place in the list, 0 for K1 and 1 for K3.
    EXPECT_EQ(countOfPiece(text, "ADD_STYLE"), 2u);
    // Inside a style the knob's value has six decimals, not the two of the plain save.
    EXPECT_NE(text.find("ADD_STYLE of='K1'\nS_PROPERTY style='K1' name='customScale' id='0' value='0.250000'\n"
                        "STYLE control='K1' style='K1' id='0'"),
              std::string::npos);
    EXPECT_NE(text.find("STYLE control='K2' style='K1' id='0'"), std::string::npos);
    EXPECT_NE(text.find("S_PROPERTY style='K3' name='fine' id='0' value='0.25000'"), std::string::npos);
    EXPECT_NE(text.find("STYLE control='K3' style='K3' id='1'"), std::string::npos);
    EXPECT_EQ(text.find("name='fine' id='0' value='0.25000'\nPROPERTY"), std::string::npos);
    // The piece cannot match the S_PROPERTY lines by mistake, as there the word style follows and
    // not control.
    EXPECT_EQ(countOfPiece(text, "PROPERTY control='K"), 0u);  // attributes only in styles
    // The first number is how many controls use the style, the second how many attributes it
    // holds.
    EXPECT_TRUE(log.contains("Style of K1 - 2 times 1 properties"));
    EXPECT_TRUE(log.contains("Style of K3 - 1 times 1 properties"));
}

// The fields follow the C library: tm_year counts from 1900 and tm_mon from 0, so 6 is July and
// appears as 07. The name puts the day first and pads each number to two digits.
TEST(ScriptWriter, BackupAndPartialNames) {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 6;
    time.tm_mday = 3;
    time.tm_hour = 14;
    time.tm_min = 5;
    time.tm_sec = 9;
    EXPECT_EQ(QV_ViewMan::backupPathFor("/x/P.txt", time), "/x/P.txt 03-07-2026 14-05-09.backup.txt");

    ScriptEditor editor;
    editor.host.setSetupPath("/x/P.txt");
    editor.load("CONTROL type='Pane' name='Box' parent='root'\nCONTROL type='Pane' name='a/b' parent='root'\n"
                "CONTROL type='Pane' name='..' parent='root'\n");
    // The control's name goes between the stem of the setup file and its ending: P.txt and Box
    // give PBox.txt in the same folder.
    EXPECT_EQ(editor.host.partialScriptPath(editor.find("Box")), "/x/PBox.txt");
    // A name with a slash, or one of two dots, would lead to another place than the setup's
    // folder. The answer is then an empty path.
    EXPECT_EQ(editor.host.partialScriptPath(editor.find("a/b")), "");
    EXPECT_EQ(editor.host.partialScriptPath(editor.find("..")), "");
}

TEST(ScriptWriter, OptimisedSaveBacksUpBesideTheSetup) {
    TempFolder folder;
    ScriptEditor editor;
    const std::string path = folder.file("P.txt");
    std::ofstream(path) << "COLOUR name='old' rgba='ffffffff'\n";
    editor.host.setSetupPath(path);
    editor.host.saveScript(true);
    size_t backups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        // The time in the middle of the name is that of the run, so only the start and the end can
        // be compared.
        if (name.starts_with("P.txt ") && name.ends_with(".backup.txt")) {
            ++backups;
            // The backup must hold the old text, which shows that the copy was made before the new
            // script was written.
            EXPECT_EQ(ScriptFixture::readScript(entry.path().string()), "COLOUR name='old' rgba='ffffffff'\n");
        }
    }
    EXPECT_EQ(backups, 1u);
}

// The folder does not exist, so the backup is the first step to fail. The expected message ends
// after the blank behind P.txt, because the time of the run follows there.
TEST(ScriptWriter, AFailedSaveLeavesTheSetupAsItWas) {
    ScriptEditor editor;
    LogCapture log;
    editor.host.setSetupPath("/nonexistent-folder/P.txt");
    editor.host.saveScript(true);
    EXPECT_TRUE(log.contains("Error backing up /nonexistent-folder/P.txt to /nonexistent-folder/P.txt "));
    EXPECT_TRUE(log.contains("Contact us - I'll have our support team assigned to you"));
}

// Only what lies inside Box goes into the partial file. Box itself is replaced by a placeholder
// for the parent, which lets the contents be loaded into a pane of another name.
TEST(ScriptWriter, PartialScriptLoadsUnderAnotherParent) {
    TempFolder folder;
    ScriptEditor editor;
    const std::string setup = folder.file("P.txt");
    editor.host.setSetupPath(setup);
    editor.load("CONTROL type='Pane' name='Box' bounds='20 20 200 100' parent='root'\n"
                "CONTROL type='Knob' name='In' bounds='5 6 48 48' parent='Box'\n"
                "PARAMETER control='In' port='Knob Value' module='OSC1' parameter='Vol'\n");
    editor.host.saveScriptPart(editor.find("Box"));
    // Saving a part must leave the control with its own name, even though the file speaks of the
    // placeholder.
    EXPECT_STREQ(editor.find("Box")->getName(), "Box");
    const std::string partial = ScriptFixture::readScript(folder.file("PBox.txt"));
    EXPECT_NE(partial.find("parent='*placeholder*'"), std::string::npos);

    ScriptEditor other;
    other.host.setSetupPath(folder.file("Main.txt"));
    other.load("CONTROL type='Pane' name='Main' bounds='300 0 200 200' parent='root'\n");
    // The last argument names the control that takes the place of the placeholder.
    other.host.loadSetup(folder.file("PBox.txt").c_str(), 1, "Main");
    QV_ViewControl* moved = other.find("In");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->parent, other.find("Main"));
    // The offset of 5 inside the old pane now counts from Main: 300 + 5 = 305.
    EXPECT_EQ(moved->getBounds().x, 305.0f);
    EXPECT_NE(moved->getParamInfo(0), nullptr);
    // Loading a part must not make it the setup, or the next full save would overwrite the partial
    // file.
    EXPECT_EQ(other.host.getSetupPath(), folder.file("Main.txt"));
}

}  // namespace

}  // namespace ScriptWriterTests
