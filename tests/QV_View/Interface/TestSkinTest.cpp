// The project's own test skin: it loads without complaint, binds one control of each parameter style, keeps a plain
// save's tree, takes its partial script under a placeholder, and its malformed script only logs what it should.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "QV_View/Controls/Text/QV_FontControl.h"
#include "QV_View/Interface/QV_View_AudioManInterface.h"
#include "tests/QV_View/Interface/ScriptFixture.h"
#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestFonts.h"

namespace TestSkinTests {

using ScriptFixture::ScriptEditor;

namespace {

// lexically_normal folds dots and doubled separators in the text alone and never looks at the
// disk, so a wrong folder shows up only when a script is loaded from it. Callers append a slash
// and the file name.
std::string skinScripts() { return (std::filesystem::path(VOXARUM_TEST_SKIN_DIR) / "Scripts").lexically_normal().string(); }

// Keeps the order of the lines and drops empty ones. A last line without a line break still
// counts, since getline returns it before it reports the end.
std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) result.push_back(line);
    return result;
}

// As the editor loads it in edit mode, where saving happens: included scripts belong to the edited setup too.
// The labels take their fonts from the fonts folder, which the skin leaves to the machine.
void loadSkin(ScriptEditor& editor) {
    // The edit mode request and both folders come before loadSetup, because the load is what uses
    // them.
    editor.host.setEditModeRequested(true);
    editor.host.setPath(QV_ViewMan::kScriptsFolderPath, skinScripts());
    editor.host.setPath(QV_FontControl::kFontFolderPath, std::filesystem::path(kDejaVuSansPath).parent_path().string());
    editor.host.loadSetup((skinScripts() + "/Pindra3.txt").c_str(), 1, nullptr);
}

// Each captured line must begin with one of the allowed prefixes; what follows the prefix is free,
// such as the path after "LOADING ". One new complaint from the loader is enough to fail the test,
// and the line itself is printed.
TEST(TestSkin, LoadsWithOnlyTheExpectedLogLines) {
    ScriptEditor editor;
    LogCapture log;
    loadSkin(editor);
    const char* const allowed[] = {"LOADING ", "filename Pindra3Include.txt", "loadSetup ",
                                   "QV_View_Property::Property_string text - ",
                                   // the DEFAULT line makes the editor's preference store
                                   "new instance of QV_PreferencesView", "QV_PreferencesView::getSetupPreferences",
                                   // the CURSOR line's vector shape is drawn into the pointer's picture
                                   "MyCreateBitmapContext - ColorSpace sRGB"};
    for (const std::string& line : nonEmptyLines(log.text())) {
        bool expected = false;
        for (const char* prefix : allowed) expected = expected || line.starts_with(prefix);
        EXPECT_TRUE(expected) << line;
    }
    // ASSERT rather than EXPECT, because the next line dereferences the label; the same goes for
    // StyledB further down.
    ASSERT_NE(editor.findLabel("Title"), nullptr);
    EXPECT_STREQ(editor.findLabel("Title")->getText(), "Pindra3");
    for (const char* name : {"MainPane", "OscVolume", "LfoWave", "LfoPolarity", "OscVoices", "StyledA",
                             "StyledB", "UndoButton", "RedoButton", "MidiLearnPane", "IncludedKnob"})
        EXPECT_NE(editor.find(name), nullptr) << name;
    // This editor is given no engine of the product, yet slot 0 of each control must hold a
    // parameter. Whether it is the product's own record is left to the test on the engine.
    for (const char* name : {"OscVolume", "LfoWave", "LfoPolarity", "OscVoices"})
        EXPECT_NE(editor.find(name)->getParamInfo(0), nullptr) << name;
    ASSERT_NE(editor.findKnob("StyledB"), nullptr);
    EXPECT_FLOAT_EQ(editor.findKnob("StyledB")->customScale, 0.25f);
    EXPECT_FLOAT_EQ(editor.findKnob("IncludedKnob")->customSnap, 0.5f);
    EXPECT_NE(editor.host.findGraphic("KnobStack"), nullptr);
    EXPECT_STREQ(editor.host.getAuthor(), "Pindra3 test skin");
}

using TestSkinOnTheEngine = AudioManFixture;

TEST_F(TestSkinOnTheEngine, BindsTheProductsParameters) {
    // The order matters: the definition is registered before the engine is built from its product
    // code, and the engine is engaged before the interface and the editor are put on top. At the
    // end the locals go in reverse, so the editor is destroyed while the engine it points to still
    // exists.
    QV_PluginDefinitions::add(Pindra3_Statics::definition());
    Pindra3_AudioMan man(Pindra3_AudioMan::kProductCode);
    man.engage();
    QV_View_AudioManInterface engine(&man);
    ScriptEditor editor(1000, 600, &engine);
    loadSkin(editor);
    for (const char* name : {"OscVolume", "LfoWave", "LfoPolarity", "OscVoices"}) {
        ASSERT_NE(editor.find(name), nullptr) << name;
        const QV_ParameterInfo* parameter = editor.find(name)->getParamInfo(0);
        ASSERT_NE(parameter, nullptr) << name;
        // Goes the way back from the bound record: its moduleID gives the module, and the two
        // short names together give the engine's own parameter. The comparison is one of
        // addresses, so an equal copy of the record would fail.
        const QV_ModuleInfo* module = engine.getModuleInfo(parameter->moduleID);
        ASSERT_NE(module, nullptr) << name;
        EXPECT_EQ(parameter, man.findParameter(module->shortName, parameter->shortName)) << name;
    }
}

TEST(TestSkin, PlainSaveReloadsToTheSameTree) {
    TempFolder folder;
    ScriptEditor editor;
    loadSkin(editor);
    const std::string saved = folder.file("Pindra3.txt");
    // The path is switched to the temporary folder before saving; otherwise the save would go to
    // the path of the loaded setup, the skin's own script.
    editor.host.setSetupPath(saved);
    editor.host.saveScript(false);
    // The second editor skips loadSkin and so gets no scripts folder and no edit mode request. The
    // saved file by itself has to bring back the tree, including what came from the included
    // script.
    ScriptEditor fresh;
    fresh.host.loadSetup(saved.c_str(), 1, nullptr);
    EXPECT_EQ(fresh.describeTree(), editor.describeTree());
    EXPECT_NE(fresh.host.findColour("panelShadeLow"), nullptr);
}

TEST(TestSkin, PartialScriptHangsUnderThePlaceholder) {
    ScriptEditor editor;
    loadSkin(editor);
    // Copied before the second load, so that the last check compares with the old path. A partial
    // load must leave the setup path alone, or a later save would go to the part's file instead of
    // the whole setup.
    const std::string setupPath = editor.host.getSetupPath();
    // The last argument names the control that the script's controls are hung under; the loads of
    // whole setups pass nullptr there.
    editor.host.loadSetup((skinScripts() + "/Pindra3Part.txt").c_str(), 1, "PartHolder");
    ASSERT_NE(editor.find("PartKnob"), nullptr);
    EXPECT_EQ(editor.find("PartKnob")->parent, editor.find("PartHolder"));
    ASSERT_NE(editor.findLabel("PartLabel"), nullptr);
    EXPECT_EQ(editor.findLabel("PartLabel")->parent, editor.find("PartHolder"));
    EXPECT_STREQ(editor.findLabel("PartLabel")->getText(), "Part");
    EXPECT_EQ(editor.host.getSetupPath(), setupPath);
}

TEST(TestSkin, MalformedLinesAreIgnored) {
    ScriptEditor editor;
    editor.host.setPath(QV_ViewMan::kScriptsFolderPath, skinScripts());
    LogCapture log;
    editor.host.loadSetup((skinScripts() + "/Malformed.txt").c_str(), 1, nullptr);
    // The messages may come in any order and among other lines; each only has to appear somewhere
    // in the log.
    for (const char* expected : {"CONSISTENCY ERROR: Control Orphan wants parent NoSuchParent", "type NULL",
                                 "is no plain file name", "Script doesn't exist, can't load Theme"})
        EXPECT_TRUE(log.contains(expected)) << expected;
    EXPECT_EQ(editor.describeTree(), "");  // nothing reached the root view
    ASSERT_NE(editor.find("Orphan"), nullptr);
    // The orphan exists and names the root as its parent, but the root's tree printed above is
    // empty. A look-up by name therefore finds controls that a walk down from the root does not
    // reach.
    EXPECT_EQ(editor.find("Orphan")->parent, editor.host.getRootViewControl());
    EXPECT_EQ(editor.find("Unknown"), nullptr);
    EXPECT_EQ(editor.host.findColour("Lost"), nullptr);
}

}  // namespace

}  // namespace TestSkinTests
