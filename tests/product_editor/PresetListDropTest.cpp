// The product's preset list as a drop target and a drag source, over a real library: preset files dropped from
// another program (the file manager) are taken for what they hold, a drop that lands inside the rows on show only
// repaints while one past them scrolls the list to the first dropped preset, and a row of an NKS preset goes out as
// an NKS file.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "VoxarumFrame/PresetFiles/NKS_File.h"
#include "product_editor/ProductEditorRig.h"
#include "product_editor/TestPresetLibrary.h"
#include "support/TempFolder.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"

namespace PresetListDropTests {

namespace {

using namespace ProductEditor;
namespace bfs = boost::filesystem;

std::string clickScript(const QV_Rect& r) {
    std::ostringstream script;
    const double x = std::floor(r.x + r.w / 2), y = std::floor(r.y + r.h / 2);
    script << "press " << x << " " << y << "\nrelease " << x << " " << y << "\ntick 2\n";
    return script.str();
}

// The browser open over a test library, its list on show.
struct BrowserOverLibrary {
    OpenedEditor opened;
    std::unique_ptr<TestPresetLibrary> library;
    QV_View_PresetSelector* list = nullptr;

    explicit BrowserOverLibrary(const std::vector<std::string>& names) {
        opened = openProductEditor(productOptions());
        if (!opened.harness) return;
        library = std::make_unique<TestPresetLibrary>(names);
        if (!library->attach(*opened.harness)) return;
        EXPECT_EQ(opened.harness->run(clickScript(controlNamed(*opened.harness, "BrowseButton")->getBounds())), "");
        list = dynamic_cast<QV_View_PresetSelector*>(controlNamed(*opened.harness, "_PresetSelectorView"));
    }
    EditorHarness::Harness& harness() { return *opened.harness; }
    // A file dropped on the list from another program; the harness logs whether a target took it.
    bool drop(const bfs::path& file) {
        const QV_Rect b = list->getBounds();
        std::ostringstream script;
        script << "drop file \"" << file.string() << "\" " << std::floor(b.x + b.w / 2) << " " << std::floor(b.y + 20)
               << "\ntick 4\n";
        harness().clearLog();
        EXPECT_EQ(harness().run(script.str()), "");
        return harness().log().find("\" taken") != std::string::npos;
    }
};

TEST(ProductPresetListDrops, AFileFromAnotherProgramIsTakenForWhatItHolds) {
    TempFolder elsewhere;
    const struct {
        const char* file;
        std::string text;
        bool copied;
    } cases[] = {
        {"Warm Pad.kfp", TestPresetLibrary::patchText("Warm Pad"), true},
        {"Short Echo.kfp", "#QV=Pindra3\n#cm=Delay\nTime=0.25\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        BrowserOverLibrary browser({"Bass Drive"});
        ASSERT_TRUE(browser.list) << browser.opened.error;
        const bfs::path file = bfs::path(elsewhere.path()) / c.file;
        FileFixtures::writeFile(file, c.text);
        EXPECT_EQ(browser.drop(file), c.copied) << browser.harness().log();
        EXPECT_EQ(bfs::exists(browser.library->local / c.file), c.copied);
    }
}

TEST(ProductPresetListDrops, ADropPastTheRowsOnShowScrollsToTheFirstDroppedPreset) {
    std::vector<std::string> names;
    for (int i = 0; i < 80; ++i) names.push_back("Pad " + std::to_string(100 + i));
    TempFolder elsewhere;
    BrowserOverLibrary browser(names);
    ASSERT_TRUE(browser.list) << browser.opened.error;
    QV_View_PresetSelector& list = *browser.list;
    ASSERT_GT(list.getRowsVisible(), 0);
    ASSERT_EQ(list.getFirstRow(), 0);
    ASSERT_FALSE(list.isAnyPathVisible({browser.library->file("Pad 179").string()})) << "the list is longer than shown";

    // "Pad 100a" sorts among the first rows: the list stays where it is.
    const bfs::path near = bfs::path(elsewhere.path()) / "Pad 100a.kfp";
    FileFixtures::writeFile(near, TestPresetLibrary::patchText("Pad 100a"));
    ASSERT_TRUE(browser.drop(near)) << browser.harness().log();
    EXPECT_EQ(list.getFirstRow(), 0);
    EXPECT_TRUE(list.isAnyPathVisible({browser.library->file("Pad 100a").string()}));

    // "Pad 999" sorts last: the list scrolls to it.
    const bfs::path far = bfs::path(elsewhere.path()) / "Pad 999.kfp";
    FileFixtures::writeFile(far, TestPresetLibrary::patchText("Pad 999"));
    ASSERT_TRUE(browser.drop(far)) << browser.harness().log();
    browser.harness().tick(4);
    EXPECT_TRUE(list.isAnyPathVisible({browser.library->file("Pad 999").string()})) << "the list did not scroll to it";
}

TEST(ProductPresetListDrops, AnNksRowGoesOutAsAnNksFile) {
    BrowserOverLibrary browser({"Bass Drive"});
    ASSERT_TRUE(browser.list) << browser.opened.error;
    // The NKS presets of the product in a folder of the file system, as a host's NKS browser leaves them there; the
    // list shows that folder's files as they are.
    const bfs::path nks = bfs::path(browser.library->tmp.path()) / "NKS";
    bfs::create_directories(nks);
    NKS_Data data;
    const std::string state = TestPresetLibrary::patchText("Bell");
    data.preset.assign(state.begin(), state.end());
    NKS_File(data).write((nks / "Bell.nksf").string());
    ModulePresetList& presets = *browser.library->list;
    PresetFolder* folder = presets.getRootFolder()->addChild(std::make_unique<PresetFSFolder>("NKS", nks.string()));
    presets.setSelectedFolder(folder, true);
    browser.harness().tick(4);

    const std::string path = (nks / "Bell.nksf").string();
    ASSERT_NE(presets.findItemByPath(path), nullptr) << "the library lists the NKS preset";
    presets.setSelectedPaths({path}, 0);
    QV_Clipboard::Clipboard clipboard;
    browser.list->writeItems(&clipboard);
    ASSERT_EQ(clipboard.getItems().size(), 1u);
    EXPECT_EQ(clipboard.getItems()[0].getPath(QV_Clipboard::kNKSSynthPreset), bfs::path(path));
}

}  // namespace

}  // namespace PresetListDropTests
