/*
 * Exercises a preset saver in patch mode, with no parameter on its port, and in module mode, bound
 * to a module's preset name. The rig writes a small patch library to a temporary folder and pairs
 * it with a fake engine and a host that records menus and dialogs. Tests press the mouse, pick
 * menu items, answer dialogs or drop files, then compare the files on disk, the texts sent to the
 * engine and the control's state. Sent texts and dialogs pile up within a rig, so tests clear or
 * index them to look at one step.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <memory>
#include <string>
#include <vector>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/Clipboard/QV_ClipboardTypes.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetManager.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PresetSaver.h"
#include "support/LogCapture.h"
#include "tests/QV_View/PresetBrowser/Lists/PresetSelectorFixture.h"

namespace PresetSaverTests {

namespace {

namespace fs = boost::filesystem;
using PresetSelectorFixture::numberedNames;
using PresetSelectorFixture::presetPatchText;

using QV_Keys::kCommand;
using QV_Keys::kControl;
using QV_Keys::kOption;
using QV_Keys::kShift;
// The ids share one engine and must differ; the test that numbers its own savers counts up from 60
// to stay clear of them.
constexpr int32_t kModulePreset = 40, kOtherPreset = 41, kFormat = 50, kAuthor = 51, kDescription = 52, kUsage = 53;

// The preset list's engine, with format value texts and a patch state that loads back.
class SaverEngine : public PresetSelectorFixture::PresetListEngine {
public:
    QV_ValueString valueToString(QV_View_Interface*, int32_t index, QV_ValueVariant value, int) override {
        // The format's value is an index into formatTexts, and a value outside the list falls back
        // to its digits: 1 gives "kfp", 4 gives "4".
        const int v = value.asInt();
        if (index == kFormat && v >= 0 && v < int(formatTexts.size())) return QV_ValueString(formatTexts[size_t(v)], "", "{value}");
        return QV_ValueString(std::to_string(v), "", "{value}");
    }
    // Each module answers with the same patch text, so a file that was really saved can be told
    // from one filled with other content.
    std::vector<uint8_t> getStateInfo(const char*) override {
        const std::string text = presetPatchText("saved");
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    std::string getPresetExtension() override { return nativeExtension; }
    // The position is the format number that getPresetFormat returns, 0 for native and 1 for kfp,
    // so the order matters to the tests.
    std::vector<std::string> formatTexts{"native", "kfp", "nksf", "nksfx"};
    // While this equals "kfp" the menu's native entry is disabled; a test sets another extension
    // to enable it.
    std::string nativeExtension = "kfp";
};

// A patch list over a real library (presets P00, P01, ... in "Local"), an unbound saver and, for module mode, a
// module preset parameter of its own.
struct SaverRig {
    TempFolder tmp;
    TempFolder runtime;
    // Initialised from `tmp`, which therefore has to be declared before it.
    fs::path local = fs::path(tmp.path()) / "Local";
    preset_database_test::PresetWorld world;
    TextControlFixtures::BasicTextEditor<SaverEngine, PresetSelectorFixture::SelectorViewMan> editor{{0, 0, 800, 600}};
    std::shared_ptr<QV_Presets::Database> library;
    ModulePresetList* list = nullptr;
    QV_View_PresetSaver* saver = nullptr;

    explicit SaverRig(int presets = 3) {
        // This changes the environment of the whole process, and is done first so that the library
        // and the list are set up with the temporary folder already in place.
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        fs::create_directories(local);
        // The files are written before the list is added, so the library has them from the start.
        // The default of 3 gives P00, P01 and P02.
        for (const std::string& name : numberedNames(presets))
            FileFixtures::writeFile(local / (name + ".kfp"), presetPatchText(name));
        list = PresetSelectorFixture::addPatchList(editor.engine, editor.host, world, local, library);
        // The number is the text's capacity, which the save dialog receives as well: 32 here is
        // the AuthorSize one test expects. The old texts are what a failed save has to restore.
        editor.engine.addText("PCore", kAuthor, "MetaA", 32, "Old Author");
        editor.engine.addText("PCore", kDescription, "MetaD", 128, "Old Description");
        editor.engine.addText("PCore", kUsage, "MetaH", 128, "Old Usage");
        saver = editor.make<QV_View_PresetSaver>("PresetSaver", {10, 10, 60, 14});
    }
    ~SaverRig() {
        // The list lets go of the database while it still exists: `library` is declared after
        // `editor` and so is destroyed before it. The attachments go next, while the editor is
        // still whole.
        list->setDatabase(nullptr);
        editor.engine.releaseAttachments();
    }
    SaverRig(const SaverRig&) = delete;
    SaverRig& operator=(const SaverRig&) = delete;

    // Left out of the constructor because its absence is a case of its own: without it a
    // Control-click opens the save dialog instead of the format menu.
    void addFormatParameter() {
        editor.engine.add("PCore", ControlFixtures::parameter(kFormat, "PForm", "PForm", 0, 0, 3));
    }
    // A module preset parameter "Osc 1" of the given capacity, bound to a (new) saver.
    QV_View_PresetSaver* moduleSaver(int32_t id, const char* longName, int capacity, const QV_Rect& bounds) {
        // The capacity is passed as the parameter's upper limit. One place of it is not available
        // to the name, so 64 lets 63 characters through.
        QV_ParameterInfo* info = editor.engine.add(
            "Osc", ControlFixtures::parameter(id, longName, longName, 0x604, 0, float(capacity)));
        // Must be set before connecting, as binding delivers the engine's current text to the
        // saver.
        editor.engine.texts[id] = "";
        auto* made = editor.make<QV_View_PresetSaver>("PresetSaver", bounds);
        made->connectParameterPort(0, info);
        return made;
    }
    SaverEngine& engine() { return editor.engine; }
    PresetSelectorFixture::SelectorViewMan& host() { return editor.host; }
    // Draws into a recording context and returns the strings in drawing order; an empty result
    // means that no text was drawn at all.
    std::vector<std::string> drawnTexts(QV_ViewControl* control) {
        TextControlFixtures::RecordingTextContext context;
        control->draw(&context);
        std::vector<std::string> texts;
        for (const auto& drawn : context.drawn) texts.push_back(drawn.text);
        return texts;
    }
    // The texts last sent to one text parameter, in order.
    std::vector<std::string> sentTo(int32_t id) {
        // Covers everything sent since the rig was made or sentTexts was last cleared, including
        // texts sent by earlier steps.
        std::vector<std::string> out;
        for (const auto& [index, text] : engine().sentTexts)
            if (index == id) out.push_back(text);
        return out;
    }
};

}  // namespace

TEST(PresetSaver, ShowsTheNameTheEngineEchoes) {
    SaverRig rig;
    // A text colour is given so that a lacking colour cannot be the reason for the empty result.
    rig.saver->setColour(rig.editor.colour("text", 0xFFFFFFFF), QV_View_PresetSaver::kText);
    EXPECT_TRUE(rig.drawnTexts(rig.saver).empty()) << "patch mode draws no text";
    EXPECT_EQ(rig.saver->getDisplayText(), ".!.") << "until a name arrives";
    // Binding delivers the engine's current text, empty here.
    QV_View_PresetSaver* saver = rig.moduleSaver(kModulePreset, "Osc 1", 64, {10, 40, 60, 14});
    saver->setColour(rig.editor.colour("white", 0xFFFFFFFF), QV_View_PresetSaver::kText);
    EXPECT_EQ(rig.drawnTexts(saver), std::vector<std::string>{"none"});

    // 70 two-byte characters to a parameter of 64: 63 whole characters go out, and their echo is shown.
    std::string longName;
    // Each character takes two bytes in UTF-8, 140 in all. The limit of 63 characters comes to 126
    // bytes; counting bytes instead would cut after 63 and split a character in half.
    for (int i = 0; i < 70; ++i) longName += "\xC3\xA9";
    EXPECT_TRUE(saver->showPresetNameOnPort(0, longName));
    ASSERT_FALSE(rig.sentTo(kModulePreset).empty());
    EXPECT_EQ(rig.sentTo(kModulePreset).back(), longName.substr(0, 126));
    // The fake engine's echo is played by hand: what the saver draws is the value that arrives on
    // its port, not the name it sent.
    saver->setParameterValue(0, "Warm Pad");
    EXPECT_EQ(rig.drawnTexts(saver), std::vector<std::string>{"Warm Pad"});
    EXPECT_FALSE(rig.saver->showPresetNameOnPort(0, "x")) << "no parameter on the port";
}

// Codes below 32 other than tab are dropped, as is 127, while the bytes of a UTF-8 character stay.
// Blanks have to be trimmed after that: in " \a " dropping the bell leaves two blanks, and the
// result must still be empty.
TEST(PresetSaver, CleanNameDropsControlBytesAndTrims) {
    LogCapture log;
    // The literal with code 127 is split in two because a hex escape takes in every hex digit that
    // follows, and C, a and f are such digits.
    const struct {
        std::string typed, kept;
    } cases[] = {{"  Warm Pad  ", "Warm Pad"},
                 {"Warm\tPad", "Warm\tPad"},
                 {"Warm\aPad", "WarmPad"},
                 {"\x7F" "Caf\xC3\xA9 ", "Caf\xC3\xA9"},
                 {" \a ", ""}};
    for (const auto& c : cases) EXPECT_EQ(QV_View_PresetSaver::cleanName(c.typed), c.kept) << c.typed;
    EXPECT_TRUE(log.contains("illegal code 7. ignored because it's < 32"));
    EXPECT_TRUE(log.contains("illegal code 127. ignored because it's < 32"));
}

// The blocks build on each other within one rig: the first opens the dialog that the second
// answers, and the dialog count goes on rising.
TEST(PresetSaver, PatchClicksSaveThroughTheDialog) {
    SaverRig rig;
    {
        SCOPED_TRACE("Control-click without a format parameter saves instead");
        // The point lies inside the saver's bounds of {10, 10, 60, 14}.
        rig.saver->mouseDown({20, 15}, QV_Keys::kControl);
        EXPECT_EQ(rig.host().menusShown, 0);
        ASSERT_EQ(rig.host().dialogs.size(), 1u);
        EXPECT_EQ(rig.host().dialogs.back().name, "QV_View_PresetSaver.saveKFPPatch");
        EXPECT_EQ(rig.host().dialogs.back().values.at("AuthorText"), "Old Author");
        EXPECT_EQ(rig.host().dialogs.back().values.at("AuthorSize"), "32");
    }
    {
        SCOPED_TRACE("the typed name is saved without its blanks, the meta texts go to the engine");
        LogCapture log;
        // Dropping the bell from "  Warm\a Pad  " and trimming the ends leaves "Warm Pad", the
        // file name expected below; the inner blank is kept.
        rig.host().dialogs.back().answer("Save", {{"NameText", "  Warm\a Pad  "},
                                                     {"AuthorText", "Me"},
                                                     {"DescriptionText", "Soft"},
                                                     {"UsageText", "Wheel"}});
        EXPECT_TRUE(fs::exists(rig.local / "Warm Pad.kfp"));
        EXPECT_TRUE(log.contains("illegal code 7"));
        EXPECT_EQ(rig.sentTo(kAuthor), std::vector<std::string>{"Me"});
        EXPECT_EQ(rig.sentTo(kDescription), std::vector<std::string>{"Soft"});
        EXPECT_EQ(rig.sentTo(kUsage), std::vector<std::string>{"Wheel"});
    }
    {
        SCOPED_TRACE("a failing save puts the meta texts back");
        // Without this the texts of the successful save would still be in the lists compared
        // below.
        rig.engine().sentTexts.clear();
        rig.saver->mouseDown({20, 15}, 0);
        ASSERT_EQ(rig.host().dialogs.size(), 2u);
        // The slash makes the save fail. By then the typed author has gone out, so the old one
        // follows it. The answer has no usage text, so only the restored one is seen. The old
        // texts expected are those of the rig's constructor, not "Me" from the save before.
        rig.host().dialogs.back().answer("Save", {{"NameText", "bad/name"}, {"AuthorText", "Someone"}});
        EXPECT_FALSE(fs::exists(rig.local / "bad"));
        EXPECT_EQ(rig.sentTo(kAuthor), (std::vector<std::string>{"Someone", "Old Author"}));
        EXPECT_EQ(rig.sentTo(kUsage), std::vector<std::string>{"Old Usage"});
    }
    {
        SCOPED_TRACE("another button than Save saves nothing");
        rig.saver->mouseDown({20, 15}, 0);
        rig.host().dialogs.back().answer("Cancel", {{"NameText", "Never"}});
        EXPECT_FALSE(fs::exists(rig.local / "Never.kfp"));
    }
}

// Of the four formats only native and kfp are listed, and native is disabled while the engine's
// own extension is kfp too. The host keeps the items as they were when the menu opened, so checks
// after a pick still show the state before it.
TEST(PresetSaver, FormatMenuHidesNksAndDisablesNativeForKfp) {
    SaverRig rig;
    rig.addFormatParameter();
    rig.saver->mouseDown({20, 15}, QV_Keys::kControl);
    ASSERT_EQ(rig.host().menusShown, 1);
    EXPECT_EQ(rig.host().texts(), (std::vector<std::string>{"native", "kfp"}));
    EXPECT_TRUE(rig.host().find("native")->disabled());
    EXPECT_TRUE(rig.host().find("native")->checked()) << "the bound parameter's value is the format";
    // The pick is applied when the next menu opens, so it has to be set before the click.
    rig.host().pick = "kfp";
    rig.engine().nativeExtension = "fxp";
    rig.saver->mouseDown({20, 15}, QV_Keys::kControl);
    EXPECT_FALSE(rig.host().find("native")->disabled());
    EXPECT_EQ(rig.saver->getPresetFormat(), 1);
    rig.host().pick = "native";
    rig.saver->mouseDown({20, 15}, QV_Keys::kControl);
    // kfp is still checked although native was picked from this very menu; the new format shows in
    // getPresetFormat.
    EXPECT_TRUE(rig.host().find("kfp")->checked());
    EXPECT_EQ(rig.saver->getPresetFormat(), 0);
    // A plain click now opens the dialog that belongs to the chosen format.
    rig.saver->mouseDown({20, 15}, 0);
    ASSERT_FALSE(rig.host().dialogs.empty());
    EXPECT_EQ(rig.host().dialogs.back().name, "QV_View_PresetSaver.saveNativePatch");
}

// The save has to come before the step. Starting at P01, Command with Option saves P01 and then
// moves back to P00; stepping first would overwrite P00 and leave P01 stale. Command with Shift
// moves forward to P01 again.
TEST(PresetSaver, CommandSavesOverTheCurrentPresetAndSteps) {
    SaverRig rig;
    rig.list->loadPreset(rig.list->getItem(1));
    ASSERT_EQ(rig.list->getCurrentPresetName(), "P01");
    const auto before = fs::last_write_time(rig.local / "P01.kfp");
    // Known content makes the overwriting visible without relying on file times, which may be too
    // coarse to differ.
    FileFixtures::writeFile(rig.local / "P01.kfp", "stale");
    rig.saver->mouseDown({20, 15}, QV_Keys::kCommand | QV_Keys::kOption);
    EXPECT_TRUE(rig.host().dialogs.empty());
    EXPECT_NE(FileFixtures::readFile(rig.local / "P01.kfp"), "stale") << "saved over without a question";
    EXPECT_EQ(rig.list->getCurrentPresetName(), "P00");
    rig.saver->mouseDown({20, 15}, QV_Keys::kCommand | QV_Keys::kShift);
    EXPECT_EQ(rig.list->getCurrentPresetName(), "P01");
    (void)before;
}

// The pane is shared, so what a click does depends on who used it last. The first saver shows it,
// another saver takes it over without hiding it, and a second click by the same saver hides it.
TEST(PresetSaver, ModuleClicksSwitchTheBrowserPanesAndToggleTheClientPane) {
    SaverRig rig;
    auto* folders = rig.editor.make<QV_View_PresetManager>("PresetManager", {100, 100, 200, 200});
    folders->setName("_PresetFolders");
    auto* presets = rig.editor.make<QV_View_PresetSelector>("PresetSelector", {300, 100, 200, 200});
    presets->setName("_ModulePresets");
    auto* pane = rig.editor.make<QV_ViewControl>("Pane", {0, 300, 200, 200});
    pane->setName("BrowserPane");
    // Starts hidden so that the first click has something to show.
    pane->setVisible(false, QV_ViewControl::kAllLayers, false);
    QV_View_PresetSaver* first = rig.moduleSaver(kModulePreset, "Osc 1", 64, {10, 40, 60, 14});
    QV_View_PresetSaver* second = rig.moduleSaver(kOtherPreset, "Osc 2", 64, {10, 60, 60, 14});
    // The pane is looked up by name as the property is set, so it must exist and be named by now.
    first->setProperty("clientpane", 1, "BrowserPane");
    second->setProperty("clientpane", 1, "BrowserPane");
    ASSERT_EQ(first->getClientPane(), pane);

    first->mouseDown({20, 45}, 0);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(presets->getModuleName(), "Osc 1");
    second->mouseDown({20, 65}, 0);
    EXPECT_TRUE(pane->isVisible()) << "another saver keeps the pane";
    EXPECT_EQ(presets->getModuleName(), "Osc 2");
    EXPECT_EQ(presets->getPresetSaver(), second);
    second->mouseDown({20, 65}, 0);
    EXPECT_FALSE(pane->isVisible()) << "the same saver twice hides it";
    EXPECT_EQ(rig.host().menusShown, 0);

    // No menu has been counted so far, so this one belongs to the Control-click.
    first->mouseDown({20, 45}, QV_Keys::kControl);
    EXPECT_EQ(rig.host().menusShown, 1) << "Control opens the module menu";
    EXPECT_NE(rig.host().find("Save Osc 1 settings"), nullptr);
    EXPECT_NE(rig.host().find("Copy"), nullptr);
    EXPECT_NE(rig.host().find("Show in Finder"), nullptr);
}

// The long name decides: "Osc 1" is a module's list and offers saving, "Presets" and "Tuning" do
// not.
TEST(PresetSaver, ModuleMenuOffersSavingOnlyForModuleLists) {
    SaverRig rig;
    const struct {
        const char* longName;
        bool offered;
    } cases[] = {{"Osc 1", true}, {"Presets", false}, {"Tuning", false}};
    int32_t id = 60;
    for (const auto& c : cases) {
        // The savers lie on top of each other, which does no harm because the mouse press goes
        // straight to the control. A new id each time gives each saver its own parameter.
        QV_View_PresetSaver* saver = rig.moduleSaver(id++, c.longName, 64, {10, 40, 60, 14});
        saver->mouseDown({20, 45}, QV_Keys::kControl);
        bool found = false;
        // rfind from position 0 is a prefix test, so an item with "Save " further inside does not
        // count.
        for (const std::string& text : rig.host().texts()) found |= text.rfind("Save ", 0) == 0;
        EXPECT_EQ(found, c.offered) << c.longName;
    }
    QV_View_PresetSaver* withoutCopy = rig.moduleSaver(id++, "Osc 3", 64, {10, 40, 60, 14});
    QV_View_Property properties[16];
    const int count = withoutCopy->getAttributeNames(properties);
    // Asserted, not expected, because only the first `count` entries of the array are filled and
    // the checks below index it.
    ASSERT_EQ(count, 7);
    EXPECT_STREQ(properties[4].name, "openBrowserOption");
    EXPECT_STREQ(properties[6].name, "canSave");
}

TEST(PresetSaver, DropsOneModulePresetAndRefusesTwo) {
    SaverRig rig;
    QV_View_PresetSaver* saver = rig.moduleSaver(kModulePreset, "Osc 1", 64, {10, 40, 60, 14});
    ModulePresetList* module = rig.engine().findModulePresetList("Osc 1");
    ASSERT_NE(module, nullptr);
    const fs::path file = rig.local / "Bright.kfpm";
    FileFixtures::writeFile(file, "#QV=Pindra3\n#cm=Osc\n");
    // The type is asked of the module's own list, so the dropped item is of the kind this saver
    // takes.
    const int kind = module->getPresetFileType();
    QV_DragDrop::Session one;
    one.getClipboard()->setAllowedOperations(QV_DragDrop::Operation::kGeneric);
    {
        QV_Clipboard::Item item;
        item.addPath(file, QV_Clipboard::Type(kind));
        one.getClipboard()->addItem(std::move(item));
    }
    const QV_DragDrop::Info info = saver->dragUpdated(&one);
    // The message keeps its placeholder and the name travels separately, taken from Bright.kfpm
    // without the extension.
    EXPECT_EQ(info.mMessage, "Load Osc 1 Preset '{presetName}'");
    EXPECT_EQ(info.mMessageArg, "Bright");
    EXPECT_EQ(info.mAffectedItems, 1);
    EXPECT_TRUE(saver->performDrop(&one));
    ASSERT_FALSE(rig.sentTo(kModulePreset).empty());
    EXPECT_EQ(rig.sentTo(kModulePreset).back(), "Bright");

    // The same valid file is added twice, so the number of items is the only reason left to
    // refuse. The drop must be refused as well, since it can arrive with no regard to the drag's
    // answer.
    QV_DragDrop::Session two;
    two.getClipboard()->setAllowedOperations(QV_DragDrop::Operation::kGeneric);
    for (int i = 0; i < 2; ++i) {
        QV_Clipboard::Item item;
        item.addPath(file, QV_Clipboard::Type(kind));
        two.getClipboard()->addItem(std::move(item));
    }
    EXPECT_EQ(saver->dragUpdated(&two).mOperation, 0);
    EXPECT_EQ(saver->dragUpdated(&two).mMessage, "Not Allowed");
    EXPECT_FALSE(saver->performDrop(&two));
}

TEST(PresetSaver, EditMenuAttachesThePaneAndTheScriptKeepsIt) {
    SaverRig rig;
    auto* pane = rig.editor.make<QV_ViewControl>("Pane", {0, 300, 200, 200});
    pane->setName("ClientPane");
    LogCapture log;
    // The command code is combined with a 1 shifted up by 16 bits, and the pane itself travels as
    // the record's pointer. The command is performed directly, without opening a menu.
    QV_MenuItemRecord item{"ClientPane", 0, (1 << 16) | QV_View_PresetSaver::kAttachPaneCode, pane};
    EXPECT_TRUE(rig.saver->performMenuCommand({0, 0}, QV_FontControl::kEditMenuKind, true, &item));
    EXPECT_EQ(rig.saver->getClientPane(), pane);
    EXPECT_TRUE(log.contains("adding clientPane to PresetSaver"));
    EXPECT_TRUE(log.contains("done adding clientPane to PresetSaver"));
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    rig.saver->outputProperties(out);
    // Closing comes first: a memory stream's pointer and size are only valid after a flush or
    // close.
    std::fclose(out);
    const std::string written(text, size);
    // The buffer of open_memstream belongs to the caller and comes from malloc, so it is released
    // with free once the string has its copy.
    std::free(text);
    EXPECT_NE(written.find("name='clientpane' id='1' value='ClientPane'"), std::string::npos) << written;
    // This message goes to standard output and not to the log, so LogCapture would not see it. An
    // unknown name also clears the pane attached before.
    testing::internal::CaptureStdout();
    rig.saver->setProperty("clientpane", 1, "Missing");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("WOOOPS... ") + rig.saver->getName() + " wants clientpane Missing, but it doesn't exist...\n");
    EXPECT_EQ(rig.saver->getClientPane(), nullptr);
}

TEST(PresetSaver, ASavedModulePresetWritesItsNameToTheSaversParameter) {
    SaverRig rig;
    QV_View_PresetSaver* saver = rig.moduleSaver(kModulePreset, "Osc 1", 64, {10, 40, 60, 14});
    ModulePresetList* osc = rig.engine().findModulePresetList("Osc 1");
    ASSERT_NE(osc, nullptr);
    const fs::path folder = fs::path(rig.tmp.path()) / "Osc Presets";
    fs::create_directories(folder);
    PresetFolder* root = osc->createRootFolder();
    // The root takes ownership of the new folder, and the pointer it returns is only used to
    // select where the module's preset is saved.
    osc->setSelectedFolder(root->addChild(std::make_unique<PresetFSFolder>("Osc Presets", folder.string())), false);

    rig.host().pick = "Save Osc 1 settings";
    saver->mouseDown({20, 45}, QV_Keys::kControl);
    ASSERT_EQ(rig.host().dialogs.size(), 1u);
    EXPECT_EQ(rig.host().dialogs.back().name, "QV_View_PresetSaver.saveModule");
    // Drops what was sent before the save, so that the list below holds exactly one name.
    rig.engine().sentTexts.clear();
    // The trimmed name is used twice, for the file and for the parameter.
    rig.host().dialogs.back().answer("Save", {{"NameText", " Bright Lead "}});
    EXPECT_TRUE(fs::exists(folder / "Bright Lead.kfp"));
    EXPECT_EQ(rig.sentTo(kModulePreset), std::vector<std::string>{"Bright Lead"});
}

}  // namespace PresetSaverTests
