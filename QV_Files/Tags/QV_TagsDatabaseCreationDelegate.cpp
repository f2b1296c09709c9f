// The reactions of the tags-database build to the events of the tag-definition text.
#include <stdexcept>

#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"

namespace QV_Tags {

namespace {
// Each group owns a block of tag ids: group 3 starts at 30000 and stays clear of group 4 as long
// as it holds at most 10000 tags.
constexpr int64_t kTagsPerGroup = 10000;
}

void DatabaseCreationDelegate::handleFavourites(int count) {
    addFavouriteTags(*database, count);
    favouritesCount = count;
    nextTagID += count;
}

void DatabaseCreationDelegate::beginKey(std::string_view name) {
    // Values that follow a new key belong to the key itself until a category begins.
    inSubGroup = false;
    auto [groupID, found] = findTagGroupID(*database, nullptr, name, 0, false);
    if (found) {
        currentGroupID = groupID;
        if (!allowDuplicates) throw std::runtime_error("tag list has tag-category with same name: " + std::string(name));
        return;
    }
    // Only the key spelled exactly "Character" gets mode 1; the empty parent makes the group a
    // top-level one.
    insertTagGroup(*database, nextGroupID, name, name == "Character" ? 1 : 0, std::nullopt, std::nullopt);
    currentGroupID = nextGroupID;
    nextTagID = nextGroupID * kTagsPerGroup;
    ++nextGroupID;
}

void DatabaseCreationDelegate::beginCategory(std::string_view key, std::string_view name,
                                             std::optional<std::string_view> alternativeName) {
    auto [keyGroupID, keyFound] = findTagGroupID(*database, nullptr, key, 0, false);
    if (!keyFound)
        throw std::runtime_error("tag list has not tag-category with name " + std::string(key) + " requested by " +
                                 std::string(name));
    // A category must follow its own key: naming an earlier key, though it exists, ends the build
    // with an exception.
    if (!currentGroupID || keyGroupID != *currentGroupID)
        throw std::runtime_error("tag list category set to different category");
    // The look-up is limited to the current key, so two keys may each have a sub-category of the
    // same name.
    auto [subGroupID, found] = findTagGroupID(*database, nullptr, name, *currentGroupID, true);
    if (found) {
        currentSubGroupID = subGroupID;
        inSubGroup = true;
        if (!allowDuplicates)
            throw std::runtime_error("tag list has sub-category with same name " + std::string(name) + " of category" +
                                     std::string(key));
        return;
    }
    // Sub-groups draw from the same counter as keys: if a key gets group 0, its first category
    // becomes group 1 with tags from 10000.
    insertTagGroup(*database, nextGroupID, name, 0, *currentGroupID, alternativeName);
    currentSubGroupID = nextGroupID;
    inSubGroup = true;
    nextTagID = nextGroupID * kTagsPerGroup;
    ++nextGroupID;
    // With groups shown, the sub-group's first tag carries its name and stands for the sub-group as a whole.
    if (displaysGroupsSetting != false) {
        // An unset setting counts as shown, because an empty optional differs from false. In group
        // 1 the name takes 10000 and the first value 10001; a value spelled like the sub-group
        // then throws as a duplicate.
        insertTag(*database, nextTagID, name, currentSubGroupID, alternativeName);
        ++nextTagID;
    }
}

void DatabaseCreationDelegate::addValue(std::string_view, std::string_view, std::string_view value,
                                        std::optional<std::string_view> alternativeName, int) {
    // Values before the first key have no group to go to and are dropped silently.
    if (!currentGroupID) return;
    const int64_t groupID = inSubGroup ? currentSubGroupID : *currentGroupID;
    if (!findTagID(*database, value, groupID).second) {
        insertTag(*database, nextTagID, value, groupID, alternativeName);
        ++nextTagID;
    } else if (!allowDuplicates) {
        throw std::runtime_error("tag already registered: " + std::string(value));
    }
}

void DatabaseCreationDelegate::setDisplaysGroups(bool displays) {
    // This updates the row createTagTables wrote, so the tables must exist first. Sub-groups begun
    // earlier are not revisited.
    QV_Sqlite::execute(*database,
                       displays ? "UPDATE tagGlobals SET displaysGroups=1;" : "UPDATE tagGlobals SET displaysGroups=0;");
    displaysGroupsSetting = displays;
}

}  // namespace QV_Tags
