/*
 * Turns tag ids into names, and name texts into tag ids, over an in-memory list of groups that own
 * their tags. An id is resolved through the group whose id range covers it and then through that
 * group's tags; a text is resolved through a group name, where one is given, and then through tag
 * names and alternative names. Searches are linear and the first match in list order wins. The
 * pointers handed out reach into this storage and end with the description or with an assignment
 * to it.
 */
#include "QV_Files/Tags/QV_TagDescription.h"

#include <algorithm>
#include <cstring>
#include <regex>

#include "QV_Files/Formats/NKS_DefaultMapping.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Sqlite/QV_TextSplitting.h"

namespace QV_Tags {

namespace {

// Can be null even for an id the group's range covers: a group with the tags 10 and 14 also holds
// 12, which no tag has.
const Tag* findTagWithID(const Group& group, int64_t tagID) {
    for (const Tag& tag : group.tags)
        if (tag.id == tagID) return &tag;
    return nullptr;
}

// Exact name first, then exact alternative name: how tag lists name the tags of one group.
const Tag* findTagExactly(const Group& group, const std::string& name) {
    return findTagInGroup(group, name, std::strcmp);
}

}  // namespace

std::string Tag::getDisplayName() const { return alternativeNames.empty() ? name : alternativeNames.front(); }

std::vector<std::string> splitAlternativeNames(const std::optional<std::string>& alt) {
    static const std::regex slash("[/]");
    if (!alt) return {};
    return QV_Presets::splitAndTrim(*alt, slash);
}

const Tag* findTagByAlternativeName(const Group& group, const std::string& name, CompareFunction compare) {
    for (const Tag& tag : group.tags)
        for (const std::string& alternative : tag.alternativeNames)
            if (compare(alternative.c_str(), name.c_str()) == 0) return &tag;
    return nullptr;
}

// The names of all tags are tried before any alternative name, so a later tag named "Pad" wins
// over an earlier one that merely has "Pad" as an alternative.
const Tag* findTagInGroup(const Group& group, const std::string& name, CompareFunction compare) {
    for (const Tag& tag : group.tags)
        if (compare(tag.name.c_str(), name.c_str()) == 0) return &tag;
    return findTagByAlternativeName(group, name, compare);
}

// Defined here and not in the header, where NKS_DefaultMapping is an incomplete type that the
// unique_ptr could not delete.
Description::Description() = default;
Description::~Description() = default;

Description& Description::operator=(Description&& other) noexcept {
    groups = std::move(other.groups);
    other.groups.clear();
    nksMapping = std::move(other.nksMapping);
    nksKind = other.nksKind;
    nksVersion = other.nksVersion;
    displaysGroups = other.displaysGroups;
    return *this;
}

const Group* Description::findGroup(const std::string& name, CompareFunction compare) const {
    for (const auto& group : groups)
        if (compare(group->name.c_str(), name.c_str()) == 0) return group.get();
    return nullptr;
}

const Group* Description::findGroupByID(int64_t groupID) const {
    for (const auto& group : groups)
        if (group->id == groupID) return group.get();
    return nullptr;
}

const Group* Description::findGroupByAlternativeName(const std::string& name) const {
    for (const auto& group : groups)
        if (std::find(group->alternativeNames.begin(), group->alternativeNames.end(), name) !=
            group->alternativeNames.end())
            return group.get();
    return nullptr;
}

const Group* Description::findGroupByNameOrAlternative(const std::string& name) const {
    if (const Group* group = findGroup(name, std::strcmp)) return group;
    return findGroupByAlternativeName(name);
}

// Goes by id range, not by a search among the tags, and leaves subGroup false when nothing holds
// the id.
const Group* Description::findGroupForTag(int64_t tagID, bool& subGroup) const {
    subGroup = true;
    if (const Group* group = findSubGroupForTag(tagID)) return group;
    subGroup = false;
    for (const auto& group : groups)
        if (!group->parentID && group->holds(tagID)) return group.get();
    return nullptr;
}

const Group* Description::findGroupForTag(int64_t tagID) const {
    bool subGroup = false;
    return findGroupForTag(tagID, subGroup);
}

const Group* Description::findSubGroupForTag(int64_t tagID) const {
    for (const auto& group : groups)
        if (group->parentID && group->holds(tagID)) return group.get();
    return nullptr;
}

std::vector<const Group*> Description::getChildGroups(const Group& parent) const {
    std::vector<const Group*> children;
    for (const auto& group : groups)
        if (group->isChildOf(parent.id)) children.push_back(group.get());
    return children;
}

bool Description::hasChildGroups(int64_t groupID) const {
    return std::any_of(groups.begin(), groups.end(), [&](const auto& group) { return group->isChildOf(groupID); });
}

int32_t Description::getEntryCount(const Group& group) const {
    if (!group.tags.empty()) return int32_t(group.tags.size());
    return int32_t(getChildGroups(group).size());
}

int32_t Description::getMaxSubTagCount(const Group& group) const {
    size_t most = 0;
    for (const Group* child : getChildGroups(group)) most = std::max(most, child->tags.size());
    // Children with 4 and 6 tags give 5. Without the test for 0 the unsigned subtraction would
    // wrap round when no child has a tag.
    return most == 0 ? 0 : int32_t(most - 1);
}

const Tag* Description::findTag(int64_t tagID) const {
    const Group* group = findGroupForTag(tagID);
    return group ? findTagWithID(*group, tagID) : nullptr;
}

int64_t Description::getFavouriteTagID(int32_t index) const {
    // The empty test must come first, since front() of an empty vector is undefined. The index is
    // a position in the first group, not a tag id.
    if (groups.empty() || index < 0 || size_t(index) >= groups.front()->tags.size()) return -1;
    return groups.front()->tags[size_t(index)].id;
}

// Flips the lowest bit: 6 gives 7 and 7 gives 6. Neither the group's mode nor the existence of the
// partner is checked here.
int64_t Description::getPartnerTag(const Group&, int64_t tagID) const { return tagID ^ 1; }

std::vector<int64_t> Description::findTagsByName(const std::string& path, CompareFunction compare) const {
    static const std::regex colon("[:]");
    std::vector<std::string> pieces = QV_splitRegex(path, colon);
    std::vector<int64_t> found;
    // Stops at the first group of that name: when the tag is not in it, a later group of the same
    // name is not tried.
    auto findInFirstGroupNamed = [&](const std::string& groupName, const std::string& tagName) {
        const Group* group = findGroup(groupName, compare);
        if (!group) return;
        if (const Tag* tag = findTagInGroup(*group, tagName, compare)) found.push_back(tag->id);
    };
    // "Cat:Bass:Sub" and "Bass:Sub" both look for Sub in the group Bass, while "Sub" alone
    // collects at most one tag from each group. Three pieces with another first word, or more than
    // three pieces, find nothing.
    switch (pieces.size()) {
        case 3:
            if (compare("Category", pieces[0].c_str()) == 0 || compare("Cat", pieces[0].c_str()) == 0)
                findInFirstGroupNamed(pieces[1], pieces[2]);
            break;
        case 2:
            findInFirstGroupNamed(pieces[0], pieces[1]);
            break;
        case 1:
            for (const auto& group : groups)
                if (const Tag* tag = findTagInGroup(*group, pieces[0], compare)) found.push_back(tag->id);
            break;
        default:
            break;
    }
    return found;
}

// Under a group with children, "Bass:Sub" means the tag Sub of the group Bass, and "Bass" alone
// means the first tag of that group. Without children an item is a tag name of the given group.
// Matching is case-sensitive, and items that match nothing are left out without a message.
std::vector<int64_t> Description::parseTagList(const std::string& text, const Group& group) const {
    static const std::regex comma("[,]");
    std::vector<int64_t> ids;
    const bool withChildren = hasChildGroups(group.id);
    for (const std::string& item : QV_Presets::splitAndTrim(text, comma)) {
        const Tag* tag = nullptr;
        if (!withChildren) {
            tag = findTagExactly(group, item);
        } else if (size_t colon = item.find(':'); colon == std::string::npos) {
            const Group* subGroup = findGroupByNameOrAlternative(item);
            // A group without tags has no tag that stands for it.
            if (subGroup && !subGroup->tags.empty()) tag = &subGroup->tags.front();
        } else if (const Group* named = findGroupByNameOrAlternative(item.substr(0, colon))) {
            tag = findTagExactly(*named, item.substr(colon + 1));
        }
        if (tag) ids.push_back(tag->id);
    }
    // unique removes neighbours only, hence the sort before it: 7, 3, 7 becomes 3, 7, 7 and then
    // 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::optional<int64_t> Description::getShowcaseTagID() const {
    std::vector<int64_t> found = findTagsByName("Showcase", std::strcmp);
    // Several matches give no id, just like none, as nothing tells which one is meant.
    if (found.size() == 1) return found.front();
    if (found.size() > 1)
        QV_FormattedLog::print(
            "ERROR[QV_Tags::Description::getShowcaseTagID]: Multiple Tags with Name 'Showcase' found (count:{}).",
            found.size());
    return std::nullopt;
}

std::string Description::getTagPath(int64_t tagID, NameMode mode) const {
    bool subGroup = false;
    const Group* group = findGroupForTag(tagID, subGroup);
    if (!group) return {};
    const Tag* tag = findTagWithID(*group, tagID);
    if (!tag) return {};
    if (mode == NameMode::DisplayName) return tag->getDisplayName();
    if (mode == NameMode::SubGroupPath && subGroup) {
        // A sub-group's first tag carries its own name and stands for the sub-group as a whole.
        if (group->name == tag->name) return group->name;
        return group->name + ":" + tag->name;
    }
    return tag->name;
}

std::string Description::getTagNamesOfPreset(const std::vector<int64_t>& tagIDs) const {
    std::string names;
    for (size_t i = 0; i < tagIDs.size(); ++i) {
        if (i > 0) names += ", ";
        names += getTagPath(tagIDs[i], NameMode::SubGroupPath);
    }
    return names;
}

// meta.tags lists tag ids under the id of the group that owns them, so a parent's tags are
// gathered from the entries of its children, in the order of the groups list.
std::vector<Tag> Description::getMetaTagsOfGroup(int64_t groupID, const QV_Presets::MetaData& meta) const {
    std::vector<Tag> result;
    if (hasChildGroups(groupID)) {
        for (const auto& child : groups) {
            if (!child->isChildOf(groupID)) continue;
            auto listed = meta.tags.find(child->id);
            if (listed == meta.tags.end()) continue;
            for (int64_t tagID : listed->second) {
                const Tag* tag = findTagWithID(*child, tagID);
                // An id the child does not have becomes a tag with id -1 and empty names, so the
                // result keeps one entry per listed id. The prefix is added even to the
                // sub-group's first tag: "Bass:Bass", where getTagPath gives "Bass".
                result.push_back(tag ? Tag{tagID, child->name + ":" + tag->name, {}} : Tag{-1, {}, {}});
            }
        }
        return result;
    }
    auto listed = meta.tags.find(groupID);
    const Group* group = findGroupByID(groupID);
    if (listed == meta.tags.end() || !group) return result;
    // Here, unlike under a parent, an unknown id is skipped, and a known tag is copied with its
    // alternative names.
    for (int64_t tagID : listed->second)
        if (const Tag* tag = findTagWithID(*group, tagID)) result.push_back(*tag);
    return result;
}

}  // namespace QV_Tags
