/*
 * Drives the info display as a preset menu and as a drop target, over a patch list with real files
 * in a temporary folder. PresetRig builds the files, the list and the display in that order; the
 * tests then click, drag or drop on the display. A loaded patch shows up as the last entry of the
 * engine's states, where its text is compared with the text written to the file. Each scenario
 * builds a rig of its own, because loading and copying change the states, the current preset and
 * the folder.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <memory>
#include <string>
#include <vector>

#include "Platform/AppKit/InputEvent.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Controls/Displays/QV_View_InfoDisplay.h"
#include "QV_View/Linux/QV_LinuxDragDrop.h"
#include "support/TempFolder.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"

namespace InfoDisplayPresetsTests {

namespace {

namespace fs = boost::filesystem;
namespace Op = QV_DragDrop::Operation;

// The engine of the picking editor, holding the patch list.
class ListEngine : public MenuPicking::StateEngine {
public:
    // The engine takes ownership, but the list object itself stays where it is, so a raw pointer
    // taken before the move remains valid as long as the engine keeps the list.
    void addPresetList(std::unique_ptr<ModulePresetList> list) { modulePresetLists_.push_back(std::move(list)); }
};

// The name is written into the value of CcOp, so every patch has a text of its own: "Bass" gives
// "#QV=Pindra3\n#cm=main\nCcOp=Bass\n". That lets a test tell from the loaded state which file was
// read.
std::string patchText(const std::string& name) { return "#QV=Pindra3\n#cm=main\nCcOp=" + name + "\n"; }

// An info display over a patch list whose selected folder "Bank" holds "Bass" and "Lead" (the current preset),
// with a library that is ready, and "Pad" in a folder outside the list.
struct PresetRig {
    // The folder comes first because bank and pad are initialised from its path. Members are
    // destroyed in reverse order, so it also outlives the editor and the list that refer to files
    // in it.
    TempFolder tmp;
    fs::path bank = fs::path(tmp.path()) / "Bank";
    fs::path pad = fs::path(tmp.path()) / "Downloads" / "Pad.kfp";
    TextControlFixtures::BasicTextEditor<ListEngine, MenuPicking::PickingViewMan> editor;
    ModulePresetList* list = nullptr;
    QV_View_InfoDisplay* display = nullptr;

    PresetRig() {
        for (const char* name : {"Bass", "Lead"}) FileFixtures::writeFile(bank / (std::string(name) + ".kfp"), patchText(name));
        FileFixtures::writeFile(pad, patchText("Pad"));
        auto owned = std::make_unique<ModulePresetList>(&editor.host, "Pindra3", "Presets", "main", 0);
        // The pointer is taken before the move, since owned is null afterwards.
        list = owned.get();
        editor.engine.addPresetList(std::move(owned));
        auto library = std::make_shared<PresetListFixtures::FakeDatabase>();
        library->state = 6;
        list->setDatabase(library);
        PresetFolder* root = list->createRootFolder();
        PresetFolder* folder = root->addChild(std::make_unique<PresetFSFolder>("Bank", bank.string()));
        list->setSelectedFolder(folder, false);
        list->setCurrentPreset("Lead", ".kfp", "/Bank", 0);
        // The display is made last, when the list already has its library, its selected folder and
        // its current preset.
        display = editor.make<QV_View_InfoDisplay>("InfoDisplay", {0, 0, 200, 24});
    }
    // The list leaves the editor's timer while the editor is still there.
    ~PresetRig() { editor.engine.releaseAttachments(); }
    // There must be at least one state, as back() on an empty vector is undefined; the tests
    // assert that before they call this.
    const std::string& lastState() const { return editor.engine.states.back().second; }
    // Files dropped from another program on the display, through the editor view's drag and drop.
    bool dropFiles(std::vector<std::string> files, uint32_t keys) {
        QV_DragDrop::SessionCore core;
        QV_LinuxDragDrop drag(core, &editor.host);
        Platform::AppKit::DropData data;
        data.files = std::move(files);
        // The point (20, 10) lies inside the display, which covers 200 by 24 from the origin. The
        // result tells whether the drop was accepted.
        return drag.simulateDrop(data, 20, 10, keys);
    }
};

// A drag that a control of the editor starts: one preset file that names its product and module kind.
class PresetInitiator : public QV_Clipboard::Initiator {
public:
    PresetInitiator(std::string path, std::string product, std::string moduleKind)
        : path_(std::move(path)), product_(std::move(product)), moduleKind_(std::move(moduleKind)) {}
    // All three entries go into one item, so the product and the module kind describe the very
    // file whose path is given. A drop through dropFiles carries paths only.
    void writeItems(QV_Clipboard::Clipboard* clipboard) override {
        QV_Clipboard::Item item;
        item.addPath(fs::path(path_), QV_Clipboard::kKFPPreset);
        item.addString(product_, QV_Clipboard::kProduct);
        item.addString(moduleKind_, QV_Clipboard::kShortModuleType);
        clipboard->addItem(std::move(item));
    }
    // Both operations are offered, so the one reported in the end depends on the display and the
    // keys: kGeneric for a plain drag, kCopy with Alt.
    int getAllowedOperations() override { return Op::kGeneric | Op::kCopy; }

private:
    std::string path_, product_, moduleKind_;
};

}  // namespace

// The first click has no pick set and serves to inspect the menu; the second one chooses an entry.
TEST(InfoDisplayPresets, APlainClickListsTheFolderAndLoadsTheChosenPreset) {
    PresetRig rig;
    rig.display->mouseDown({5, 5}, 0);
    EXPECT_EQ(rig.editor.host.texts(), (std::vector<std::string>{"Bass", "Lead", "init"}));
    EXPECT_TRUE(rig.editor.host.find("Lead")->checked());
    EXPECT_FALSE(rig.editor.host.find("Bass")->checked());
    // texts() leaves separators out while shown holds them: Bass, Lead, separator, init. The
    // separator is therefore at index 2, and the size is asserted before that index is used.
    ASSERT_TRUE(rig.editor.host.shown.size() > 2u);
    EXPECT_TRUE(rig.editor.host.shown[2].separator()) << "a separator between the presets and init";

    rig.editor.host.pick = "Bass";
    rig.display->mouseDown({5, 5}, 0);
    ASSERT_FALSE(rig.editor.engine.states.empty());
    // Only the beginning is compared, so the test does not fix what may follow the patch text in
    // the state.
    EXPECT_EQ(rig.lastState().substr(0, patchText("Bass").size()), patchText("Bass"));
    EXPECT_EQ(rig.list->getCurrentPresetName(), "Bass");
}

TEST(InfoDisplayPresets, TheDragSaysWhatADropWouldDo) {
    struct Case {
        const char* title;
        const char* product;
        const char* moduleKind;
        uint32_t keys;
        const char* text;
        int operation;
    };
    // The first two rows differ from the list in one property each, product or module kind, and
    // each gets its own refusal text with operation 0. In the accepted rows 'Bank' is the name of
    // the selected folder and 'Pad' the file name without its extension.
    const Case cases[] = {
        {"another product", "Ferrant", "main", 0, "Not Allowed", 0},
        {"another module kind", "Pindra3", "LFO", 0, "Not Allowed (preset not compatible)", 0},
        {"copy key with a named folder", "Pindra3", "main", Platform::AppKit::PhysicalModifier::kAlt,
         "Load & Copy to 'Bank'", Op::kCopy},
        {"plain", "Pindra3", "main", 0, "Load Preset 'Pad'", Op::kGeneric},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        PresetRig rig;
        QV_DragDrop::SessionCore core;
        QV_LinuxDragDrop drag(core, &rig.editor.host);
        PresetInitiator initiator(rig.pad.string(), c.product, c.moduleKind);
        // The drag starts at (300, 200), outside the display, and moves onto it with dropUpdated.
        // Nothing is dropped: the text and the operation are read from the core while the drag is
        // still hovering.
        drag.startDragFromControl(&initiator, {300, 200});
        drag.beginDrag();
        drag.dropUpdated(20, 10, c.keys);
        EXPECT_EQ(core.getDisplayText(), c.text);
        EXPECT_EQ(core.getOperation(), c.operation);
    }
}

TEST(InfoDisplayPresets, ADroppedFileLoadsFromItsPlaceOrAsACopyInTheSelectedFolder) {
    {
        PresetRig rig;
        EXPECT_TRUE(rig.dropFiles({rig.pad.string()}, 0));
        ASSERT_FALSE(rig.editor.engine.states.empty());
        EXPECT_EQ(rig.lastState().substr(0, patchText("Pad").size()), patchText("Pad"));
        // A plain drop loads the file from Downloads and must not leave a copy in the selected
        // folder.
        EXPECT_FALSE(fs::exists(rig.bank / "Pad.kfp"));
    }
    {
        PresetRig rig;
        EXPECT_TRUE(rig.dropFiles({rig.pad.string()}, Platform::AppKit::PhysicalModifier::kAlt));
        // With Alt the copy in Bank has the same text as the original, and the preset that becomes
        // current below is named after it.
        EXPECT_EQ(FileFixtures::readFile(rig.bank / "Pad.kfp"), patchText("Pad"));
        EXPECT_TRUE(fs::exists(rig.pad)) << "a copy leaves the original";
        EXPECT_EQ(rig.list->getCurrentPresetName(), "Pad");
    }
    {
        // Two files at once are not the display's business; nothing is loaded.
        PresetRig rig;
        EXPECT_FALSE(rig.dropFiles({rig.pad.string(), (rig.bank / "Bass.kfp").string()}, 0));
        EXPECT_TRUE(rig.editor.engine.states.empty());
    }
}

}  // namespace InfoDisplayPresetsTests
