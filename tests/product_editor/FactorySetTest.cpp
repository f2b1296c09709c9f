// The factory sound set as a musician meets it: its folder packed into an archive with the product's own pack
// job (whose verify finds nothing to complain about), the archive installed with the product's install job, and
// then the product's editor started for the first time over the real preset library (SQLite): the library scans
// the installed presets, the browser opens on them, the tag filter offers their tags, and every preset carries
// the factory's author and bank, a description, a usage text and tags of each group.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "product_editor/FactorySoundset.h"
#include "product_editor/ProductEditorRig.h"

namespace {

using namespace ProductEditor;
using namespace FactorySoundset;
namespace bfs = boost::filesystem;

std::string clickOn(const QV_ViewControl& control) {
    const QV_Rect& r = control.getBounds();
    std::ostringstream script;
    const double x = std::floor(r.x + r.w / 2), y = std::floor(r.y + r.h / 2);
    script << "press " << x << " " << y << "\nrelease " << x << " " << y << "\ntick 3\n";
    return script.str();
}

std::set<std::string> buttonTexts(QV_ViewControl* owner) {
    std::set<std::string> texts;
    visitControls(owner ? owner->getFirstChildControl() : nullptr, [&](QV_ViewControl& control) {
        if (auto* button = dynamic_cast<QV_StateButton::Control*>(&control)) texts.insert(button->text);
    });
    return texts;
}

TEST(ProductFactorySet, InstalledFromItsArchiveItIsWhatTheBrowserShowsOnTheFirstStart) {
    const std::set<std::string> names = factoryPresetNames();
    ASSERT_GE(names.size(), 20u);
    PackedSoundset packed;
    EXPECT_EQ(packed.problems, std::vector<std::string>{}) << "the verify of the sound-set folder";
    ASSERT_FALSE(packed.archive.empty());
    ASSERT_TRUE(bfs::is_regular_file(packed.archive));

    FactoryInstall install;
    EditorHarness::HarnessOptions options = productOptions();
    options.prepareRoot = [&](const std::string&) { install(packed.archive); };
    OpenedEditor opened = openProductEditor(options);
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    EXPECT_EQ(install.errors, 0);
    EXPECT_EQ(install.newPresets, names.size());

    ModulePresetList* list = harness.host()->interfacePresetList("Presets");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForListed(harness, *list, names.size())) << list->getItems().size() << " listed";
    // The browser starts on the factory's showcase, which holds every factory preset.
    ASSERT_NE(list->getSelectedFolder(), nullptr);
    EXPECT_EQ(list->getSelectedFolder()->getName(), "Showcase");
    std::set<std::string> listed;
    for (const PresetListItem& item : list->getItems()) listed.insert(item.getName());
    EXPECT_EQ(listed, names);
    EXPECT_EQ(harness.log().find("Dropping tag"), std::string::npos) << "a tag of a preset is not in the vocabulary";
    EXPECT_EQ(harness.log().find("not in definition file"), std::string::npos);

    // Each preset as the library holds it: the factory's author and bank, its texts, and tags of every group.
    QV_Presets::Database* library = libraryOf(*list);
    ASSERT_NE(library, nullptr);
    QV_Tags::Description* vocabulary = list->getTagDescription();
    ASSERT_NE(vocabulary, nullptr);
    const std::optional<int64_t> showcase = vocabulary->getShowcaseTagID();
    ASSERT_TRUE(showcase.has_value());
    std::set<std::string> usedGroups;
    for (const bfs::directory_entry& entry : bfs::recursive_directory_iterator(factoryFolder() / "Presets")) {
        if (entry.path().extension() != ".kfp") continue;
        SCOPED_TRACE(entry.path().stem().string());
        const bfs::path installed = bfs::path(harness.rootFolder()) / "user" / "Audio" / "Presets" / "vost" / "Pindra3" /
                                   bfs::relative(entry.path(), factoryFolder() / "Presets" / "Pindra3");
        const auto [id, found] = library->findPresetIDByPath(installed.string());
        ASSERT_TRUE(found) << installed;
        const std::unique_ptr<QV_Presets::MetaData> meta = library->getMetaData(id);
        ASSERT_TRUE(meta);
        EXPECT_EQ(meta->author, kFactory);
        EXPECT_EQ(meta->bank, kFactory);
        EXPECT_GT(meta->description.size(), 30u);
        EXPECT_GT(meta->usage.size(), 20u);
        std::set<std::string> groups;
        for (const auto& [groupID, tags] : meta->tags)
            for (int64_t tag : tags)
                if (const QV_Tags::Group* group = vocabulary->findGroupForTag(tag))
                    if (tag != *showcase) groups.insert(group->parentID ? "Categories" : group->name);
        EXPECT_EQ(groups, (std::set<std::string>{"Categories", "Features", "Character"}));
        EXPECT_TRUE(library->hasTag(id, *showcase));
        for (const auto& [groupID, tags] : meta->tags)
            for (int64_t tag : tags)
                if (const QV_Tags::Group* group = vocabulary->findSubGroupForTag(tag)) usedGroups.insert(group->name);
    }
    EXPECT_EQ(usedGroups, (std::set<std::string>{"Bass", "Pad", "Lead", "Keys", "Pluck", "Bell", "Texture", "Effect"}))
        << "every kind of sound the set promises";

    // In search mode the browser's tag filter offers the kinds, features and characters of the set.
    ASSERT_EQ(harness.run(clickOn(*controlNamed(harness, "BrowseButton"))), "");
    ASSERT_EQ(harness.run(clickOn(*controlNamed(harness, "_SearchButton"))), "");
    QV_ViewControl* filter = controlNamed(harness, "_TagFilterView");
    ASSERT_TRUE(filter && filter->isVisible(true));
    const std::set<std::string> offered = buttonTexts(filter);
    for (const char* tag : {"Bass", "Pad", "Lead", "Keys", "Pluck", "Bell", "Texture", "Effect", "Mono", "Poly",
                            "Unison", "Glide", "Bright", "Dark", "Warm", "Soft"})
        EXPECT_TRUE(offered.count(tag)) << tag << " is not offered";
}

// The kinds of sound in the browser's tag tree: Tags > Categories > "Pad" lists every pad of the set, whichever
// kind of pad each is tagged with, and so for every kind; its folders of the single kinds list those alone.
TEST(ProductFactorySet, EachCategoryOfTheTagTreeListsAllItsPresets) {
    std::map<std::string, std::set<std::string>> byKind;
    for (const bfs::directory_entry& entry : bfs::recursive_directory_iterator(factoryFolder() / "Presets")) {
        if (entry.path().extension() != ".kfp") continue;
        std::ifstream in(entry.path().string());
        std::string line, categories;
        while (std::getline(in, line))
            if (line == "Categories:" && std::getline(in, categories)) break;
        const size_t colon = categories.find(':');
        ASSERT_NE(colon, std::string::npos) << entry.path();
        const size_t start = categories.rfind(' ', colon) + 1;
        byKind[categories.substr(start, colon - start)].insert(entry.path().stem().string());
    }
    ASSERT_GE(byKind.size(), 8u);

    PackedSoundset packed;
    ASSERT_FALSE(packed.archive.empty());
    FactoryInstall install;
    EditorHarness::HarnessOptions options = productOptions();
    options.prepareRoot = [&](const std::string&) { install(packed.archive); };
    OpenedEditor opened = openProductEditor(options);
    ASSERT_TRUE(opened.harness) << opened.error;
    EditorHarness::Harness& harness = *opened.harness;
    ModulePresetList* list = harness.host()->interfacePresetList("Presets");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForListed(harness, *list, factoryPresetNames().size()));

    auto childNamed = [](PresetFolder* folder, const std::string& name) -> PresetFolder* {
        if (folder == nullptr) return nullptr;
        for (const auto& child : folder->getChildren())
            if (child->getName() == name) return child.get();
        return nullptr;
    };
    auto listed = [&](PresetFolder* folder) {
        list->setSelectedFolder(folder, true);
        harness.tick();
        std::set<std::string> names;
        for (const PresetListItem& item : list->getItems()) names.insert(item.getName());
        return names;
    };
    PresetFolder* categories = childNamed(childNamed(list->getRootFolder(), "Tags"), "Categories");
    ASSERT_NE(categories, nullptr);
    for (const auto& [kind, presets] : byKind) {
        SCOPED_TRACE(kind);
        PresetFolder* folder = childNamed(categories, kind);
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(listed(folder), presets);
        folder->updateCount();
        EXPECT_EQ(folder->getDisplayName(), kind + " (" + std::to_string(presets.size()) + ")");
    }
    PresetFolder* warmPad = childNamed(childNamed(categories, "Pad"), "Warm Pad");
    ASSERT_NE(warmPad, nullptr);
    EXPECT_EQ(listed(warmPad), std::set<std::string>{"Warm Pad"});
}

}  // namespace
