#pragma once
// The tag vocabulary of one preset database: tag groups (categories, sub-categories, the favourites group, the
// NKS feature and character groups) and their tags. Preset rows carry only tag ids; everything that turns an id
// into a name, or a name or category path into ids, goes through here. Read-only once loaded: any number of
// look-ups may run at once on any threads.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Files/Database/QV_PresetMetaData.h"

class NKS_DefaultMapping;

namespace QV_Sqlite {
class Database;
}

namespace QV_Tags {

// compare(stored text, searched text) == 0 is a match: strcmp or strcasecmp.
using CompareFunction = int (*)(const char*, const char*);

struct Tag {
    int64_t id = 0;
    std::string name;
    std::vector<std::string> alternativeNames;

    // The first alternative name, else the name.
    std::string getDisplayName() const;
};

struct Group {
    int64_t id = 0;
    std::string name;         // every name look-up uses it
    std::string displayName;  // the title shown; "Application" for "Features" in an effect's vocabulary
    int32_t mode = 0;         // 0 ordinary, 1 paired tags (ids differ in the lowest bit), 2 favourites
    std::optional<int64_t> parentID;
    int64_t firstTagID = INT64_MAX;  // the range of the group's tags; empty while it has none
    int64_t lastTagID = INT64_MIN;
    std::vector<std::string> alternativeNames;
    std::vector<Tag> tags;  // ascending ids

    bool isChildOf(int64_t groupID) const { return parentID && *parentID == groupID; }
    bool holds(int64_t tagID) const { return firstTagID <= tagID && tagID <= lastTagID; }
};

// The alt text of a group or tag split at "/" into trimmed names; none for an absent or empty text.
std::vector<std::string> splitAlternativeNames(const std::optional<std::string>& alt);

// First tag whose name matches, else the first one with a matching alternative name.
const Tag* findTagInGroup(const Group& group, const std::string& name, CompareFunction compare);
const Tag* findTagByAlternativeName(const Group& group, const std::string& name, CompareFunction compare);

class Description {
public:
    enum class NameMode { Name = 0, SubGroupPath = 1, DisplayName = 2 };

    Description();
    virtual ~Description();
    Description(const Description&) = delete;
    Description& operator=(const Description&) = delete;
    // Takes over the groups and the mapping (the source keeps neither) and copies the flags.
    Description& operator=(Description&& other) noexcept;

    // Appends groups, tags and (with two groups or more) the NKS mapping from the tags database attached to the
    // connection as "tagsDB". Failing group or tag statements throw; everything else is logged and absorbed.
    void load(const QV_Sqlite::Database& connection);

    const std::vector<std::unique_ptr<Group>>& getGroups() const { return groups; }
    const NKS_DefaultMapping* getNKSMapping() const { return nksMapping.get(); }

    // Group look-ups: the first match in list order, or null.
    const Group* findGroup(const std::string& name, CompareFunction compare) const;
    const Group* findGroupByID(int64_t groupID) const;
    const Group* findGroupByAlternativeName(const std::string& name) const;
    const Group* findGroupByNameOrAlternative(const std::string& name) const;
    // Sub-groups first, then top-level groups.
    const Group* findGroupForTag(int64_t tagID) const;
    const Group* findSubGroupForTag(int64_t tagID) const;
    std::vector<const Group*> getChildGroups(const Group& group) const;
    bool hasChildGroups(int64_t groupID) const;
    bool isSubGroup(const Group& group) const { return group.parentID.has_value(); }
    // The group's tag count, or its child-group count when it has no tags.
    int32_t getEntryCount(const Group& group) const;
    // The most tags of one child group, less the one that stands for the sub-group; 0 without children.
    int32_t getMaxSubTagCount(const Group& group) const;

    // Tag look-ups.
    const Tag* findTag(int64_t tagID) const;
    // The id of the favourite mark at that position of the first group; -1 outside it.
    int64_t getFavouriteTagID(int32_t index) const;
    int64_t getPartnerTag(const Group& group, int64_t tagID) const;
    // Ids named by "Tag", "Group:Tag" or "Category:Group:Tag" ("Cat" too), in the order found.
    std::vector<int64_t> findTagsByName(const std::string& path, CompareFunction compare) const;
    // Ids named by a comma-separated tag list as meta blocks write it; ascending, without repeats.
    std::vector<int64_t> parseTagList(const std::string& text, const Group& group) const;
    std::optional<int64_t> getShowcaseTagID() const;

    // Texts.
    std::string getTagPath(int64_t tagID, NameMode mode) const;
    std::string getTagNamesOfPreset(const std::vector<int64_t>& tagIDs) const;
    std::vector<Tag> getMetaTagsOfGroup(int64_t groupID, const QV_Presets::MetaData& meta) const;

    int32_t nksKind = 1;     // 0 synthesizer, 1 effect
    int32_t nksVersion = 0;  // 0 NKS 1.0, 1 NKS 1.5, 2 NKS 2.0
    bool displaysGroups = true;

private:
    // Declared before the mapping, so that the mapping goes first.
    std::vector<std::unique_ptr<Group>> groups;
    std::unique_ptr<NKS_DefaultMapping> nksMapping;

    // The group of a tag id; subGroup tells whether it was found among the sub-groups.
    const Group* findGroupForTag(int64_t tagID, bool& subGroup) const;
    void loadFlags(QV_Sqlite::Database& connection);
    void loadGroupsAndTags(QV_Sqlite::Database& connection);
    void loadNKSMapping(QV_Sqlite::Database& connection);
};

}  // namespace QV_Tags
