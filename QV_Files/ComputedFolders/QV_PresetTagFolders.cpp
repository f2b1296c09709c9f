/*
 * Shows the tags of the preset library as folders filled by database queries, and turns drops on
 * them into tag changes. A tag folder counts and lists over the same range of tags, so its number
 * fits its list. For a drop, getDropOperation offers the possible operations, and handleDrop reads
 * the chosen one back from the session to decide whether other tags of the group are removed
 * first. A further folder gathers the presets without such tags and strips the tags from what is
 * dropped on it. Queries and changes go through the ModulePresetList; without it the folders count
 * 0, list nothing and ignore drops.
 */
#include "QV_Files/ComputedFolders/QV_PresetTagFolders.h"

#include <algorithm>
#include <cstdint>

#include "QV_Files/Clipboard/QV_DroppedPresetPaths.h"
#include "QV_Files/EditorServices/QV_LocaleText.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Sqlite/QV_PresetListQueries.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"

namespace {

// The operations are separate bits, so both can be offered at once: 16 | 32 gives 48.
constexpr int kChangeTagOperation = 16;
constexpr int kAddTagOperation = 32;

// Texts with a placeholder the receiving view fills: only translated here.
std::string translatedUnfilled(ModulePresetList& list, const std::string& key) {
    // Without editor services the key itself serves as the text, placeholder included.
    QV_EditorServices* host = list.editorServices();
    return host ? host->getLocaleString(key) : key;
}

}  // namespace

PresetTagFolder::PresetTagFolder(int64_t tagId_, const std::string& name_, bool locked_)
    : PresetLibraryCountedFolder(name_), tagId(tagId_), locked(locked_) {}

// The first alternative name is used if it is asked for and there is one; otherwise the tag's
// plain name stands.
PresetTagFolder::PresetTagFolder(const QV_Tags::Tag& tag, bool useAlternativeName, bool locked_)
    : PresetTagFolder(tag.id,
                      useAlternativeName && !tag.alternativeNames.empty() ? tag.alternativeNames.front() : tag.name,
                      locked_) {}

std::string PresetTagFolder::getTypeName() const { return "Tag"; }

// Tries an icon made for this tag's name first and falls back to the general tag icon.
QV_Graphic* PresetTagFolder::getIcon(QV_EditorServices* host, bool wanted) {
    if (QV_Graphic* own = loadFolderIcon(host, wanted, "BrowserIcon-Tag-" + getName())) return own;
    return loadFolderIcon(host, wanted, "BrowserIcon-TagsFolder");
}

// Gives a range when this tag stands for its whole sub-group: it is the group's first tag, bears
// the group's name, and the group reaches beyond it. In a group "Bass" from 100 to 109 whose first
// tag is 100 "Bass", tag 100 yields 100 to 109, while tag 103 yields nothing and is queried alone.
std::optional<std::pair<int64_t, int64_t>> PresetTagFolder::listedRange(ModulePresetList& list) const {
    const QV_Tags::Description* tags = list.getTagDescription();
    const QV_Tags::Group* group = tags ? tags->findSubGroupForTag(tagId) : nullptr;
    if (group == nullptr || group->tags.empty()) return std::nullopt;
    const QV_Tags::Tag& own = group->tags.front();
    if (own.id != tagId || own.name != group->name || group->lastTagID <= tagId) return std::nullopt;
    return std::make_pair(group->firstTagID, group->lastTagID);
}

namespace {

// BETWEEN includes both ends. A preset with several tags in the range still appears once, because
// the condition only asks whether its ID is in the set.
std::string carriesTagIn(const std::pair<int64_t, int64_t>& range) {
    return "p.presetID IN (SELECT DISTINCT r.presetID FROM tagMap r WHERE r.tagID BETWEEN " +
           std::to_string(range.first) + " AND " + std::to_string(range.second) + " )";
}

}  // namespace

int PresetTagFolder::countPresets() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    if (db == nullptr) return 0;
    if (const auto range = listedRange(*list))
        return db->countPresetsInFolder(
            QV_Presets::sqlCountPresetsInPath(carriesTagIn(*range), list->getShowJunk(), queryRootOf(*list)));
    return db->countPresetsInFolder(QV_Presets::sqlCountPresetsWithTag(tagId, list->getShowJunk(), queryRootOf(*list)));
}

std::vector<PresetListItem> PresetTagFolder::getPresetListItems() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    if (db == nullptr) return {};
    // The same decision as in countPresets; if the two differed, the number shown would not fit
    // the list.
    const auto range = listedRange(*list);
    auto records = db->getPresetsInFolder(
        range ? QV_Presets::sqlSelectPresetsInPath(carriesTagIn(*range), list->getShowJunk(), queryRootOf(*list), false)
              : QV_Presets::sqlSelectPresetsWithTag(tagId, list->getShowJunk(), queryRootOf(*list), false),
        QV_Presets::byLocalizedName);
    return PresetListItem::makeItems(records, this);
}

// A locked tag gives an empty text.
std::string PresetTagFolder::getRemovePresetsText() {
    if (locked) return {};
    ModulePresetList* list = getModulePresetList();
    return localeText(list ? list->editorServices() : nullptr, "Remove Tag '{tagName}'", {{"tagName", getName()}});
}

void PresetTagFolder::removePresets(const std::vector<PresetListItem*>& items) {
    if (ModulePresetList* list = getModulePresetList()) list->removeTagFromItems(items, tagId, 2);
}

// Compares how many of the dropped presets already have the tag. If all do, operation 0 is chosen
// and the text says so; otherwise the count grows by those still lacking it.
DropFeedback PresetTagFolder::getDropOperation(QV_DragDrop::Session* session) {
    DropFeedback feedback = PresetFolder::getDropOperation(session);
    ModulePresetList* list = getModulePresetList();
    if (locked || list == nullptr || session == nullptr) return feedback;
    const std::vector<std::string> paths = collectDroppedPresetPaths(session, *list, false);
    if (paths.empty()) return feedback;

    const int dropped = int(paths.size());
    const int tagged = list->countPresetsWithTag(paths, tagId);
    if (tagged == dropped) {
        session->chooseOperation(feedback, 0, true);
        feedback.text = translatedUnfilled(*list, dropped == 1 ? "Preset has already Tag {tagName}"
                                                               : "Presets have already Tag {tagName}");
    } else {
        feedback.count += dropped - tagged;
        // Changing is offered only if none of the presets has the tag yet. Of 5 presets with 2
        // tagged, the count grows by 3 and only adding is offered; with none tagged it grows by 5
        // and both are.
        const int offered = tagged > 0 ? kAddTagOperation : kAddTagOperation | kChangeTagOperation;
        const int chosen = session->chooseOperation(feedback, offered, true);
        if (chosen == kAddTagOperation) feedback.text = translatedUnfilled(*list, "Add Tag {tagName}");
        else if (chosen == kChangeTagOperation) feedback.text = translatedUnfilled(*list, "Change Tag To {tagName}");
        else return feedback;
    }
    feedback.argumentValue = getFileName();
    feedback.argumentName = "tagName";
    return feedback;
}

// The range cleared when a tag is changed. For a tag in a sub-group it spans all sub-groups of the
// parent: with 100 to 199 and 200 to 299, tag 150 gives 100 to 299. A group without a parent, or
// whose siblings cannot be found, gives its own range.
std::optional<std::pair<int64_t, int64_t>> PresetTagFolder::groupRange(ModulePresetList& list) const {
    const QV_Tags::Description* tags = list.getTagDescription();
    const QV_Tags::Group* group = tags ? tags->findGroupForTag(tagId) : nullptr;
    if (group == nullptr) return std::nullopt;
    if (!group->parentID) return std::make_pair(group->firstTagID, group->lastTagID);
    const QV_Tags::Group* parentGroup = tags->findGroupByID(*group->parentID);
    const auto siblings = parentGroup ? tags->getChildGroups(*parentGroup) : std::vector<const QV_Tags::Group*>{};
    if (siblings.empty()) return std::make_pair(group->firstTagID, group->lastTagID);
    // Over all sub-groups, so that a sub-group without tags at either end does not shrink the range.
    std::pair<int64_t, int64_t> range{INT64_MAX, INT64_MIN};
    for (const QV_Tags::Group* sibling : siblings) {
        range.first = std::min(range.first, sibling->firstTagID);
        range.second = std::max(range.second, sibling->lastTagID);
    }
    return range;
}

std::vector<std::string> PresetTagFolder::handleDrop(QV_DragDrop::Session* session) {
    ModulePresetList* list = getModulePresetList();
    if (locked || list == nullptr || session == nullptr) return {};
    const std::vector<std::string> paths = collectDroppedPresetPaths(session, *list, false);
    if (paths.empty()) return paths;
    // The removal has to come before the adding, because the new tag lies in the cleared range and
    // would be taken off again. If no group is found, the tag is simply added.
    if (session->getOperation() == kChangeTagOperation) {
        if (auto range = groupRange(*list)) list->removeTagRangeFromPresets(paths, range->first, range->second, 0);
    }
    list->addTagToPresets(paths, tagId);
    return paths;
}

TagsParentFolder::TagsParentFolder() : PresetVirtualFolder("Tags", std::string("BrowserIcon-TagsFolder")) {}

void TagsParentFolder::setHidden(bool hide) {
    if (ModulePresetList* list = getModulePresetList()) list->setHideTagsFolder(hide);
}

bool TagsParentFolder::isHidden() const {
    ModulePresetList* list = const_cast<TagsParentFolder*>(this)->getModulePresetList();
    return list != nullptr && list->getHideTagsFolder();
}

// Tags up to 19999 do not count here: a preset with only tag 19999 is still listed as untagged,
// one with tag 20000 is not.
const std::string PresetUntaggedFolder::untaggedCondition =
    "p.presetID NOT IN (SELECT DISTINCT m.presetID FROM tagMap m WHERE m.tagID > 19999 )";

PresetUntaggedFolder::PresetUntaggedFolder() : PresetLibraryCountedFolder("[no Tags]") { draggable = false; }

std::string PresetUntaggedFolder::getTypeName() const { return "Untagged"; }

QV_Graphic* PresetUntaggedFolder::getIcon(QV_EditorServices* host, bool wanted) {
    return loadFolderIcon(host, wanted, "BrowserIcon-UntaggedFolder");
}

int PresetUntaggedFolder::countPresets() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    if (db == nullptr) return 0;
    return db->countPresetsInFolder(
        QV_Presets::sqlCountPresetsInPath(untaggedCondition, list->getShowJunk(), queryRootOf(*list)));
}

std::vector<PresetListItem> PresetUntaggedFolder::getPresetListItems() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    if (db == nullptr) return {};
    auto records = db->getPresetsInFolder(
        QV_Presets::sqlSelectPresetsInPath(untaggedCondition, list->getShowJunk(), queryRootOf(*list), false),
        QV_Presets::byLocalizedName);
    return PresetListItem::makeItems(records, this);
}

// Offers the removal only if at least one dropped preset has a category tag, and counts just those
// presets.
DropFeedback PresetUntaggedFolder::getDropOperation(QV_DragDrop::Session* session) {
    DropFeedback feedback = PresetFolder::getDropOperation(session);
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr || session == nullptr) return feedback;
    const std::vector<std::string> paths = collectDroppedPresetPaths(session, *list, false);
    if (paths.empty() || list->countPathsInPresetTree(paths, isNativePresetPath) == 0) return feedback;
    QV_Presets::PresetListDatabase* db = list->getDatabase(0);
    if (db == nullptr) return feedback;

    int tagged = 0;
    for (const std::string& path : paths) {
        const std::optional<int64_t> presetID = db->findPresetIDByPath(path);
        // Adds 0 or 1 for each preset, however many tags it has. A path the database does not know
        // adds 0.
        tagged += presetID && db->countCategoryTags(*presetID) != 0;
    }
    if (tagged == 0) return feedback;
    feedback.count += tagged;
    session->chooseOperation(feedback, kChangeTagOperation, true);
    feedback.text = localeText(list->editorServices(), "Remove All Tags", {});
    return feedback;
}

std::vector<std::string> PresetUntaggedFolder::handleDrop(QV_DragDrop::Session* session) {
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr || session == nullptr) return {};
    const std::vector<std::string> paths = collectDroppedPresetPaths(session, *list, false);
    // The range has no upper limit, so every tag from the first vocabulary ID on is covered, and
    // lower IDs stay on the presets.
    if (!paths.empty()) list->removeTagRangeFromPresets(paths, QV_Presets::kFirstVocabularyTagID, INT64_MAX, 2);
    return paths;
}
