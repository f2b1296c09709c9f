// Start-up of an editor: the GUI scale from the instance or the preferences, the theme folders, fitting the editor
// to its script, and the project's test skin starting without complaint.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <sstream>

#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "tests/QV_View/Interface/ControlStandIns.h"
#include "QV_View/Controls/Text/QV_FontControl.h"
#include "QV_View/Locale/QV_Locale.h"
#include "QV_View/Locale/QV_LocaleImpl.h"
#include "tests/QV_View/Interface/ScriptFixture.h"
#include "tests/QV_View/Interface/ViewManFixtures.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestFonts.h"

namespace EditorStartupTests {

namespace fs = boost::filesystem;
using namespace ViewManFixtures;

namespace {

// The folder comes from the build as a macro, so the tests do not depend on the directory they are
// started in.
const fs::path kSkin = fs::path(VOXARUM_TEST_SKIN_DIR);

// An engine that has just the parameters it is given by name, plus three that are added for every
// test here. Leaving a name out is how a test plays an instance without that parameter.
class StartupEngine : public FakeEngineInterface {
public:
    explicit StartupEngine(std::vector<std::string> extra) : FakeEngineInterface(withBase(std::move(extra))) {}
    void set(const std::string& name, float value) { values[idOf(name)] = value; }

private:
    // Static because it runs while the base class is still being constructed, when no member of
    // this class may be used yet.
    static std::vector<std::string> withBase(std::vector<std::string> extra) {
        extra.insert(extra.end(), {"MidiC", "UI_op", "updCplx"});
        return extra;
    }
};

fs::path themesFolder() {
    return *QV_FilesystemSupport::findDirectory(23, 1, "vost", "Pindra3", "Pindra3", 0);
}

// Splits at line ends and drops them. A last line without a line end is kept, and an empty text
// gives no lines.
std::vector<std::string> startupLogLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(EditorStartup, TheGuiScaleComesFromTheInstanceOrTheDefaultSize) {
    struct Case {
        const char* name;
        // An unset optional means that the engine lacks the parameter altogether, which is a
        // different case from a value of 0.
        std::optional<float> scale, set;
        const char* defaultSize;
        float expected;
        const char* logged;
    };
    // GScale counts steps from the normal size: adding 5 gives the index, and the scale is 0.5
    // plus a tenth of the index. So -5 gives index 0 and 0.5, 10 gives index 15 and 2.0, and 11
    // gives index 16, which is out of range and falls back to 1.0. With GScSet at 0 the preference
    // decides: "150%" is index 10, while "155%" matches no step and leaves 1.0.
    const Case cases[] = {
        {"instance 0", 0.0f, 1.0f, nullptr, 1.0f,
         "Ignoring GUI scale value from preferences since this instance has an overwrite value. Applying 5 -> "},
        {"instance -5", -5.0f, std::nullopt, nullptr, 0.5f, "Applying 0 -> "},
        {"instance 10", 10.0f, 1.0f, nullptr, 2.0f, "Applying 15 -> "},
        {"instance 11", 11.0f, 1.0f, nullptr, 1.0f, "GUI scale index 16 out of range"},
        {"default 150%", 0.0f, 0.0f, "150%", 1.5f,
         "Using default GUI scale value on init from preferences. Applying 10 -> "},
        {"default 155%", 0.0f, 0.0f, "155%", 1.0f,
         "No instance-specific GUI scale value found. Trying to load default GUI scale from preferences."},
        {"no parameter", std::nullopt, std::nullopt, nullptr, 1.0f, "NO GUIScale on init"},
    };
    for (const Case& c : cases) {
        // A DefaultUISize stored by one case would otherwise be found by the next.
        removePreferenceFiles();
        std::vector<std::string> names;
        if (c.scale) names.push_back("GScale");
        if (c.set) names.push_back("GScSet");
        StartupEngine engine(names);
        if (c.scale) engine.set("GScale", *c.scale);
        if (c.set) engine.set("GScSet", *c.set);
        ProductViewMan host(&engine);
        // Has to be stored before initialize, which reads the default size while it works out the
        // scale.
        if (c.defaultSize) host.setPreferenceValue("AllViews", "DefaultUISize", c.defaultSize, 0, 1, false);
        LogCapture log;
        QV_Rect bounds{0, 0, 640, 480};
        host.initialize(&bounds);
        EXPECT_FLOAT_EQ(host.getGUIScale(), c.expected) << c.name;
        EXPECT_NEAR(host.getInverseGUIScale(), 1.0f / c.expected, 1e-4f) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name << "\n" << log.text();
        EXPECT_TRUE(log.contains("ERROR(QV_ViewMan::initialize): image path not set.")) << c.name;
        // The gamma preference is created with its default.
        EXPECT_STREQ(host.getPreferenceValue("AllViews", "Graphics Gamma", 0), "neutral") << c.name;
        host.beforeDelete();
    }
}

// A size chosen in a menu is shown at once and kept as the menu asks; the next editor of the instance opens at the
// size kept for it, so the steps written ("GScale") and read at start-up must agree.
TEST(EditorStartup, AChosenSizeIsShownKeptAsAskedAndReopened) {
    using Kept = QV_EditorCommands::SizeKept;
    struct Case {
        const char* name;
        int32_t index;
        Kept kept;
        float shown, scaleSteps, instanceOwn, reopened;
    };
    // The step written is the index minus 5, so index 3 is kept as -2 and read back as 0.8. With
    // ForInstance the 5 is written but GScSet stays 0, so the next editor ignores it and opens at
    // 1.0. Index 16 is no size and changes nothing.
    const Case cases[] = {
        {"over the default", 3, Kept::ForInstanceOverDefault, 0.8f, -2.0f, 1.0f, 0.8f},
        {"largest, over the default", 15, Kept::ForInstanceOverDefault, 2.0f, 10.0f, 1.0f, 2.0f},
        {"for the instance only", 10, Kept::ForInstance, 1.5f, 5.0f, 0.0f, 1.0f},
        {"as the default", 12, Kept::AsDefault, 1.7f, 0.0f, 0.0f, 1.0f},
        {"no such size", 16, Kept::ForInstanceOverDefault, 1.0f, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        removePreferenceFiles();
        // One engine serves both editors, since its parameters carry the size from the first to
        // the second. The block around the first host ends that editor before the next one opens.
        StartupEngine engine({"GScale", "GScSet"});
        {
            ProductViewMan host(&engine);
            QV_Rect bounds{0, 0, 640, 480};
            host.initialize(&bounds);
            static_cast<QV_EditorCommands&>(host).chooseEditorSize(c.index, c.kept);
            EXPECT_FLOAT_EQ(host.getGUIScale(), c.shown) << c.name;
            EXPECT_FLOAT_EQ(engine.values[engine.idOf("GScale")], c.scaleSteps) << c.name;
            EXPECT_FLOAT_EQ(engine.values[engine.idOf("GScSet")], c.instanceOwn) << c.name;
            host.beforeDelete();
        }
        ProductViewMan next(&engine);
        QV_Rect bounds{0, 0, 640, 480};
        next.initialize(&bounds);
        EXPECT_FLOAT_EQ(next.getGUIScale(), c.reopened) << c.name;
        next.beforeDelete();
    }
}

TEST(EditorStartup, TheEditorIsFittedToTheScriptOrSizedForEditMode) {
    ControlStandIns standIns;
    TempFolder scripts;
    // The script carries the product's name. Its pane is placed away from the origin so that the
    // shift to the editor's position can be seen.
    ScriptFixture::writeScript(scripts.file("Pindra3.txt"),
                               "CONTROL type='Pane' name='MainPane' bounds='40 30 800 600' parent='root'\n");
    struct Case {
        bool editMode;
        float expectedWidth, expectedHeight;
    };
    // GScale 5 means a scale of 1.5, so the 800 by 600 pane asks for 1200 by 900. In edit mode the
    // size comes from EditorW and EditorH instead, with the fraction cut off: 1024.9 becomes 1024,
    // not 1025.
    for (const Case& c : {Case{false, 1200, 900}, Case{true, 2048, 1024}}) {
        StartupEngine engine({"GScale", "GScSet", "EditorW", "EditorH"});
        engine.set("GScale", 5.0f);
        engine.set("GScSet", 1.0f);
        engine.set("EditorW", 2048.4f);
        engine.set("EditorH", 1024.9f);
        ProductViewMan host(&engine);
        host.setPath(QV_ViewMan::kScriptsFolderPath, scripts.path());
        host.setEditModeAvailable(c.editMode);
        // Goes in as the place and size offered and comes back with the size the editor wants,
        // which is what the checks read.
        QV_Rect bounds{10, 20, 640, 480};
        host.initialize(&bounds);
        EXPECT_EQ(bounds.w, c.expectedWidth) << c.editMode;
        EXPECT_EQ(bounds.h, c.expectedHeight) << c.editMode;
        if (!c.editMode) {
            const auto* pane = dynamic_cast<QV_ViewControl*>(
                QV_GuiObject::findObjectByName(host.getRootViewControl(), "MainPane"));
            ASSERT_NE(pane, nullptr);
            // The pane has moved from 40, 30 to the x and y of the bounds passed in, and the root
            // takes the pane's unscaled width of 800.
            EXPECT_EQ(pane->getBounds().x, 10.0f);
            EXPECT_EQ(pane->getBounds().y, 20.0f);
            EXPECT_EQ(host.getRootViewControl()->getBounds().w, 800.0f);
        }
        EXPECT_EQ(host.isEditModeRequested(), c.editMode);
        host.beforeDelete();
    }
}

TEST(EditorStartup, TheTestSkinStartsWithItsThemesEditorSetupAndLocaleWithoutErrors) {
    ControlStandIns standIns;
    removePreferenceFiles();
    std::string copyFailure;
    // The themes must be in place before initialize looks for them, and without them the rest of
    // the test means nothing, hence the ASSERT.
    ASSERT_TRUE(QV_FilesystemSupport::copyInto(kSkin / "Themes", themesFolder(), copyFailure)) << copyFailure;

    // The locale archive is built from the skin's source, as the locale's builder does at set-up.
    {
        // A host without an engine is enough here: it supplies the process description that leads
        // to the locale folder. It is closed before the real editor starts.
        ProductViewMan builder(nullptr);
        QV_Locale locale;
        locale.create(&builder);
        std::optional<fs::path> localeFolder;
        QV_getProductDirectory(localeFolder, 24, 1, builder.getProcessDescription(), 0);
        ASSERT_TRUE(localeFolder);
        std::vector<std::string> errors;
        QV_Locale_Private::Reference reference;
        ASSERT_TRUE(locale.impl()->createLocaleFiles(kSkin / "Locale" / "en", *localeFolder, errors, reference));
        // The message after << is evaluated just when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        builder.beforeDelete();
    }

    ScriptFixture::ScriptEngine engine;
    ProductViewMan host(&engine);
    host.setPath(QV_ViewMan::kScriptsFolderPath, (kSkin / "Scripts").string());
    host.setPath(QV_ViewMan::kImagesFolderPath, (kSkin / "Images").string());
    // The setting takes a folder, while the constant names a font file, so its parent folder is
    // passed.
    host.setPath(QV_FontControl::kFontFolderPath, fs::path(kDejaVuSansPath).parent_path().string());
    LogCapture log;
    QV_Rect bounds{0, 0, 640, 480};
    host.initialize(&bounds);

    // The skin's CURSOR line names a vector shape, which no pointer can be made of yet: its one error is expected.
    for (const std::string& line : startupLogLines(log.text()))
        if (line != "ERROR(Cursor::Impl): Could not create Cursor without graphic.") {
            // The word is searched for anywhere in the line, so an error with a prefix is caught
            // too. The exception above compares the whole line, so a similar message still fails
            // the test.
            EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
        }
    ASSERT_NE(host.getTheme(0), nullptr);
    EXPECT_EQ(host.getTheme(0)->name, "Dark");
    EXPECT_EQ(host.getTheme(0)->index, 1);
    EXPECT_EQ(host.getTheme(0)->hasEditorSetup, 1);
    // The list ends after "Dark". "Plain", checked below, has a Scripts folder with nothing in it
    // and does not appear as a theme.
    EXPECT_EQ(host.getTheme(1), nullptr);
    EXPECT_TRUE(fs::is_directory(themesFolder() / "Plain" / "Scripts"));
    EXPECT_TRUE(fs::is_empty(themesFolder() / "Plain" / "Scripts"));
    // The test did not set these two paths; start-up derived them from the scripts folder given
    // above.
    EXPECT_EQ(*host.getPath(8), (kSkin / "Scripts" / "PreferencesMenu.txt").string());
    EXPECT_EQ(*host.getPath(9), (kSkin / "Scripts" / "Inject.txt").string());
    EXPECT_NE(QV_GuiObject::findObjectByName(host.getRootViewControl(), "MainPane"), nullptr);
    EXPECT_TRUE(log.contains("numInstances 1"));
    EXPECT_TRUE(log.contains("Controls: "));
    EXPECT_TRUE(log.contains("QV_ViewMan::initialize ended "));
    EXPECT_TRUE(host.isImageLoadRequested());
    // The "Presets" list start-up made is the interface's and ticks with this editor: it goes first.
    engine.releaseAttachments();
    host.beforeDelete();
}

}  // namespace EditorStartupTests
