// Tags of presets changed from the preset list: the group rules, the meta blocks written anew, the loaded
// preset's tags and author mirrored into the engine's meta parameters, and importing a favourites file.
#include <cstring>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

namespace {

// Changes preset tags in the database first and then carries them outward as far as the mode asks:
// into the preset's file, then into the engine's meta parameters and a database notification.
// Batch methods collect the affected presets and do the engine update and the notification once,
// after the loop. The meta parameters are rebuilt from the loaded preset's database record, so
// they must be updated after the database change. Importing favourites ends in the same
// notification, followed by a list refresh.
constexpr const char* kTagRefusedTitle = "Tag could not be set!";

// The header of a favourites file must name this product before any mark is removed for it.
std::optional<std::string> refusalOfFavouritesFile(const std::string& path, const QV_ProcessDescription* product) {
    QV_Presets::FavouritesFileInfo info = QV_Presets::readFavouritesFileInfo(path);
    if (info.error) return info.error;
    // Without a product description there is nothing to compare with, so a readable file is
    // accepted.
    if (!product) return std::nullopt;
    const std::pair<const char*, std::pair<const std::string*, const char*>> checks[] = {
        {"manufacturer", {&info.manufacturer, product->manufacturer}},
        {"main product", {&info.mainProduct, product->main}},
        {"sub product", {&info.subProduct, product->sub}}};
    // The first mismatch decides the text: manufacturer "A" in the file and "B" in the product
    // gives "manufacturer is A, but expected B."
    for (const auto& [what, values] : checks)
        if (*values.first != values.second)
            return std::string(what) + " is " + *values.first + ", but expected " + values.second + ".";
    return std::nullopt;
}

}  // namespace

QV_Tags::Description* ModulePresetList::getTagDescription() {
    return database ? database->getTagDescription() : nullptr;
}

// Mode 0 or less stops at the database, 1 also rewrites the file, 2 or more also updates the
// engine and notifies. Call it only after the database holds the new state.
void ModulePresetList::rewriteAfterTagChange(int64_t presetID, int64_t tagID, int mode) {
    if (mode < 1) return;
    writeMetaDataToFile(presetID);
    if (mode < 2) return;
    // Rebuilds the parameter from the loaded preset's tags, whichever preset was changed, so a
    // change to another preset does not bring foreign tags into it.
    updateMetaParameterForTag(tagID);
    if (QV_Presets::PresetListDatabase* db = getDatabase(0)) db->notifyPresetTagChanged();
}

// The argument is a count: zero shows nothing, one picks the singular text, and more share a
// single plural alert.
void ModulePresetList::showTagRefusedAlert(int refused) {
    if (refused < 1) return;
    const char* text = refused == 1 ? "Preset exceeded maximum number of category tags."
                                    : "Some presets exceeded maximum number of category tags.";
    showAlert(host, {kTagRefusedTitle, true}, {text, true}, QV_Alerts::kButtonsOK, QV_Alerts::kStyleCritical);
}

// Adds the tag without the group rules, the extension check or the alert of setTagForPreset.
bool ModulePresetList::addTagToPreset(int64_t presetID, int64_t tagID, int mode) {
    QV_Presets::PresetListDatabase* db = getDatabase(1);
    if (!db || !db->addTag(presetID, tagID)) return false;
    rewriteAfterTagChange(presetID, tagID, mode);
    return true;
}

// Applies the group's exclusion rules before adding. A missing database or record, or an extension
// other than ".kfp", returns false without an alert.
bool ModulePresetList::setTagForPreset(int64_t presetID, int64_t tagID, int mode) {
    QV_Presets::PresetListDatabase* db = getDatabase(1);
    if (!db) return false;
    std::unique_ptr<QV_Presets::PresetRecord> record = db->getPresetRecord(presetID);
    if (!record || record->extension != ".kfp") return false;

    QV_Tags::Description* tags = db->getTagDescription();
    if (const QV_Tags::Group* group = tags ? tags->findGroupForTag(tagID) : nullptr) {
        if (group->mode == 1) {
            // Tags of such a group exclude each other in pairs of an even ID and the odd one above
            // it: setting 7 removes 6, and setting 6 removes 7.
            const int64_t partner = (tagID & 1) ? tagID - 1 : tagID + 1;
            if (db->hasTag(presetID, partner)) db->removeTag(presetID, partner);
        } else if (group->parentID && tags->displaysGroups) {
            // The sub-group's first tag stands for the whole sub-group, so it excludes the others.
            const int64_t groupTag = group->firstTagID;
            // With a sub-group of tags 20 to 24, setting 20 removes 21 to 24, while setting 22
            // removes only 20 and leaves 21, 23 and 24.
            if (tagID == groupTag) {
                if (groupTag < group->lastTagID) db->removeTagsInRange(presetID, groupTag + 1, group->lastTagID);
            } else if (db->hasTag(presetID, groupTag)) {
                db->removeTag(presetID, groupTag);
            }
        }
    }

    // The excluded tags are removed before this call, so addTag decides on a set they have already
    // left.
    if (!db->addTag(presetID, tagID)) {
        // Only mode 2 alerts here; addTagToPresets passes 1 and counts refusals to show one alert
        // for the batch.
        if (mode == 2) showTagRefusedAlert(1);
        return false;
    }
    rewriteAfterTagChange(presetID, tagID, mode);
    return true;
}

// Returns how many presets the database knew, refused ones included. Of five paths with one not
// native, one unknown and one refused, the result is 3 and the alert is singular.
int ModulePresetList::addTagToPresets(const std::vector<std::string>& paths, int64_t tagID) {
    QV_Presets::PresetListDatabase* db = getDatabase(1);
    if (!db) return 0;
    int found = 0;
    int refused = 0;
    bool loadedAffected = false;
    for (const std::string& path : paths) {
        if (!isNativePresetPath(path)) continue;
        std::optional<int64_t> presetID = db->findPresetIDByPath(path);
        if (!presetID) continue;
        ++found;
        // Mode 1 writes each file at once but leaves the engine update and notification to the end
        // of the batch.
        if (!setTagForPreset(*presetID, tagID, 1)) ++refused;
        loadedAffected |= currentPresetIdKnown && uint64_t(*presetID) == currentPresetId;
    }
    if (loadedAffected) updateMetaParameterForTag(tagID);
    db->notifyPresetTagChanged();
    showTagRefusedAlert(refused);
    return found;
}

// The follow-up work runs without checking whether the preset had the tag.
void ModulePresetList::removeTagFromPreset(int64_t presetID, int64_t tagID, int mode) {
    QV_Presets::PresetListDatabase* db = getDatabase(1);
    if (!db) return;
    db->removeTag(presetID, tagID);
    rewriteAfterTagChange(presetID, tagID, mode);
}

// The items parameter hides the member of the same name, so only the passed list is worked on.
// Null entries and other extensions are skipped.
void ModulePresetList::removeTagFromItems(const std::vector<PresetListItem*>& items, int64_t tagID, int mode) {
    QV_Presets::PresetListDatabase* db = getDatabase(1);
    if (!db) return;
    std::vector<PresetListItem*> changed;
    bool loadedAffected = false;
    for (PresetListItem* item : items) {
        if (!item || item->getExtension() != ".kfp") continue;
        db->removeTag(int64_t(item->getPresetID()), tagID);
        changed.push_back(item);
        loadedAffected |= currentPresetIdKnown && item->getPresetID() == currentPresetId;
    }
    if (mode < 1) return;
    // Files are written after the loop, when the database changes for the whole list are done.
    writeMetaDataToFiles(changed);
    if (mode < 2) return;
    if (loadedAffected) updateMetaParameterForTag(tagID);
    db->notifyPresetTagChanged();
}

// Returns the number of native presets found in the database, including those that had no tag in
// the range.
int ModulePresetList::removeTagRangeFromPresets(const std::vector<std::string>& paths, int64_t firstID,
                                                int64_t lastID, int mode) {
    QV_Presets::PresetListDatabase* db = getDatabase(1);
    if (!db) return 0;
    std::vector<std::string> changed;
    bool loadedAffected = false;
    for (const std::string& path : paths) {
        if (!isNativePresetPath(path)) continue;
        std::optional<int64_t> presetID = db->findPresetIDByPath(path);
        if (!presetID) continue;
        db->removeTagsInRange(*presetID, firstID, lastID);
        changed.push_back(path);
        loadedAffected |= currentPresetIdKnown && uint64_t(*presetID) == currentPresetId;
    }
    if (mode >= 1) writeMetaDataToPaths(changed);
    if (mode >= 2) {
        // A range is not tied to one group as a single tag is, so all three tag parameters are
        // rebuilt.
        if (loadedAffected) {
            updateCategoriesParameter();
            updateFeaturesParameter();
            updateCharacterParameter();
        }
        db->notifyPresetTagChanged();
    }
    return int(changed.size());
}

// Paths unknown to the database count as not having the tag.
int ModulePresetList::countPresetsWithTag(const std::vector<std::string>& paths, int64_t tagID) {
    QV_Presets::PresetListDatabase* db = getDatabase(1);
    if (!db) return 0;
    int count = 0;
    for (const std::string& path : paths)
        if (std::optional<int64_t> presetID = db->findPresetIDByPath(path); presetID && db->hasTag(*presetID, tagID))
            ++count;
    return count;
}

void ModulePresetList::updateMetaParameterForTag(int64_t tagID) {
    QV_Tags::Description* tags = getDatabase(0) && currentPresetIdKnown ? getTagDescription() : nullptr;
    const QV_Tags::Group* group = tags ? tags->findGroupForTag(tagID) : nullptr;
    // Tags of a sub-group are reported under its parent, so a tag in a child of "Categories"
    // updates the categories parameter. Only one level is climbed.
    if (group && group->parentID) group = tags->findGroupByID(*group->parentID);
    if (!group) return;
    if (group->name == "Categories") updateCategoriesParameter();
    else if (group->name == "Features") updateFeaturesParameter();
    else if (group->name == "Character") updateCharacterParameter();
}

// Does nothing unless a preset with a known ID is loaded, the group exists and the engine has the
// parameter.
void ModulePresetList::updateTagParameter(const char* groupName, const char* parameter, bool childGroups) {
    QV_Presets::PresetListDatabase* db = getDatabase(0);
    QV_Tags::Description* tags = db && currentPresetIdKnown ? db->getTagDescription() : nullptr;
    // Passing std::strcmp makes the group name match case-sensitive.
    const QV_Tags::Group* group = tags ? tags->findGroup(groupName, std::strcmp) : nullptr;
    if (!group || !hasCoreParameter(parameter)) return;
    std::unique_ptr<QV_Presets::MetaData> meta = db->getMetaData(int64_t(currentPresetId));
    if (!meta) return;
    std::vector<int64_t> tagIDs;
    auto collect = [&](const QV_Tags::Group& from) {
        auto listed = meta->tags.find(from.id);
        if (listed != meta->tags.end()) tagIDs.insert(tagIDs.end(), listed->second.begin(), listed->second.end());
    };
    // Metadata lists tags by the ID of their own group, so a group divided into sub-groups has to
    // be gathered child by child.
    if (childGroups) {
        for (const QV_Tags::Group* child : tags->getChildGroups(*group)) collect(*child);
    } else {
        collect(*group);
    }
    // Written even when no tags were collected, so that removing the last one also reaches the
    // engine.
    writeCoreParameter(parameter, tags->getTagNamesOfPreset(tagIDs));
}

void ModulePresetList::updateCategoriesParameter() { updateTagParameter("Categories", "MetaCat", true); }
void ModulePresetList::updateFeaturesParameter() { updateTagParameter("Features", "MetaF", false); }
void ModulePresetList::updateCharacterParameter() { updateTagParameter("Character", "MetaCha", false); }

// Unlike the tag parameters, this one is written without first asking whether the engine has it.
void ModulePresetList::updateAuthorParameter() {
    QV_Presets::PresetListDatabase* db = getDatabase(0);
    if (!db || !currentPresetIdKnown) return;
    if (std::unique_ptr<QV_Presets::MetaData> meta = db->getMetaData(int64_t(currentPresetId)))
        writeCoreParameter("MetaA", meta->author);
}

// Only replace runs the header check up front and removes old marks; otherwise the import merely
// adds, and errors come from its result.
void ModulePresetList::importFavouritesFile(const std::string& path, bool replace, std::optional<unsigned> fromKind,
                                            std::optional<unsigned> toKind) {
    QV_Presets::PresetListDatabase* db = getDatabase(1);
    if (!db) return;
    const QV_ProcessDescription* product = host ? host->getProcessDescription() : nullptr;
    auto showError = [&](const std::string& error) {
        showAlert(host, {"Error during importing Favourites file", true}, {error, false}, QV_Alerts::kButtonsOK,
                  QV_Alerts::kStyleInformational);
    };
    // Checked before the old marks go: a file that cannot be imported must not cost the user's marks.
    if (replace) {
        if (std::optional<std::string> refusal = refusalOfFavouritesFile(path, product)) {
            showError(*refusal);
            return;
        }
        // A given toKind limits the removal to that one kind.
        db->removeTagFromAll(toKind ? std::optional<std::vector<int>>(std::vector<int>{int(*toKind)}) : std::nullopt);
    }
    // A source kind counts only together with a target kind; fromKind alone is ignored.
    const std::optional<int> from = toKind && fromKind ? std::optional<int>(int(*fromKind)) : std::nullopt;
    const std::optional<int> to = toKind ? std::optional<int>(int(*toKind)) : std::nullopt;
    QV_Presets::FavouritesImportResult result =
        db->readFavouritesFile(path, product ? product->manufacturer : "", product ? product->main : "",
                               product ? product->sub : "", from, to);
    // An error does not return early: with replace the old marks are already gone, so the views
    // must still be refreshed.
    if (result.error) showError(*result.error);
    db->notifyPresetTagChanged();
    requestDatabaseChanged();
    requestPresetListUpdate();
}
