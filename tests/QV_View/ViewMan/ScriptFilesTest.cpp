// Choosing and loading script files: the skin choice, "default" with the default-skin file, theme switches, the
// error screen for missing resources, placeholders, and making the current skin the default.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/QV_View/Interface/ScriptFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace ScriptFilesTests {

using ScriptFixture::ScriptEditor;

namespace {

// A scripts folder and the themes Dark (1) and Light (2) in folders of their own.
struct Skins {
    // The folders are made before the scripts are written into them. Mind the two ways of
    // counting: the themes carry the numbers 1 and 2 given here, which chooseSkin and
    // getCurrentThemeIndex report, whereas selectTheme takes a position from 0, so selectTheme(0)
    // is Dark with number 1.
    Skins(ScriptEditor& editor) {
        std::filesystem::create_directories(folder.file("Scripts"));
        std::filesystem::create_directories(folder.file("Dark"));
        std::filesystem::create_directories(folder.file("Light"));
        ScriptFixture::writeScript(scripts("Pindra3.txt"), "CONTROL type='Pane' name='Main' parent='root'\n");
        ScriptFixture::writeScript(folder.file("Dark/Pindra3.txt"), "CONTROL type='Pane' name='DarkPane' bounds='50 40 300 200' parent='root'\n");
        ScriptFixture::writeScript(folder.file("Light/Pindra3.txt"), "CONTROL type='Pane' name='LightPane' parent='root'\n");
        editor.host.setPath(QV_ViewMan::kScriptsFolderPath, folder.file("Scripts"));
        editor.host.addTheme(folder.file("Dark/Pindra3.txt"), "Dark", 1, 0);
        editor.host.addTheme(folder.file("Light/Pindra3.txt"), "Light", 2, 0);
    }
    std::string scripts(const std::string& name) const { return folder.file("Scripts/" + name); }
    TempFolder folder;
};

// Each step adds a stronger source while the weaker one stays set: first nothing, then the user
// preference, then the engine's gFile. The result is the theme's number and its full path, or 0
// and a bare file name when no theme is named.
TEST(ScriptFiles, ChooseSkinPrecedence) {
    ScriptEditor editor;
    Skins skins(editor);
    std::string out;
    EXPECT_EQ(editor.host.chooseSkin(out), 0);
    EXPECT_EQ(out, "Pindra3default.txt");

    editor.host.setPreferenceValue("AllViews", "DefaultSkin", "Dark", 0, 1, false);
    LogCapture log;
    EXPECT_EQ(editor.host.chooseSkin(out), 1);
    EXPECT_EQ(out, skins.folder.file("Dark/Pindra3.txt"));
    EXPECT_TRUE(log.contains("because it's set as user preference default skin"));

    // The preference still says Dark at this point, so getting 2 proves that gFile wins over it.
    editor.engine.gFile = "Light";
    EXPECT_EQ(editor.host.chooseSkin(out), 2);
    EXPECT_EQ(out, skins.folder.file("Light/Pindra3.txt"));
}

TEST(ScriptFiles, DefaultLoadsTheDefaultSkinFile) {
    struct Case {
        const char* skinLine;
        const char* expected;
    };
    // A default-skin file can point to a registered theme by name or include another script from
    // the scripts folder. Each case gets a fresh editor and folder, so a pane left by the first
    // can't satisfy the second.
    for (const Case& c : {Case{"THEME name='Light'\n", "LightPane"}, Case{"INCLUDE filename='Other.txt'\n", "OtherPane"}}) {
        ScriptEditor editor;
        Skins skins(editor);
        ScriptFixture::writeScript(skins.scripts("Other.txt"), "CONTROL type='Pane' name='OtherPane' parent='root'\n");
        ScriptFixture::writeScript(skins.scripts("Pindra3default.txt"), c.skinLine);
        editor.host.loadScriptFile("default");
        EXPECT_NE(editor.find(c.expected), nullptr) << c.skinLine;
        std::string name;
        // A skin name is reported for the THEME line; the INCLUDE line loads its pane as well but
        // names no theme, so the call returns false.
        EXPECT_EQ(editor.host.getDefaultSkinName(name), std::string(c.expected) == "LightPane");
    }
}

TEST(ScriptFiles, AThemeLineLoadsItsThemeOutsideTheEditedSetup) {
    // Whether or not the editor was asked for edit mode, a theme's controls are not part of the setup being edited.
    for (bool editModeRequested : {false, true}) {
        ScriptEditor editor;
        Skins skins(editor);
        editor.host.setEditModeRequested(editModeRequested);
        const std::string text = "THEME name='Dark'\n";
        // The length is passed along with the text, and it leaves out the terminating zero.
        editor.host.loadScript(text.c_str(), int(text.size()), true);
        ASSERT_NE(editor.find("DarkPane"), nullptr) << editModeRequested;
        // The pane must exist and still lack the editable flag, in both rounds of the loop.
        EXPECT_EQ(editor.find("DarkPane")->getEditFlags() & QV_ViewControl::kEditable, 0u) << editModeRequested;
    }
}

TEST(ScriptFiles, MissingOrEmptyScriptsShowTheErrorScreen) {
    TempFolder folder;
    ScriptFixture::writeScript(folder.file("empty.txt"), "");
    // An empty file, an absent file and an empty path all end on the same screen. They differ in
    // the log: the empty path is reported as invalid, the other two raise the alert about missing
    // resources.
    for (const std::string& path : {folder.file("empty.txt"), folder.file("missing.txt"), std::string()}) {
        ScriptEditor editor;
        LogCapture log;
        // Null as the last argument means no parent name is given, so the text needs no
        // placeholder here.
        editor.host.loadSetup(path.c_str(), -1, nullptr);
        ASSERT_NE(editor.findLabel("Message"), nullptr) << path;
        EXPECT_STREQ(editor.findLabel("Message")->getText(), "Installation Issue: No GUI resources");
        EXPECT_STREQ(editor.findLabel("Message2")->getText(), "please run the installer again");
        EXPECT_STREQ(editor.findLabel("Message3")->getText(), "Pindra3");
        EXPECT_EQ(editor.findLabel("Message4")->getFontSize(), 12.0f);
        EXPECT_EQ(editor.findLabel("Message")->getFontSize(), 20.0f);
        EXPECT_TRUE(log.contains(path.empty() ? "ERROR(QV_ViewMan::loadSetup): view setup path invalid."
                                              : "ALERT Installation Issue: No GUI resources"));
    }
}

TEST(ScriptFiles, ErrorScreenWithoutMessageAndCentred) {
    ScriptEditor editor(1000, 600);
    // A null message is allowed and replaced by a fixed text. The second argument asks for
    // centring.
    editor.host.showErrorScript(nullptr, true);
    ASSERT_NE(editor.findLabel("Message"), nullptr);
    EXPECT_STREQ(editor.findLabel("Message")->getText(), "unspecified error");
    // A centred pane of 600 by 400 fits these numbers in the 1000 by 600 editor: (1000 - 600) / 2
    // = 200 across and (600 - 400) / 2 = 100 down.
    EXPECT_EQ(editor.find("MsgPane")->getBounds().x, 200.0f);
    EXPECT_EQ(editor.find("MsgPane")->getBounds().y, 100.0f);
    EXPECT_EQ(editor.findLabel("Message")->getBounds().y, 200.0f);
    EXPECT_STREQ(editor.find("MsgPane")->getColour(0)->getName(), "defaultBackground");
}

// A parent name is put in wherever '*placeholder*' stands in the script. If a name is given but
// the text has no such place, the load is given up with a log line and creates no control, rather
// than attaching it to the root.
TEST(ScriptFiles, PlaceholderMustBeInTheText) {
    TempFolder folder;
    ScriptFixture::writeScript(folder.file("part.txt"), "CONTROL type='Knob' name='K' parent='root'\n");
    ScriptEditor editor;
    LogCapture log;
    editor.host.loadSetup(folder.file("part.txt").c_str(), 1, "Main");
    EXPECT_TRUE(log.contains("'*placeholder*' not found but parent set in loadSetup!"));
    EXPECT_EQ(editor.find("K"), nullptr);
    // Many occurrences of a long value: the text grows by each.
    editor.host.loadSetupText(
        "CONTROL type='Pane' name='*placeholder*-A' parent='root'\nCONTROL type='Pane' name='*placeholder*-B' "
        "parent='*placeholder*-A'\n",
        1, "AVeryLongNameForThePane");
    // The placeholder has 13 characters and the name 23, so three occurrences lengthen the text by
    // 30. A buffer sized for one replacement would not hold that.
    ASSERT_NE(editor.find("AVeryLongNameForThePane-B"), nullptr);
    // The parent attribute has to be replaced like the names, or B would not find A.
    EXPECT_EQ(editor.find("AVeryLongNameForThePane-B")->parent, editor.find("AVeryLongNameForThePane-A"));
}

TEST(ScriptFiles, SelectThemeReplacesTheTreeAndFitsIt) {
    ScriptEditor editor;
    Skins skins(editor);
    editor.load("CONTROL type='Pane' name='Before' parent='root'\n");
    // Two themes are registered, so position 7 is out of range: the old tree stays and drawing is
    // not left switched off.
    editor.host.selectTheme(7);
    EXPECT_NE(editor.find("Before"), nullptr);
    EXPECT_FALSE(editor.host.isNoDrawing());

    editor.host.selectTheme(0);
    // The former tree must be gone, as a theme replaces the controls instead of adding to them.
    EXPECT_EQ(editor.find("Before"), nullptr);
    ASSERT_NE(editor.find("DarkPane"), nullptr);
    EXPECT_EQ(editor.host.getCurrentThemeIndex(), 1);
    EXPECT_EQ(editor.find("DarkPane")->getBounds().x, 0.0f);  // fitted to the top-left corner
    // The Dark pane was written with bounds 50 40 300 200. Fitting moves it from x = 50 to 0 and
    // gives the root the pane's width of 300.
    EXPECT_EQ(editor.host.getRootViewControl()->getBounds().w, 300.0f);
    EXPECT_FALSE(editor.host.isNoDrawing());
}

// What gets written to the default-skin file depends on where the current skin came from: a
// selected theme gives a THEME line, a setup script of its own gives an INCLUDE line, and
// otherwise the file is left alone.
TEST(ScriptFiles, MakeDefaultSkin) {
    {
        ScriptEditor editor;
        Skins skins(editor);
        editor.host.selectTheme(1);
        editor.host.makeDefaultSkin();
        EXPECT_EQ(ScriptFixture::readScript(skins.scripts("Pindra3default.txt")), "THEME name='Light'\n");
        // For a theme the user preference is set too, the same one chooseSkin reads.
        EXPECT_STREQ(editor.host.getPreferenceValue("AllViews", "DefaultSkin", 0), "Light");
    }
    {
        ScriptEditor editor;
        Skins skins(editor);
        ScriptFixture::writeScript(skins.scripts("X.txt"), "CONTROL type='Pane' name='XPane' parent='root'\n");
        editor.host.setPath(QV_ViewMan::kSetupScriptPath, skins.scripts("X.txt"));
        editor.host.makeDefaultSkin();
        // The setup path is a full one, but the line holds just the file name, which the "default"
        // load resolves in the scripts folder.
        EXPECT_EQ(ScriptFixture::readScript(skins.scripts("Pindra3default.txt")), "INCLUDE filename='X.txt'\n");
    }
    {
        // On the standard setup file, or without one, nothing is made.
        ScriptEditor editor;
        Skins skins(editor);
        // Filled beforehand, so that an unwanted write would show as a changed line.
        ScriptFixture::writeScript(skins.scripts("Pindra3default.txt"), "THEME name='Dark'\n");
        // The first round has no setup path set, the second has the standard file; both must log
        // the refusal and keep the Dark line.
        for (bool standard : {false, true}) {
            if (standard) editor.host.setPath(QV_ViewMan::kSetupScriptPath, skins.scripts("Pindra3.txt"));
            LogCapture log;
            editor.host.makeDefaultSkin();
            EXPECT_TRUE(log.contains("Couldn't make default: Editor opened on default theme..."));
            EXPECT_EQ(ScriptFixture::readScript(skins.scripts("Pindra3default.txt")), "THEME name='Dark'\n");
        }
    }
}

}  // namespace

}  // namespace ScriptFilesTests
