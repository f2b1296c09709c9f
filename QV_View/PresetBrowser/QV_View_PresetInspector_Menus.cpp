// The tag menus of the preset inspector: remove the clicked tag, start a search for the preset's tags, tick or
// untick any tag of the group. Tag edits go to the library first; the group's names reach the engine at the next
// layout pass, so that the loaded patch and the library agree.
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Database/QV_PresetMetaData.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Panes/QV_View_Header.h"
#include "QV_View/PresetBrowser/QV_PresetSearchRoad.h"
#include "QV_View/PresetBrowser/QV_TagButtonData.h"
#include "QV_View/PresetBrowser/QV_View_PresetInspector.h"

namespace {

// The locale's text is a format of its own: a stray brace in a translation falls back to the key.
std::string removeTagText(QV_EditorServices* services, const std::string& tagName) {
    // The key doubles as a valid format: for a tag "Bass" it gives "Remove Tag 'Bass'". The
    // fallback in the handler can therefore be formatted with the same argument.
    static const std::string key = "Remove Tag '{tagName}'";
    const std::string& text = services ? services->getLocaleString(key) : key;
    try {
        return fmt::format(fmt::runtime(text), fmt::arg("tagName", tagName));
    } catch (const fmt::format_error&) {
        return fmt::format(fmt::runtime(key), fmt::arg("tagName", tagName));
    }
}

// Looks only under the given group, so a tag that the preset files under another group counts as
// not held. Missing meta data and a group without an entry both give false.
bool holdsTag(const QV_Presets::MetaData* meta, int64_t groupID, int64_t tagID) {
    if (!meta) return false;
    const auto found = meta->tags.find(groupID);
    return found != meta->tags.end() && std::find(found->second.begin(), found->second.end(), tagID) != found->second.end();
}

}  // namespace

// A tag button carries its tag and group ids as attached data, a title only its group id. The
// description and usage headers match neither branch and get the empty result.
QV_MenuDelegateResult QV_View_PresetInspector::menuDelegate_performMenu(QV_ViewControl* sender, vecT<float> point,
                                                                         uint32_t flags) {
    if (auto* button = dynamic_cast<QV_StateButton::Control*>(sender)) {
        const auto tagID = QV_TagButtonData::id(*button, QV_TagButtonData::kTagID);
        const auto groupID = QV_TagButtonData::id(*button, QV_TagButtonData::kTagGroupID);
        if (tagID && groupID) menuForTag(point, flags, button->text, tagID, *groupID);
        // A tag button counts as handled even when an id is missing or no menu opens.
        return {true, true};
    }
    auto* header = dynamic_cast<QV_View_Header*>(sender);
    if (header && (header == categoriesHeader || header == featuresHeader || header == characterHeader)) {
        if (const auto groupID = QV_TagButtonData::id(*header, QV_TagButtonData::kTagGroupID))
            menuForTag(point, flags, "", std::nullopt, *groupID);
        return {true, true};
    }
    return {};
}

// Builds the menu anew on each call from the library's present state, so counts and ticks are
// those at opening time. Returns 0 before anything is built when there is no list, current preset
// or tag description.
int QV_View_PresetInspector::menuForTag(vecT<float> point, uint32_t flags, const std::string& tagName,
                                        std::optional<int64_t> tagID, int64_t groupID) {
    (void)flags;
    ModulePresetList* list = presetList();
    if (!list || !list->getCurrentPresetId()) return 0;
    const QV_Tags::Description* tags = list->getTagDescription();
    if (!tags) return 0;
    QV_EditorServices* services = getHost();
    QV_Menu::Menu menu(services, "", true, nullptr, 0);
    // Reading and writing are asked for separately: the ticks below come from getDatabase(0),
    // while this only decides whether the items are enabled. A preset that can't be edited still
    // shows its tags.
    const bool writable = list->getDatabase(1) != nullptr;
    if (tagID) {
        const int64_t id = *tagID;
        // The id is captured by value, as the action needs the tag itself and not this call's
        // optional.
        menu.addAction(removeTagText(services, tagName), true, [this, id] { setTagAction(id, false); })->setEnabled(writable);
        menu.addSeparator();
    }
    menu.addAction("Create Search from Tags", false, [this] {
          handleCreateSearchFromTags();
          if (QV_ViewControl* root = controlHost().getRootViewControl()) root->controlHost().setMouseControl(root, false);
      })->setEnabled(writable);
    menu.addSeparator();
    // Stays null when the library or the preset's record is missing. The group items are then
    // still listed, but without ticks and disabled.
    std::unique_ptr<QV_Presets::MetaData> meta;
    if (QV_Presets::PresetListDatabase* library = list->getDatabase(0))
        meta = library->getMetaData(int64_t(*list->getCurrentPresetId()));
    const QV_Tags::Group* group = tags->findGroupByID(groupID);
    const std::vector<const QV_Tags::Group*> subGroups = group ? tags->getChildGroups(*group) : std::vector<const QV_Tags::Group*>{};
    // A group with sub-groups lists the tags of those sub-groups. They go into submenus titled
    // with the number of held tags, such as "Bass (2)", or flat into this menu, where the
    // alternative names are used.
    if (!subGroups.empty()) {
        for (const QV_Tags::Group* sub : subGroups) {
            if (tags->displaysGroups) {
                size_t count = 0;
                if (meta)
                    if (auto held = meta->tags.find(sub->id); held != meta->tags.end()) count = held->second.size();
                QV_Menu::Menu* submenu = menu.addSubMenu(sub->name + " (" + std::to_string(count) + ")", true);
                addGroupItemsToMenu(submenu, *tags, meta.get(), sub->id, writable, false);
            } else {
                addGroupItemsToMenu(&menu, *tags, meta.get(), sub->id, writable, true);
            }
        }
    } else {
        // Also reached for an unknown group id, in which case addGroupItemsToMenu adds nothing and
        // the menu keeps just the items above.
        addGroupItemsToMenu(&menu, *tags, meta.get(), groupID, writable, false);
    }
    controlHost().openMenu(&point, 0, &menu);
    return 1;
}

void QV_View_PresetInspector::addGroupItemsToMenu(QV_Menu::Menu* menu, const QV_Tags::Description& tags,
                                                  const QV_Presets::MetaData* meta, int64_t groupID, bool enabled,
                                                  bool useAlternativeNames) {
    const QV_Tags::Group* group = tags.findGroupByID(groupID);
    if (!menu || !group) return;
    ModulePresetList* list = presetList();
    const std::optional<int64_t> showcase = tags.getShowcaseTagID();
    const bool factory = list && list->isFactoryContentCreation();
    for (const QV_Tags::Tag& tag : group->tags) {
        // The showcase tag is offered only while factory content is being created.
        if (showcase && tag.id == *showcase && !factory) continue;
        const bool checked = holdsTag(meta, groupID, tag.id);
        // The first alternative name is used when the caller asks for it; a tag without one keeps
        // its plain name.
        const std::string text =
            useAlternativeNames && !tag.alternativeNames.empty() ? tag.alternativeNames.front() : tag.name;
        const int64_t id = tag.id;
        // The action toggles against the tick shown when the menu was built: a ticked tag is
        // removed, an unticked one added. Id and tick are copied because the loop's locals are
        // gone by the time an action runs after this function.
        QV_Menu::Action* action = menu->addAction(text, true, [this, id, checked] { setTagAction(id, !checked); });
        action->setChecked(checked);
        action->setEnabled(meta ? enabled : false);
    }
}

// Changes the library at once but leaves the engine and the rows to the layout pass, which finds
// its work in needsUpdate and pendingTag.
void QV_View_PresetInspector::setTagAction(int64_t tagID, bool add) {
    ModulePresetList* list = presetList();
    const std::optional<uint64_t> presetID = list ? list->getCurrentPresetId() : std::nullopt;
    if (!presetID) return;
    // Raised just around the library edit; the refresh is requested after it has been lowered
    // again.
    suspendUpdates = true;
    if (add)
        list->setTagForPreset(int64_t(*presetID), tagID, 2);
    else
        list->removeTagFromPreset(int64_t(*presetID), tagID, 2);
    suspendUpdates = false;
    needsUpdate = true;
    pendingTag = tagID;
}

// The tag only serves to find its group. The whole group is written, since the port holds one text
// with all its names and not single changes.
void QV_View_PresetInspector::syncTagGroupToEngine(int64_t tagID) {
    ModulePresetList* list = presetList();
    QV_Presets::PresetListDatabase* library = list ? list->getDatabase(0) : nullptr;
    const QV_Tags::Description* tags = list ? list->getTagDescription() : nullptr;
    const QV_Tags::Group* group = tags ? tags->findGroupForTag(tagID) : nullptr;
    // A found group implies a list and a description, so the list can be used here without a test
    // of its own.
    if (!group || !library || !list->getCurrentPresetId()) return;
    const std::unique_ptr<QV_Presets::MetaData> meta = library->getMetaData(int64_t(*list->getCurrentPresetId()));
    if (!meta) return;
    std::vector<int64_t> ids;
    const auto collect = [&](int64_t id) {
        if (auto found = meta->tags.find(id); found != meta->tags.end())
            ids.insert(ids.end(), found->second.begin(), found->second.end());
    };
    // A group with a parent belongs to the categories, a top-level group named "Features" has its
    // own port, and what remains goes to the character port.
    int port = kCharacterPort;
    if (group->parentID) {
        port = kCategoryPort;
        // All sub-groups of the parent are collected, not just the edited one. Otherwise an edit
        // in one sub-group would drop the category names of the others from the engine's text.
        if (const QV_Tags::Group* parent = tags->findGroupByID(*group->parentID))
            for (const QV_Tags::Group* sibling : tags->getChildGroups(*parent)) collect(sibling->id);
    } else {
        if (group->name == "Features") port = kFeaturesPort;
        collect(group->id);
    }
    // Runs with an empty id list too, so that removing the last tag of a group also reaches the
    // port. The string is a non-const local because the port call takes a plain float pointer,
    // here one to its characters.
    std::string text = tags->getTagNamesOfPreset(ids);
    ParameterValueSet(port, reinterpret_cast<float*>(text.data()));
}

// Stores a search for all tags of the current preset, whatever their group, and selects it in the
// list. Nothing happens without a library, a current preset or a search history.
void QV_View_PresetInspector::handleCreateSearchFromTags() {
    ModulePresetList* list = presetList();
    QV_Presets::Database* library = QV_PresetSearchRoad::libraryOf(list);
    if (!library || !list->getCurrentPresetId() || !library->getSearchHistory()) return;
    const std::unique_ptr<QV_Presets::MetaData> meta = library->getMetaData(int64_t(*list->getCurrentPresetId()));
    if (!meta) return;
    std::vector<int64_t> tagIDs;
    for (const auto& [groupID, ids] : meta->tags) tagIDs.insert(tagIDs.end(), ids.begin(), ids.end());
    if (!meta->tags.empty()) {
        const QV_Tags::Group* first = library->getTagDescription().findGroupByID(meta->tags.begin()->first);
        // Only a sub-group is announced, and only the first one in the map's order; a top-level
        // group in that place sends no message.
        if (first && first->parentID)
            if (QV_ViewControl* root = controlHost().getRootViewControl()) {
                std::string name = list->getModuleName();
                root->sendToRegistry(0, QV_ControlMessage::kShowTagGroup, int32_t(first->id), &name);
            }
    }
    auto item = QV_Presets::SavedSearches::addSearch(*library->getSearchHistory(), "", tagIDs, {}, std::nullopt,
                                                      QV_PresetSearchRoad::searchPathOf(*list));
    QV_PresetSearchRoad::selectSearchFolder(*list, item);
}
