/*
 * Keeps the preset browser's yes/no options in step with the editor's preference store. A constant
 * table holds the definitions; BrowserPreferences builds one synced value per table row, which
 * takes the stored text or the default and then registers as a listener on the store's entry.
 * Changes arrive from outside through notifyPreferenceChanged or from the browser through set, and
 * both end in the cached bool and the optional callback. A value must leave the store before it is
 * destroyed, because the store is handed a plain pointer to it.
 */
#include "QV_Files/PresetList/QV_BrowserPreferences.h"

#include <cstring>

#include "VoxarumFrame/Preferences/QV_PreferencesView.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"

namespace {

// The position carries the meaning: index 0 is false and index 1 is true, both in isTrueText and
// in set. It has to stay above kDefinitions, which copies it during static initialization in order
// of definition.
const std::vector<std::string> kNoYes{"NO", "YES"};

QV_PreferenceKeyDefinition browserKey(const char* key, const char* defaultText) {
    return {"PresetBrowser", key, defaultText, {0, 1}, kNoYes};
}

// Rows are addressed by BrowserPreferences::Key, so their order must match that enum:
// kScanOnStartup is 6 and picks the seventh row. The array size is kCount, so a row left out would
// leave a null key at the end instead of failing to compile.
const std::array<QV_PreferenceKeyDefinition, BrowserPreferences::kCount> kDefinitions{
    browserKey("ShowJunk", "NO"),
    browserKey("ShowEmptyFolders", "NO"),
    browserKey("ShowTagInspector", "YES"),
    browserKey("ShowPresetInspector", "YES"),
    browserKey("Always Save Into User Folder", "YES"),
    browserKey("Generational Save", "YES"),
    browserKey("Scan On Startup", "YES"),
    browserKey("Profile Preset Scan", "NO"),
    browserKey("Slow Preset Scan", "NO"),
    browserKey("Consolidate Library", "NO"),
    browserKey("Hide Search History Folder", "NO"),
    browserKey("Hide Saved Searches Folder", "NO"),
    browserKey("Hide Bank Folder", "NO"),
    browserKey("Hide Favourites Folder", "NO"),
    browserKey("Hide Junk Folder", "NO"),
    browserKey("Hide Tags Folder", "NO"),
    browserKey("Hide Author Folder", "NO"),
    browserKey("Hide Random Folder", "NO"),
    browserKey("Hide Duplicate Names Folder", "YES"),
    browserKey("Factory Content Creation", "NO"),
};

// Not a yes/no choice, so it stays out of kDefinitions, whose rows are mirrored as bools. It names
// no default text, so a reader has to cope with a preference that was never stored.
const QV_PreferenceKeyDefinition kFolderExpansionLevel{
    "PresetManager",
    "Folder Expansion Level",
    nullptr,
    {1, 1},
    {"none", "top level only", "one down", "two down", "three down", "all levels"}};

// The comparison is exact: "YES" gives true, while "yes", "1" and null give false.
bool isTrueText(const QV_PreferenceKeyDefinition* definition, const char* text) {
    return text != nullptr && definition->values[1] == text;
}

// Type, section and key must agree, so the same key in another section is not taken for this one.
// Null means that the store has no such entry.
QV_PreferenceEntry* storeEntryOf(QV_PreferencesView* store, const QV_PreferenceKeyDefinition* definition) {
    for (int index = 0, count = store->getNumberOfPreferences(); index < count; ++index) {
        QV_PreferenceEntry* entry = store->getPreferenceAt(index);
        if (entry->typeId == definition->numbers[0] && std::strcmp(entry->group, definition->section) == 0 &&
            std::strcmp(entry->key, definition->key) == 0)
            return entry;
    }
    return nullptr;
}

// The store's entry for the definition. A preference never stored yet gets its default first, so that the value
// is told about its first change too.
QV_PreferenceEntry* entryFor(QV_PreferencesView* store, const QV_PreferenceKeyDefinition* definition) {
    if (QV_PreferenceEntry* entry = storeEntryOf(store, definition)) return entry;
    store->setPreference(definition->section, definition->key, definition->defaultText, definition->numbers[0],
                         definition->numbers[1], nullptr, false, false);
    // Searched again because the entry did not exist at the first look.
    return storeEntryOf(store, definition);
}

}  // namespace

PreferencesSyncedValue<bool>::PreferencesSyncedValue(QV_EditorServices* viewMan_,
                                                     const QV_PreferenceKeyDefinition* definition_,
                                                     Callback callback_)
    : host(viewMan_), definition(definition_), callback(std::move(callback_)) {
    const char* stored =
        host ? host->preferences().getPreferenceValue(definition->section, definition->key, definition->numbers[0])
             : nullptr;
    // Set directly, so taking over the initial value does not run the callback. With neither a
    // host nor a stored text the default decides.
    value = isTrueText(definition, stored ? stored : definition->defaultText);
    if (QV_PreferencesView* store = host ? host->preferences().getPreferencesView() : nullptr) {
        store->registerListenerToPreference(entryFor(store, definition), this);
        registered = true;
    }
}

PreferencesSyncedValue<bool>::~PreferencesSyncedValue() { unregister(); }

// Can be called repeatedly: BrowserPreferences calls it first and the destructor calls it again.
// Dropping the callback before anything else means that a late notification can no longer reach
// the owner. The flag is set only when a host existed, so host needs no test below it.
void PreferencesSyncedValue<bool>::unregister() {
    callback = nullptr;
    if (!registered) return;
    registered = false;
    // The store is fetched anew, since it may be gone by now; then there is nothing to leave.
    if (QV_PreferencesView* store = host->preferences().getPreferencesView())
        store->unregisterListenerToPreference(storeEntryOf(store, definition), this);
}

bool PreferencesSyncedValue<bool>::isKey(const char* key) const {
    return key != nullptr && std::strcmp(key, definition->key) == 0;
}

void PreferencesSyncedValue<bool>::notifyPreferenceChanged(const char* key, const char* text) {
    if (!isKey(key)) return;
    const bool newValue = isTrueText(definition, text);
    // Ends the echo of the value's own write in set, which has already stored the same bool.
    if (newValue == value) return;
    value = newValue;
    if (callback) callback(newValue);
}

// Calls back even when newValue equals the old value, unlike a notification. Without a host the
// value changes in memory only.
void PreferencesSyncedValue<bool>::set(bool newValue) {
    // The store tells this value too; the value is stored first so that the callback runs here, exactly once.
    value = newValue;
    if (host)
        host->preferences().setPreferenceValue(definition->section, definition->key,
                                               definition->values[newValue ? 1 : 0].c_str(), definition->numbers[0],
                                               definition->numbers[1], true);
    if (callback) callback(newValue);
}

BrowserPreferences::BrowserPreferences(QV_EditorServices* host, std::function<void(bool)> showJunkChanged) {
    for (int index = 0; index < kCount; ++index) {
        values[index] = std::make_unique<PreferencesSyncedValue<bool>>(
            host, &kDefinitions[index], index == kShowJunk ? showJunkChanged : std::function<void(bool)>());
    }
}

BrowserPreferences::~BrowserPreferences() {
    // The whole group leaves the store while its members still exist; the array frees them only
    // afterwards.
    for (int index = kCount - 1; index >= 0; --index) values[index]->unregister();
}

const std::vector<const QV_PreferenceKeyDefinition*>& BrowserPreferences::allDefinitions() {
    static const std::vector<const QV_PreferenceKeyDefinition*> all = [] {
        std::vector<const QV_PreferenceKeyDefinition*> list;
        for (const auto& definition : kDefinitions) list.push_back(&definition);
        return list;
    }();
    return all;
}

const std::vector<const QV_PreferenceKeyDefinition*>& BrowserPreferences::menuDefinitions() {
    static const std::vector<const QV_PreferenceKeyDefinition*> menu = [] {
        std::vector<const QV_PreferenceKeyDefinition*> list;
        // Filters by index, so it relies on the table following the enum: after index 3 the next
        // one listed is 7.
        for (int index = 0; index < kCount; ++index) {
            if (index != kAlwaysSaveIntoUserFolder && index != kGenerationalSave && index != kScanOnStartup)
                list.push_back(&kDefinitions[index]);
        }
        return list;
    }();
    return menu;
}

const QV_PreferenceKeyDefinition& folderExpansionLevelDefinition() { return kFolderExpansionLevel; }
