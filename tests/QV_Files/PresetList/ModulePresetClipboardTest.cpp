/*
 * Copies and pastes module presets through clipboard objects, to check which entries a module's
 * preset list finds, accepts and applies. Two lists for different modules share one host, whose
 * recorded states show what was really applied. Items come from a list's own copy function or are
 * put together by hand, with the preset as a string, as plain text with a header, or as a file
 * path.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
using namespace QV_Clipboard;

namespace {

struct ClipboardFixture : ::testing::Test {
    PresetListFixtures::ListViewMan host;
    ModulePresetList lfo{&host, "Pindra3", "LFO 1", "LFO1", 2};
    ModulePresetList env{&host, "Pindra3", "ENV 1", "ENV1", 2};

    // The type is the preset type name that a list reports and not its module name. An empty
    // product or name leaves the entry out altogether.
    Item modulePreset(const std::string& state, const std::string& product, const std::string& type,
                      const std::string& name = "") {
        Item item;
        item.addString(state, kModulePreset);
        if (!product.empty()) item.addString(product, kProduct);
        item.addString(type, kShortModuleType);
        if (!name.empty()) item.addString(name, kPresetName);
        return item;
    }
    std::string header(const std::string& product, const std::string& module) {
        return "#QV=" + product + "\n#cm=" + module + "\nbody\n";
    }
};

}  // namespace

TEST_F(ClipboardFixture, CopiedPresetsAreOfferedToTheirModuleOnly) {
    Clipboard clipboard;
    // Asserted, because the next line takes the first item and would throw on an empty clipboard.
    ASSERT_TRUE(lfo.copyModulePresetToClipboard(clipboard, "Wobble"));
    const Item& copied = clipboard.getItems().at(0);
    std::vector<int> types;
    for (const Entry& entry : copied.getEntries()) types.push_back(entry.type);
    // The order of the entries matters: the preset itself comes first and the plain text last.
    // What lies between is not fixed here.
    EXPECT_EQ(types.front(), kModulePreset);
    EXPECT_EQ(types.back(), kText);
    EXPECT_EQ(copied.findString(kPresetName), "Wobble");
    EXPECT_EQ(copied.findString(kShortModuleName), "LFO1");
    EXPECT_TRUE(lfo.hasCompatibleModulePreset(clipboard));
    // Reading reports the type of a preset from the same product even if another module owns it;
    // only hasCompatibleModulePreset compares it with the list's own type.
    EXPECT_EQ(env.readModulePresetFromClipboard(clipboard), lfo.getPresetTypeName()) << "found";
    EXPECT_FALSE(env.hasCompatibleModulePreset(clipboard)) << "but not compatible";

    Clipboard foreign;
    foreign.addItem(modulePreset("state", "Other", lfo.getPresetTypeName()));
    // A preset of another product is not even reported as found.
    EXPECT_EQ(lfo.readModulePresetFromClipboard(foreign), std::nullopt);
    EXPECT_FALSE(lfo.hasCompatibleModulePreset(foreign));
}

TEST_F(ClipboardFixture, PastingAppliesOnlyCheckedItems) {
    const std::string type = lfo.getPresetTypeName();
    Clipboard clipboard;
    // Only the first item matches both product and type. The other two differ in one of them each,
    // so a missing check would add a second state.
    clipboard.addItem(modulePreset("mine", "Pindra3", type, "Mine"));
    clipboard.addItem(modulePreset("foreign", "Other", type, "Foreign"));
    clipboard.addItem(modulePreset("envelope", "Pindra3", env.getPresetTypeName(), "Env"));
    EXPECT_EQ(lfo.pasteModulePreset(clipboard, 0, 0), "Mine");
    ASSERT_EQ(host.view.states.size(), 1u);
    EXPECT_EQ(host.view.states[0].bytes, "mine");
    // The host is addressed by "LFO 1", the list's third constructor argument, and not by the
    // short "LFO1".
    EXPECT_EQ(host.view.states[0].module, "LFO 1");
}

TEST_F(ClipboardFixture, PlainTextFallback) {
    const std::string type = lfo.getPresetTypeName();
    // Text is pasted only if its header names both this product and this module's type.
    const struct {
        std::string text;
        std::optional<std::string> pasted;
    } cases[] = {
        {header("Pindra3", type), "Text Preset"},
        {header("Other", type), std::nullopt},
        {header("Pindra3", "main"), std::nullopt},  // a whole patch is not pasted into a module
        {"no header at all", std::nullopt},
    };
    for (const auto& c : cases) {
        host.view.states.clear();
        Clipboard clipboard;
        Item item;
        item.addString(c.text, kText);
        // Each case gets a name, so an empty result can only mean a refusal and not a missing
        // name.
        item.addString("Text Preset", kPresetName);
        clipboard.addItem(item);
        LogCapture log;
        EXPECT_EQ(lfo.pasteModulePreset(clipboard, 0, 0), c.pasted) << c.text;
        EXPECT_EQ(host.view.states.size(), c.pasted ? 1u : 0u) << c.text;
    }
    Clipboard text;
    Item item;
    item.addString(header("Pindra3", type), kText);
    text.addItem(item);
    LogCapture log;
    // Text without a preset name is still recognised by its header, and the find is noted in the
    // log.
    EXPECT_EQ(lfo.readModulePresetFromClipboard(text), type);
    EXPECT_TRUE(log.contains("Note: Found text with module preset type '" + type + "' of product 'Pindra3' in clipboard"));
}

TEST_F(ClipboardFixture, StateFilesAreBoundedAndRegular) {
    TempFolder tmp;
    const fs::path file = fs::path(tmp.path()) / "Slow Wave.kfp";
    FileFixtures::writeFile(file, "from file");
    const std::string type = lfo.getPresetTypeName();
    // Besides a regular file, a directory and an endless device are offered. Reading /dev/zero up
    // to its end would never finish, so it has to be refused.
    const struct {
        fs::path path;
        bool applied;
    } cases[] = {{file, true}, {fs::path(tmp.path()), false}, {"/dev/zero", false}};
    for (const auto& c : cases) {
        host.view.states.clear();
        Clipboard clipboard;
        Item item;
        item.addPath(c.path, kModulePreset);
        item.addString("Pindra3", kProduct);
        item.addString(type, kShortModuleType);
        clipboard.addItem(item);
        auto pasted = lfo.pasteModulePreset(clipboard, 0, 0);
        EXPECT_EQ(pasted.has_value(), c.applied) << c.path;
        EXPECT_EQ(host.view.states.size(), c.applied ? 1u : 0u) << c.path;
        if (c.applied) {
            // The item has no name entry, so the name is taken from the file, without its
            // extension.
            EXPECT_EQ(*pasted, "Slow Wave");
        }
    }
}
