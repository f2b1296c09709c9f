// The loading road of a preset list: the undo step around a load, the hand-over to the loader of the list's kind,
// the file name written into the engine, the messages to the browser views and the engine, and the preset name a
// host reports on its own thread, applied on the next view-timer tick.
#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <exception>
#include <string>

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/EditorServices/QV_PresetEngine.h"

namespace fs = boost::filesystem;

namespace {

// Replaces the list's idea of the current preset (name, extension, id, database path, selected
// folder) before a file is loaded, and puts the old one back when the loader fails. loadPreset and
// loadPresetByPath both go through loadOrKeepCurrent to loadPath and end in finishLoad. A name
// reported from outside goes the other way, through applyPendingPresetName to selectPresetByName,
// which updates the list without loading a file. The counter sendingPresetName keeps the two roads
// apart, since selectPresetByName returns at once while it is above zero. The first name applied
// that way is recorded with the engine's state, and restoreLoadedPreset later goes back to it.
const char* const kUndoName = "preset";

// Raised while the list itself loads or writes a name, so that the engine's echo of that name is not taken for
// a name chosen on the host.
class SendingName {
public:
    // A count and not a flag, because the guards nest: loadPreset holds one while finishLoad lets
    // sendPresetNameToAudioMan take another, so the counter goes 1, 2, 1 and stays raised until
    // the outer guard ends.
    explicit SendingName(int& counter_) : counter(counter_) { ++counter; }
    ~SendingName() { --counter; }
    // A copy would lower the counter a second time for a single raise.
    SendingName(const SendingName&) = delete;
    SendingName& operator=(const SendingName&) = delete;

private:
    int& counter;
};

}  // namespace

// What a failed load puts back, so the list keeps naming the preset the engine still holds.
struct ModulePresetList::CurrentPresetSnapshot {
    std::string name, extension, dbPath, selectedFolderPath;
    uint64_t id;
    // Tells a missing id from a real one. The id alone cannot, because a failed lookup stores 0 in
    // it.
    bool idKnown;
};

ModulePresetList::CurrentPresetSnapshot ModulePresetList::snapshotCurrentPreset() const {
    // Filled by position, so the order must follow the fields of the struct; two swapped strings
    // would still compile.
    return {currentPresetName, currentPresetExtension, currentPresetDBPath, selectedFolderPath,
            currentPresetId,   currentPresetIdKnown};
}

void ModulePresetList::restoreCurrentPreset(const CurrentPresetSnapshot& kept) {
    currentPresetName = kept.name;
    currentPresetExtension = kept.extension;
    currentPresetDBPath = kept.dbPath;
    selectedFolderPath = kept.selectedFolderPath;
    currentPresetId = kept.id;
    currentPresetIdKnown = kept.idKnown;
}

// Looks only through the items the list holds at the moment, not through the library.
bool ModulePresetList::listsPresetId(uint64_t presetID) const {
    return std::any_of(items.begin(), items.end(),
                       [&](const PresetListItem& item) { return item.getPresetID() == presetID; });
}

void ModulePresetList::showLoadFailure(const std::string& path) {
    if (!host) return;
    const std::string fileName = fs::path(path).filename().string();
    // The text is translated with its placeholder still in it and filled afterwards, so the lookup
    // key stays the same for every file name.
    std::string text = host->getLocaleString("The preset '{filename}' could not be loaded.");
    try {
        // The translated text is known only at run time, hence fmt::runtime. If its braces do not
        // form a valid format, fmt throws and the alert shows the text unfilled.
        text = fmt::format(fmt::runtime(text), fmt::arg("filename", fileName));
    } catch (const fmt::format_error&) {
    }
    showAlert(host, {"Loading preset failed!", true}, {text, false}, QV_Alerts::kButtonsOK,
              QV_Alerts::kStyleCritical);
}

// Expects the fields to name the new preset already and kept to have been taken before they
// changed. The old fields are back before the alert opens.
bool ModulePresetList::loadOrKeepCurrent(const std::string& path, const CurrentPresetSnapshot& kept) {
    if (loadPath(path)) return true;
    restoreCurrentPreset(kept);
    showLoadFailure(path);
    return false;
}

void ModulePresetList::finishLoad() {
    if (isPatchList()) {
        // Null arguments stand for the current name and extension, so the fields must already
        // describe the loaded preset.
        sendPresetNameToAudioMan(nullptr, nullptr);
        sendSelectedFolderToAudioMan(nullptr);
    }
    announcePresetName(true);
    if (QV_PresetEngine* view = host ? host->getPresetEngine() : nullptr)
        view->sendCom("AudioMan", "PRESET_CHANGED_VIA_GUI", "");
}

void ModulePresetList::loadPreset(PresetListItem* item) {
    if (item == nullptr) return;
    // The load may rebuild the items: keep what is needed of this one.
    const std::string filePath = item->getFilePath();
    // Taken before a field or the engine changes, so the step belongs to the state before the
    // load.
    if (host) host->undoSteps().addStateUndo(kUndoName, host->getRootControl());
    const CurrentPresetSnapshot kept = snapshotCurrentPreset();

    currentPresetName = item->getName();
    currentPresetExtension = item->getExtension();
    currentPresetDBPath = item->getDBPath();
    currentPresetId = item->getPresetID();
    currentPresetIdKnown = true;
    // A search or favourites folder lists the preset too and stays selected.
    if (fs::path(selectedFolderPath) != fs::path(currentPresetDBPath) &&
        (selectedFolderPath.empty() || !listsPresetId(currentPresetId)))
        selectedFolderPath = currentPresetDBPath;

    // Lives until the method returns, so it covers the load as well as the messages finishLoad
    // sends.
    SendingName sending(sendingPresetName);
    if (!loadOrKeepCurrent(filePath, kept)) return;
    // Searched again by id, since the pointer passed in may no longer be valid after the load. If
    // the list does not show the preset, the selection stays as it was.
    if (PresetListItem* loaded = findItemByPresetId(currentPresetId, false)) {
        selection.clear();
        addToSelection(loaded, 1);
    }
    finishLoad();
}

void ModulePresetList::loadPresetByPath(const std::string& path) {
    QV_Presets::PresetListDatabase* db = getDatabase(0);
    if (db) {
        // A preset the list already shows takes the ordinary road, which knows its id and database
        // path without asking the library.
        if (PresetListItem* listed = findItemByPath(path)) {
            loadPreset(listed);
            return;
        }
    }
    if (host) host->undoSteps().addStateUndo(kUndoName, host->getRootControl());
    const CurrentPresetSnapshot kept = snapshotCurrentPreset();

    const fs::path file(path);
    if (db) {
        const std::optional<int64_t> id = db->findPresetIDByPath(path);
        currentPresetId = uint64_t(id.value_or(0));
        currentPresetIdKnown = id.has_value();
        // A file the library does not know gets an empty database path. With "/Author/Ann"
        // selected, the test below then finds a different path and no known id, so the selected
        // folder becomes empty too.
        currentPresetDBPath = id ? db->toDBPath(file.parent_path().string()) : std::string();
    }
    // For "/p/Lead.kfp" this gives the name "Lead", and the next line the extension ".kfp" with
    // its dot.
    currentPresetName = file.stem().string();
    currentPresetExtension = file.extension().string();
    if (fs::path(selectedFolderPath) != fs::path(currentPresetDBPath) &&
        !(currentPresetIdKnown && listsPresetId(currentPresetId)))
        selectedFolderPath = currentPresetDBPath;

    SendingName sending(sendingPresetName);
    if (!loadOrKeepCurrent(path, kept)) return;
    selection.clear();
    sendMessage(QV_Message_ItemsChanged, 0, this);
    finishLoad();
}

bool ModulePresetList::loadPath(const std::string& path) {
    // The mutex is recursive, so a loader running on this thread may lock it again.
    std::lock_guard<std::recursive_mutex> lock(mutex);
    try {
        bool loaded = false;
        // Kinds 0 and 1 share the patch loader. A kind without a case, such as 3, loads nothing
        // and counts as a failure.
        switch (listKind) {
            case 0:
            case 1: loaded = loadPatchFile(path); break;
            case 2: loaded = loadModulePreset(path); break;
            case 4: loaded = loadTuningFile(path); break;
            default: return false;
        }
        if (!loaded) return false;
        _checkIfPresetIsOutdated();
        return true;
    } catch (const std::exception&) {
        // A loader's exception ends here as false, so callers handle a throwing loader and a
        // refusing one in the same way.
        QV_STD::printMessage("Error: could not load path %s\n", path.c_str());
        return false;
    }
}

// Loads the file alone: no undo step, no change to the current preset's fields and no message to
// the views.
bool ModulePresetList::loadItem(PresetListItem* item) { return item != nullptr && loadPath(item->getFilePath()); }

void ModulePresetList::sendPresetNameToAudioMan(const char* name, const char* extension) {
    QV_PresetEngine* view = host ? host->getPresetEngine() : nullptr;
    // Without an engine, or with one that has no such parameter, nothing is written.
    if (!view || !view->getStringParameter("PCore", "PFile")) return;
    const std::string stem = name ? name : currentPresetName;
    const std::string suffix = extension ? extension : currentPresetExtension;
    // Searching backwards from position 0 tests only the first character, so "kfp" and ".kfp" both
    // give "Lead.kfp".
    const std::string text = stem + (suffix.rfind('.', 0) == 0 ? "" : ".") + suffix;
    SendingName sending(sendingPresetName);
    QV_STD::printMessage("QV_View_Interface::sendPresetNameToAudioMan() %s", text.c_str());
    writeCoreParameter("PFile", text);
}

void ModulePresetList::announcePresetName(bool fromBrowser) {
    sendMessage(QV_Message_PresetChanged, fromBrowser ? 1 : 0, &moduleName);
    // The name travels as its characters: the displays read message 64 as a C string, as the view manager sends it.
    if (isPatchList()) sendMessage(QV_Message_PresetName, 0, const_cast<char*>(currentPresetName.c_str()));
}

void ModulePresetList::applyPendingPresetName() {
    std::optional<std::pair<std::string, std::string>> pending = takePendingPresetName();
    if (!pending) return;
    applyingPresetName = true;
    // The id 0 is not used: with known false, selectPresetByName looks the preset up by name.
    selectPresetByName(pending->first, pending->second, 0, false);
    applyingPresetName = false;
    if (host) {
        host->requestControlRefresh();
        host->handlePresetNameChanged();
    }
}

void ModulePresetList::selectPresetByName(const std::string& name, const std::string& extension, uint64_t presetID,
                                          bool known) {
    // The name is an echo of one the list is writing itself, so it is dropped before a field
    // changes.
    if (sendingPresetName > 0) return;
    updateFromAudioMan();
    currentPresetName = name;
    // "kfp" becomes ".kfp", while an empty extension stays empty; the empty test comes first
    // because front() needs a character.
    currentPresetExtension = extension.empty() || extension.front() == '.' ? extension : "." + extension;
    if (known) {
        currentPresetId = presetID;
        currentPresetIdKnown = true;
    } else if (QV_Presets::PresetListDatabase* db = getDatabase(0)) {
        const bool inFileFolder = !selectedFolderPath.empty() && rootFolder &&
                                  rootFolder->findDBPathInPresets(selectedFolderPath, true) != nullptr;
        if (inFileFolder) {
            // Inside a file folder the search is limited to that folder, and its result replaces
            // the old id even when nothing is found.
            const std::optional<int64_t> id = db->findPresetID(name, currentPresetExtension, selectedFolderPath);
            currentPresetId = uint64_t(id.value_or(0));
            currentPresetIdKnown = id.has_value();
        } else if (!currentPresetIdKnown) {
            // Reached only without a known id. Several presets may share the name, in which case
            // the first one returned is taken.
            const std::vector<int64_t> ids = db->findPresetIDsByName(name, currentPresetExtension);
            if (!ids.empty()) {
                currentPresetId = uint64_t(ids.front());
                currentPresetIdKnown = true;
                // The folder moves only when the list does not already show the preset, so a
                // folder that lists it stays selected.
                if (!listsPresetId(currentPresetId)) {
                    selectedFolderPath = db->getPresetPath(int64_t(currentPresetId));
                    getCurrentFolderState(true);
                }
            }
        }
    }
    if (PresetListItem* item = findCurrentPresetIndex().first) {
        currentPresetDBPath = item->getDBPath();
        selection.clear();
        addToSelection(item, 1);
    }
    // Only the first name to get this far is recorded; later ones leave the record alone.
    if (!loadedPresetRecorded) {
        loadedPresetRecorded = true;
        recordLoadedPreset();
    }
    announcePresetName(false);
}

void ModulePresetList::recordLoadedPreset() {
    auto record = std::make_unique<LoadedPresetRecord>();
    record->name = currentPresetName;
    record->extension = currentPresetExtension;
    if (PresetListItem* item = findCurrentPresetIndex().first) record->dbPath = item->getDBPath();
    record->presetID = currentPresetId;
    record->presetIDKnown = currentPresetIdKnown;
    // Without an engine the state stays empty, which restoreLoadedPreset treats as nothing to hand
    // over.
    if (QV_PresetEngine* view = host ? host->getPresetEngine() : nullptr)
        record->state = view->getStateInfo(moduleName.c_str());
    loadedPresetRecord = std::move(record);
}

void ModulePresetList::restoreLoadedPreset() {
    if (!loadedPresetRecord) return;
    const LoadedPresetRecord& record = *loadedPresetRecord;
    // The undo step must hold the sound before the restore, so it is taken before the state is handed over.
    if (host) host->undoSteps().addStateUndo(kUndoName, host->getRootControl());
    // Shared by the two hand-overs below.
    auto handOver = [&] {
        if (!record.state.empty()) handOverState(record.state.data(), record.state.size());
    };
    try {
        handOver();
    } catch (const std::exception& e) {
        QV_STD::printMessage("restoring the loaded preset failed: %s\n", e.what());
        // The fields are assigned only further down, so a failure here leaves the list naming the
        // same preset as before.
        return;
    }
    if (isPatchList()) {
        sendPresetNameToAudioMan(nullptr, nullptr);
        sendSelectedFolderToAudioMan(nullptr);
    }
    currentPresetName = record.name;
    currentPresetExtension = record.extension;
    currentPresetId = record.presetID;
    currentPresetIdKnown = record.presetIDKnown;
    // An empty path means the preset was not found in the list when it was recorded; the present
    // path is then kept.
    if (!record.dbPath.empty()) currentPresetDBPath = record.dbPath;
    {
        SendingName sending(sendingPresetName);
        handOver();
    }
    if (selectedFolderPath != currentPresetDBPath && !currentPresetDBPath.empty()) {
        selectedFolderPath = currentPresetDBPath;
        getCurrentFolderState(true);
        sendSelectedFolderToAudioMan(nullptr);
        sendMessage(QV_Message_SearchFolderSelected, 0, &shortModuleName);
    }
    if (isPatchList()) {
        sendPresetNameToAudioMan(nullptr, nullptr);
        sendSelectedFolderToAudioMan(nullptr);
    }
    // An unknown id is not searched for, as its value says nothing. The selection then ends up
    // empty and the views are told that the items changed.
    PresetListItem* item = currentPresetIdKnown ? findItemByPresetId(currentPresetId, false) : nullptr;
    selection.clear();
    if (item) {
        addToSelection(item, 1);
    } else {
        sendMessage(QV_Message_ItemsChanged, 0, this);
    }
    announcePresetName(true);
}
