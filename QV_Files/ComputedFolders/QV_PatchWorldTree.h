#pragma once
// The folders of the patch world that the preset library computes, in the order the browser shows them below
// the domain folders: the showcase, "Discover", the two search lists, "Bank", "Favourites" and the junk folder,
// "Tags" with its tag groups, "Author" and "Duplicate Names". Main thread, while an editor opens.
#include <functional>
#include <memory>
#include <string>

#include "QV_Files/Folders/QV_PresetFolder.h"

class ModulePresetList;
namespace QV_Presets {
class Database;
class SearchList;
}  // namespace QV_Presets
namespace QV_Tags {
class Description;
struct Group;
struct Tag;
}  // namespace QV_Tags

// The folder kinds of tags, authors and banks, made by their own code.
struct PatchWorldFolderMakers {
    std::function<std::unique_ptr<PresetFolder>(const QV_Tags::Tag& tag, bool alternativeName, bool locked)> tagFolder;
    std::function<std::unique_ptr<PresetFolder>()> tagsParent;    // "Tags"
    std::function<std::unique_ptr<PresetFolder>()> untagged;      // "[no Tags]"
    std::function<std::unique_ptr<PresetFolder>()> bankParent;    // "Bank"
    std::function<std::unique_ptr<PresetFolder>()> authorParent;  // "Author"
};

class PatchWorldTree {
public:
    PatchWorldTree(const QV_Tags::Description& tags, PatchWorldFolderMakers makers);

    struct Sources {
        std::shared_ptr<QV_Presets::SearchList> searchHistory;
        std::shared_ptr<QV_Presets::SearchList> savedSearches;
        // The library the searches belong to; with a directory cache the search folders fill at once.
        QV_Presets::Database* database = nullptr;
        bool hasDirectoryCache = false;
    };
    // Appends the computed folders to the list's root (the showcase goes first); answers the showcase folder, null
    // when the vocabulary has none or fewer than two groups.
    PresetFolder* addVirtualFolders(ModulePresetList& list, const Sources& sources);

    // "Favourites" with one folder per numbered mark of the vocabulary's first group (its entry 0 is junk).
    std::unique_ptr<PresetFolder> buildFavouritesFolder() const;
    // The group's tags (all but the excluded one) in a container named with the group's display name; null
    // without a group of exactly that name.
    std::unique_ptr<PresetFolder> buildTagGroupFolder(const std::string& groupName, int64_t excludedTagID) const;
    // The child groups of "Categories": as containers of their own when the vocabulary shows sub-groups, else their
    // tags side by side under their alternative names. Empty without the group.
    std::unique_ptr<PresetFolder> buildCategoriesFolder(const std::string& name, int64_t excludedTagID) const;
    // One child group of "Categories" shown as a group: its own tag's folder over its further tags, or without
    // such a tag a container of all of them.
    std::unique_ptr<PresetFolder> buildSubGroupFolder(const QV_Tags::Group& group, int64_t excludedTagID) const;
    static std::unique_ptr<PresetVirtualFolder> makeTagGroupContainer(const std::string& name);

    // The folder to select first in a patch world: the showcase, else "Local", else "User".
    static PresetFolder* firstSelection(PresetFolder* root, PresetFolder* showcase);

private:
    const QV_Tags::Description& tags;
    PatchWorldFolderMakers makers;
};
