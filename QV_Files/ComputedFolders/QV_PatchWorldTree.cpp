/*
 * Builds the computed part of the browser tree from a tag vocabulary and appends it to the root
 * folder of a preset list. addVirtualFolders() drives the work: it asks the build functions for
 * favourites and tag groups, and the injected makers for tag, bank and author folders, then hands
 * ownership of each finished folder to its parent. The order of its calls is the order of the
 * folders, apart from the showcase, which is put in front. The pointer it returns is meant for
 * firstSelection(), which picks the folder to open with.
 */
#include "QV_Files/ComputedFolders/QV_PatchWorldTree.h"

#include <cstring>

#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "QV_Files/ComputedFolders/QV_DiscoverFolder.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/ComputedFolders/QV_PresetDoubleNameFolder.h"
#include "QV_Files/ComputedFolders/QV_PresetFavouriteFolders.h"
#include "QV_Files/ComputedFolders/QV_PresetSearchFolders.h"
#include "QV_Files/Tags/QV_TagDescription.h"

namespace {

// Passed as the excluded tag where nothing is to be left out; it works as long as no tag has the
// ID -1.
constexpr int64_t kNoTag = -1;

// The returned pointer does not own the child: the parent does.
template <typename T>
T* addCollapsed(PresetFolder* parent, std::unique_ptr<T> child) {
    child->setExpanded(false);
    return parent->addChild(std::move(child));
}

}  // namespace

// Only a reference to the vocabulary is kept, so it must outlive this object. The makers are
// called without a test, and calling an empty std::function throws, so they have to be set.
PatchWorldTree::PatchWorldTree(const QV_Tags::Description& tags_, PatchWorldFolderMakers makers_)
    : tags(tags_), makers(std::move(makers_)) {}

std::unique_ptr<PresetVirtualFolder> PatchWorldTree::makeTagGroupContainer(const std::string& name) {
    return std::make_unique<PresetVirtualFolder>(name, std::string("BrowserIcon-TagsFolder"));
}

std::unique_ptr<PresetFolder> PatchWorldTree::buildFavouritesFolder() const {
    auto favourites = std::make_unique<PresetFavouriteParentFolder>();
    // Without groups there are no marks and the folder stays empty. A first group of 6 tags gives
    // folders for marks 1 to 5; mark 0 gets its own folder in addVirtualFolders().
    const size_t marks = tags.getGroups().empty() ? 0 : tags.getGroups().front()->tags.size();
    for (size_t mark = 1; mark < marks; ++mark)
        favourites->addChild(std::make_unique<PresetFavouriteFolder>(int(mark)));
    return favourites;
}

std::unique_ptr<PresetFolder> PatchWorldTree::buildTagGroupFolder(const std::string& groupName,
                                                                  int64_t excludedTagID) const {
    // Comparing with strcmp makes the match case-sensitive. The group is found by its internal
    // name, while the container shows its display name.
    const QV_Tags::Group* group = tags.findGroup(groupName, std::strcmp);
    if (group == nullptr) return nullptr;
    auto container = makeTagGroupContainer(group->displayName);
    for (const QV_Tags::Tag& tag : group->tags) {
        if (tag.id != excludedTagID) container->addChild(makers.tagFolder(tag, false, false));
    }
    return container;
}

// A sub-group with a tag of its own (its first, named as the sub-group) is that tag's folder, which lists the whole
// sub-group, holding the folders of its further tags: choosing "Pad" shows every pad.
std::unique_ptr<PresetFolder> PatchWorldTree::buildSubGroupFolder(const QV_Tags::Group& group,
                                                                  int64_t excludedTagID) const {
    // When the sub-group's own tag is the excluded one, it cannot serve as the parent, so the
    // plain container takes over and the further tags stay reachable.
    const bool ownTag = !group.tags.empty() && group.tags.front().name == group.name &&
                        group.tags.front().id != excludedTagID;
    if (!ownTag) return buildTagGroupFolder(group.name, excludedTagID);
    auto folder = makers.tagFolder(group.tags.front(), false, false);
    // Starts at 1 because tag 0 is the folder itself.
    for (size_t i = 1; i < group.tags.size(); ++i)
        if (group.tags[i].id != excludedTagID) folder->addChild(makers.tagFolder(group.tags[i], false, false));
    return folder;
}

std::unique_ptr<PresetFolder> PatchWorldTree::buildCategoriesFolder(const std::string& name,
                                                                    int64_t excludedTagID) const {
    auto container = makeTagGroupContainer(name);
    const QV_Tags::Group* categories = tags.findGroup(name, std::strcmp);
    // An unknown group gives an empty container here, not null as in buildTagGroupFolder(), so
    // "Categories" is shown in either case.
    if (categories == nullptr) return container;
    for (const auto& child : tags.getGroups()) {
        if (!child->isChildOf(categories->id) || child->name.empty()) continue;
        if (tags.displaysGroups) {
            // buildSubGroupFolder() can pass on a null from buildTagGroupFolder(), which must not
            // be added as a child.
            if (auto groupFolder = buildSubGroupFolder(*child, excludedTagID)) container->addChild(std::move(groupFolder));
            continue;
        }
        for (const QV_Tags::Tag& tag : child->tags) {
            if (tag.id != excludedTagID) container->addChild(makers.tagFolder(tag, true, false));
        }
    }
    return container;
}

PresetFolder* PatchWorldTree::addVirtualFolders(ModulePresetList& list, const Sources& sources) {
    PresetFolder* root = list.getRootFolder();
    if (root == nullptr) return nullptr;
    // With a single group, which holds the favourite marks, neither the showcase nor "Tags" is
    // built.
    const bool enoughGroups = tags.getGroups().size() >= 2;
    const bool factoryContentCreation = list.getBrowserPreferences()[BrowserPreferences::kFactoryContentCreation].get();

    PresetFolder* showcase = nullptr;
    int64_t excludedFromCategories = kNoTag;
    const std::optional<int64_t> showcaseID = enoughGroups ? tags.getShowcaseTagID() : std::nullopt;
    const QV_Tags::Tag* showcaseTag = showcaseID ? tags.findTag(*showcaseID) : nullptr;
    if (showcaseTag != nullptr) {
        auto folder = makers.tagFolder(*showcaseTag, false, true);
        folder->setExpanded(false);
        showcase = root->addChild(std::move(folder), true);
        // The showcase tag is normally left out of "Categories", as it already has a folder at the
        // top; with the factory content preference on it appears in both places.
        if (!factoryContentCreation) excludedFromCategories = *showcaseID;
    }

    root->addChild(std::make_unique<DiscoverFolder>());
    if (sources.searchHistory)
        addCollapsed(root,
                     std::make_unique<PresetSearchFolder>(sources.searchHistory, PresetSearchFolder::kSearchHistory));
    if (sources.savedSearches)
        addCollapsed(root,
                     std::make_unique<PresetSearchFolder>(sources.savedSearches, PresetSearchFolder::kSavedSearches));
    // Has to come after the search folders were added, since it is what fills them.
    if (sources.hasDirectoryCache) list.handleSearchListChanged(sources.database);
    addCollapsed(root, makers.bankParent());

    auto favourites = buildFavouritesFolder();
    favourites->setDraggable(false);
    root->addChild(std::move(favourites));
    addCollapsed(root, std::make_unique<PresetFavouriteFolder>(0));

    if (enoughGroups) {
        auto tagsParent = makers.tagsParent();
        tagsParent->setDraggable(false);
        // Skips a null group, so a vocabulary without "Features" or "Character" gets no empty
        // folder. The lambda refers to tagsParent and must not be called once that has been moved
        // into the root.
        auto addGroup = [&](std::unique_ptr<PresetFolder> group, bool draggable) {
            if (group == nullptr) return;
            group->setDraggable(draggable);
            addCollapsed(tagsParent.get(), std::move(group));
        };
        addGroup(buildCategoriesFolder("Categories", excludedFromCategories), false);
        addGroup(buildTagGroupFolder("Features", kNoTag), false);
        addGroup(buildTagGroupFolder("Character", kNoTag), true);
        tagsParent->addChild(makers.untagged());
        addCollapsed(root, std::move(tagsParent));
    }

    addCollapsed(root, makers.authorParent());
    root->addChild(std::make_unique<PresetDoubleNameFolder>());
    return showcase;
}

PresetFolder* PatchWorldTree::firstSelection(PresetFolder* root, PresetFolder* showcase) {
    if (showcase != nullptr) return showcase;
    // The outer loop runs over the names, so "Local" wins even where "User" comes first among the
    // children. The cast keeps a computed folder of the same name from being chosen.
    for (const char* domain : {"Local", "User"}) {
        for (const auto& child : root->getChildren()) {
            if (child->getName() == domain && dynamic_cast<PresetFileFolder*>(child.get()) != nullptr)
                return child.get();
        }
    }
    return nullptr;
}
