#pragma once
// The preset browser's YES/NO preferences of the section "PresetBrowser", each mirrored by a bool that the
// editor's preference store keeps up to date. Main thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VoxarumFrame/Preferences/QV_View_IPreferenceListener.h"

class QV_EditorServices;

// One editor preference as a fixed record: where it is stored, its default and the texts it may take.
struct QV_PreferenceKeyDefinition {
    const char* section;
    const char* key;
    const char* defaultText;
    int numbers[2];
    std::vector<std::string> values;
};

// Mirrors one YES/NO preference as a bool. The stored text counts as true only when it is the list's second value
// ("YES"), exactly.
template <typename T>
class PreferencesSyncedValue;

template <>
class PreferencesSyncedValue<bool> final : public QV_View_IPreferenceListener {
public:
    using Callback = std::function<void(bool)>;

    // Reads the stored text (the default when none is stored) and registers with the editor's preference store.
    PreferencesSyncedValue(QV_EditorServices* host, const QV_PreferenceKeyDefinition* definition, Callback callback = {});
    PreferencesSyncedValue(const PreferencesSyncedValue&) = delete;
    PreferencesSyncedValue& operator=(const PreferencesSyncedValue&) = delete;
    ~PreferencesSyncedValue();

    // Stores and calls back only when the bool really changes.
    void notifyPreferenceChanged(const char* key, const char* value) override;
    bool isKey(const char* key) const;

    bool get() const { return value; }
    // Writes the new value to the store (and the preference file), keeps it and calls back.
    void set(bool newValue);
    // Leaves the store; the callback is dropped.
    void unregister();
    const QV_PreferenceKeyDefinition* getDefinition() const { return definition; }

private:
    QV_EditorServices* host;
    const QV_PreferenceKeyDefinition* definition;
    bool value = false;
    Callback callback;
    bool registered = false;
};

class BrowserPreferences {
public:
    enum Key {
        kShowJunk,
        kShowEmptyFolders,
        kShowTagInspector,
        kShowPresetInspector,
        kAlwaysSaveIntoUserFolder,
        kGenerationalSave,
        kScanOnStartup,
        kProfilePresetScan,
        kSlowPresetScan,
        kConsolidateLibrary,
        kHideSearchHistoryFolder,
        kHideSavedSearchesFolder,
        kHideBankFolder,
        kHideFavouritesFolder,
        kHideJunkFolder,
        kHideTagsFolder,
        kHideAuthorFolder,
        kHideRandomFolder,
        kHideDuplicateNamesFolder,
        kFactoryContentCreation,
        kCount
    };

    // The first value calls back showJunkChanged; the others have no callback.
    BrowserPreferences(QV_EditorServices* host, std::function<void(bool)> showJunkChanged);
    BrowserPreferences(const BrowserPreferences&) = delete;
    BrowserPreferences& operator=(const BrowserPreferences&) = delete;
    // Leaves the store last to first.
    ~BrowserPreferences();

    PreferencesSyncedValue<bool>& operator[](Key key) { return *values[key]; }
    const PreferencesSyncedValue<bool>& operator[](Key key) const { return *values[key]; }

    // All twenty definitions in order, and the seventeen the preferences menu shows as one group (without the save
    // and start-up choices).
    static const std::vector<const QV_PreferenceKeyDefinition*>& allDefinitions();
    static const std::vector<const QV_PreferenceKeyDefinition*>& menuDefinitions();

    // Not stored: set by the preset browser while a two-level tagger is shown, one flag for the save-target rule
    // and one for the save-path rule, which do not apply meanwhile.
    void setTaggerVisible(bool visible) { taggerVisibleForTarget = taggerVisibleForPath = visible; }
    bool isTaggerVisible() const { return taggerVisibleForTarget || taggerVisibleForPath; }
    // "Always Save Into User Folder" and "Generational Save" as the save road applies them.
    bool savesIntoUserFolder() const { return !taggerVisibleForTarget && (*values[kAlwaysSaveIntoUserFolder]).get(); }
    bool savesGenerationally() const { return !taggerVisibleForPath && (*values[kGenerationalSave]).get(); }

private:
    std::array<std::unique_ptr<PreferencesSyncedValue<bool>>, kCount> values;
    bool taggerVisibleForTarget = false;
    bool taggerVisibleForPath = false;
};

// The section "PresetManager" preference that tells how deep the folder tree opens.
const QV_PreferenceKeyDefinition& folderExpansionLevelDefinition();
