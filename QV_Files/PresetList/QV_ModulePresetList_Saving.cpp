// The save road of a preset list: the current sound written as a preset file into a folder of the tree, with the
// overwrite question, backups, and the library and list brought up to date afterwards.
#include <boost/filesystem.hpp>
#include <fmt/format.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/PresetList/QV_PresetFileOperations.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/EditorServices/QV_PresetEngine.h"
#include "VoxarumFrame/Objects/QV_Object.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_FileName.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "QV_Files/PresetList/QV_PresetStateFile.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"

namespace fs = boost::filesystem;

namespace {

const char* const kSaveFailedTitle = "Saving preset failed!";

// Looks at the entry itself, so a symbolic link whose target is missing still counts as taken. Not
// being able to find out gives false.
bool entryExists(const std::string& path) {
    boost::system::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_not_found && !error;
}

// A name no other file of the folder has, for a file that lives only while it is written.
// Sets "0Instnc" for as long as a save takes the state and writes it, on every way out.
class InstanceParameterGuard {
public:
    // A null engine is accepted, and then nothing is set or reset.
    explicit InstanceParameterGuard(QV_PresetEngine* view) : view(view) {
        if (view) view->setInstanceParameter(true);
    }
    // A copy would switch the parameter off when it is destroyed, while the save that owns the
    // guard may still be writing.
    InstanceParameterGuard(const InstanceParameterGuard&) = delete;
    InstanceParameterGuard& operator=(const InstanceParameterGuard&) = delete;
    ~InstanceParameterGuard() {
        if (view) view->setInstanceParameter(false);
    }

private:
    QV_PresetEngine* view;
};

}  // namespace

// Without a host or a description the answer is false, which makes makeSaveTarget choose ".nksfx".
bool ModulePresetList::isPluginInstrument() const {
    const QV_ProcessDescription* description = host ? host->getProcessDescription() : nullptr;
    return description && description->isInstrument;
}

void ModulePresetList::showSaveFailure(const char* title) {
    PresetFileOperations::showFailure(host, title, PresetFileOperations::kPermissionsText);
}

// Turns the engine's save format into an extension, a format for the switch in savePatch, and a
// full path. An empty path means that there is nowhere to save. Formats other than 0, 3 and 45 are
// folded into 1, so 7 also becomes a ".kfp" file.
ModulePresetList::SaveTarget ModulePresetList::makeSaveTarget(const std::string& name, PresetFolder* target,
                                                             int saveFormat) {
    SaveTarget result;
    if (saveFormat == 45) {
        result = {".repatch", 45, {}};
    } else if (saveFormat == 3) {
        result = {isPluginInstrument() ? ".nksf" : ".nksfx", 3, {}};
        result.path = getNKSPresetFolder(name + result.extension).value_or(std::string());
        // Returned early because this format goes into the NKS preset folder; the path built below
        // would put it into the chosen folder instead.
        return result;
    } else if (saveFormat != 0) {
        result = {".kfp", 1, {}};
    } else {
        QV_PresetEngine* view = host ? host->getPresetEngine() : nullptr;
        result = {view ? view->getPresetExtension() : std::string("kfp"), 0, {}};
    }
    // A target that is not a file folder has no directory, so the path stays empty and savePatch
    // gives up.
    auto* fileFolder = dynamic_cast<PresetFileFolder*>(target);
    if (fileFolder) result.path = QV_STD::makeFilePath(fileFolder->getFSPath(), name, result.extension).string();
    return result;
}

// Returns 2 for overwriting, 1 for a backup and 0 for leaving the file alone. An answer other than
// the two named buttons counts as 0, so nothing is replaced by accident.
int ModulePresetList::askOverwriteOrBackup() {
    const std::string answer = showAlertWithButtons(
        host, {"File already exists", true},
        {"There is already a preset file with the same name. You can overwrite the existing file or create a "
         "backup first.",
         true},
        {"Overwrite", "Cancel", "Backup and Save"}, QV_Alerts::kStyleDefault);
    if (answer == "Overwrite") return 2;
    if (answer == "Backup and Save") return 1;
    return 0;
}

// Renames the file, so afterwards its path is free. For "Pad.kfp" the first backup is
// "Pad.kfp.bak" and the second "Pad.kfp.bak1"; the third removes both and starts again with
// "Pad.kfp.bak".
ModulePresetList::BackupResult ModulePresetList::moveToBackup(const std::string& path) {
    try {
        std::string backup = path + ".bak";
        if (entryExists(backup)) {
            if (!entryExists(path + ".bak1")) {
                backup = path + ".bak1";
            } else {
                // Both generations are taken: the older backups go for good, as users of this behaviour expect.
                for (const char* suffix : {".bak", ".bak1", ".bak2"}) fs::remove(path + suffix);
            }
        }
        // Another instance may take the backup name meanwhile: its file is never overwritten.
        boost::system::error_code code;
        if (!QV_ReplacingFile::renameToFreeName(path, backup, code)) throw fs::filesystem_error("rename", path, backup, code);
        return {};
    } catch (const fs::filesystem_error& e) {
        QV_FormattedLog::print("ERROR: [moveToBackup()] - {}", e.what());
        return {e.what(), true};
    }
}

// Returns true only after the commit. With mustBeFree, a file that has appeared at the path
// meanwhile makes the write fail instead of being replaced.
bool QV_PresetStateFile::write(const std::string& path, const std::vector<uint8_t>& bytes, bool mustBeFree) {
    // An empty state is refused before a file is opened, so it cannot take the place of a good
    // preset.
    if (bytes.empty()) {
        QV_FormattedLog::print("ERROR: state of plugin empty on saving '{}'.", path);
        return false;
    }
    // The new bytes go into a file of their own and replace the old file only once complete and synced, so a
    // failed write (a full disk, a power loss) never costs the preset that was there.
    try {
        QV_ReplacingFile file(path, mustBeFree ? QV_ReplacingFile::Target::MustBeFree : QV_ReplacingFile::Target::Replace);
        if (!file.isOpen()) {
            QV_FormattedLog::print("ERROR: could not open state info file '{}' for writing.", path);
            return false;
        }
        file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!file.commit()) {
            QV_FormattedLog::print("ERROR: saving state info '{}': {}", path, file.error());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        QV_FormattedLog::print("ERROR: saving state info '{}': {}", path, e.what());
        return false;
    }
}

// Replaces an existing file without asking; callers that must not do so pass mustBeFree to
// QV_PresetStateFile::write themselves.
bool ModulePresetList::writeStateFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return QV_PresetStateFile::write(path, bytes, false);
}

bool ModulePresetList::canWriteFile(const std::string& path) {
    try {
        // A temporary file of the kind the save makes, removed again at once.
        return QV_ReplacingFile(path).isOpen();
    } catch (const std::exception&) {
        return false;
    }
}

// All or nothing: if one of the seven parameters is missing, none is written, so a sound is not
// left with half of its values emptied.
void ModulePresetList::clearMetaParameters() {
    static const char* const kFound[] = {"MetaCat", "MetaF", "MetaCha", "MetaB", "MetaA", "MetaD", "MetaH"};
    for (const char* name : kFound)
        if (!hasCoreParameter(name)) return;
    for (const char* name : {"MetaA", "MetaD", "MetaH", "MetaB", "MetaCat", "MetaF", "MetaCha"})
        writeCoreParameter(name, std::string());
}

// The first match wins: the selected folder, the folder of the current item, the current preset's
// folder, the display root, "User", then "Local". Only the selected folder is checked for an
// existing directory here. The result may still be null.
PresetFileFolder* ModulePresetList::getDefaultSaveFolder() {
    auto usable = [](PresetFolder* folder) -> PresetFileFolder* {
        auto* fileFolder = dynamic_cast<PresetFileFolder*>(folder);
        return fileFolder && fileFolder->directoryExists() ? fileFolder : nullptr;
    };
    PresetFileFolder* found = selectedFolderPath.empty() ? nullptr : usable(findFolderByDBPath(selectedFolderPath));
    if (!found) {
        if (PresetListItem* current = findCurrentPresetIndex().first)
            found = dynamic_cast<PresetFileFolder*>(findFolderByDBPath(current->getDBPath()));
    }
    if (!found) found = dynamic_cast<PresetFileFolder*>(findFolderByDBPath(currentPresetDBPath));
    if (!found) found = dynamic_cast<PresetFileFolder*>(getDisplayRootFolder());
    PresetFileFolder* user = rootFolder ? dynamic_cast<PresetFileFolder*>(rootFolder->find("User", true)) : nullptr;
    if (!found) found = user;
    if (!found && rootFolder) found = dynamic_cast<PresetFileFolder*>(rootFolder->find("Local", true));
    // With this preference on, a folder outside "User" is replaced by "User" itself, while a
    // folder inside it is kept.
    if (found && user && browserPreferences->savesIntoUserFolder() &&
        !user->contains(found))
        found = user;
    return found;
}

// Returns a name without folder or extension, despite what it is called. The name is changed only
// if unique is set, the preference for numbered saves is on and the name is already taken.
std::string ModulePresetList::makeSavePath(bool unique, std::string name) {
    if (name.empty()) name = moduleTypeName.empty() ? std::string("...") : moduleTypeName;
    if (!unique || !browserPreferences->savesGenerationally()) return name;
    PresetFileFolder* folder = getDefaultSaveFolder();
    if (!folder) return name;
    // "host" marks a preset without a file extension of its own, so the name is tested against the
    // extension of a state file.
    const std::string extension = currentPresetExtension == "host" ? ".kfp" : currentPresetExtension;
    if (!entryExists(QV_STD::makeFilePath(folder->getFSPath(), name, extension).string())) return name;
    try {
        const fs::path free =
            QV_STD::splitCountSuffix(folder->getFSPath(), name, size_t(nameCapacity), extension, ' ', 2);
        // Only the stem is handed back, as the save adds the extension itself: "Pad 2.kfp" would
        // give "Pad 2". If no free name is found the old one is returned, and the save then asks
        // before overwriting.
        return free.empty() ? name : free.stem().string();
    } catch (const fs::filesystem_error&) {
        return name;
    }
}

// True means that the caller may write to the path: either the old file was moved away or the user
// agreed to lose it.
bool ModulePresetList::askAndMakeRoom(const std::string& path, const char* kind) {
    switch (askOverwriteOrBackup()) {
        case 0:
            return false;
        case 1:
            QV_STD::printMessage("backing up %s @ path '%s'", kind, path.c_str());
            // The user asked to keep the old file: without its backup nothing is overwritten.
            if (moveToBackup(path).failed) {
                showSaveFailure(kSaveFailedTitle);
                return false;
            }
            return true;
        default:
            QV_STD::printMessage("overwriting %s @ path '%s'", kind, path.c_str());
            return true;
    }
}

// Settles folder, name and path, deals with an existing file, writes the state, and brings library
// and list up to date last. Nothing is written to the preset's path before the name is accepted
// and the question answered.
bool ModulePresetList::savePatch(const std::string& name, bool overwriteWithoutAsking, bool keepSelection,
                                 PresetFileFolder* target) {
    if (target == nullptr) target = getDefaultSaveFolder();
    if (target == nullptr) return false;
    if (!PresetFileOperations::acceptsPresetName(host, kSaveFailedTitle, name, nameCapacity)) return false;
    QV_PresetEngine* view = host ? host->getPresetEngine() : nullptr;
    if (view == nullptr) return false;

    const SaveTarget saveTarget = makeSaveTarget(name, target, view->getSaveFormat());
    if (saveTarget.path.empty()) {
        if (saveTarget.format == 3)
            showAlert(host, {"Error", true}, {"Can't access NKS directory", true}, QV_Alerts::kButtonsOK,
                      QV_Alerts::kStyleCritical);
        return false;
    }
    const std::string& path = saveTarget.path;
    // Read before the question and kept, so it stays true even when a backup has moved the old
    // file away. It later decides whether the write may replace a file and whether the library row
    // is reused.
    const bool existed = entryExists(path);
    std::optional<int64_t> existingID;
    // Saving without asking skips the backup as well, since that is offered only in the question.
    if (existed && !overwriteWithoutAsking) {
        if (!askAndMakeRoom(path, "Patch")) return false;
    }
    // The row of the old file is looked up so that it can be replaced, instead of a second one
    // being added for the same path.
    if (existed && database)
        existingID = database->findPresetID(name, saveTarget.extension, target->getDBPath().string());
    // The probe never touches an existing file, so it runs whatever the answer was.
    if (!canWriteFile(path)) {
        QV_STD::printMessage("Error occured while test writing file: '%s'", path.c_str());
        showSaveFailure(kSaveFailedTitle);
        return false;
    }

    // The folder and the preset name are passed on before the engine is asked for its state, so a
    // state that includes them has the new ones.
    sendSelectedFolderToAudioMan(target);
    if (saveTarget.format != 45) selectPresetByName(name, saveTarget.extension, 0, false);
    sendPresetNameToAudioMan(nullptr, nullptr);
    bool written = false;
    {
        // The block ends the guard before the library and the list are updated; they are not part
        // of taking and writing the state.
        InstanceParameterGuard instance(view);
        switch (saveTarget.format) {
            case 0:
                // Emptied before the state is fetched in the next statement, so the saved data
                // carries the cleared values.
                clearMetaParameters();
                written = QV_PresetStateFile::write(path, view->getHostPresetData(), !existed);
                break;
            case 3:
                // Leaves the method here, with the guard still resetting its parameter; the
                // library and list steps below are skipped for this format.
                return saveNKSPreset(name, path);
            case 45:
                written = QV_PresetStateFile::write(path, view->getRepatchData(), !existed);
                break;
            default:
                written = QV_PresetStateFile::write(path, view->getStateInfo("Presets"), !existed);
                break;
        }
    }
    if (!written) {
        // Nothing new is on disk: no row is added and the list stays as it was.
        showSaveFailure(kSaveFailedTitle);
        return false;
    }

    PresetFolder* displayRoot = getDisplayRootFolder();
    const bool visible = displayRoot && (displayRoot == target || displayRoot->contains(target));
    std::optional<int64_t> savedID;
    if (database) {
        // A known row keeps its id and is refreshed from the new file, while a new file gets a new
        // row. In both cases no id means that the library could not take it.
        savedID = existingID ? database->replacePreset(*existingID, path, true) : database->addPreset(path, 0, false);
        // The selection made before the write had no id, so it is repeated with the one just
        // given. A replaced preset needs no second selection.
        if (!existingID && !keepSelection)
            selectPresetByName(name, saveTarget.extension, uint64_t(savedID.value_or(0)), savedID.has_value());
    }
    PresetListItem* item = savedID ? findItemByPresetId(uint64_t(*savedID), true) : findItemByPath(path);
    // The list jumps to the target folder only if that folder lies in the shown part of the tree
    // and the saved preset is not listed yet. keepSelection prevents the jump.
    if (visible && item == nullptr && getSelectedFolder() != target && !keepSelection) {
        setSelectedFolder(target, true);
        sendMessage(QV_Message_SavedIntoFolder, 0, this);
    }
    if (database) database->notifyPresetFoldersChanged(true);
    else handlePresetFoldersChanged(nullptr, true);
    // The file is on disk at this point, but false is returned because the library has no row for
    // it; the folders have already been told to refresh.
    if (database && !savedID) {
        PresetFileOperations::showFailure(host, kSaveFailedTitle, PresetFileOperations::kLibraryNotUpdatedText);
        return false;
    }
    return true;
}

// Saves into the selected folder and does not look for another, unlike savePatch. The state is
// fetched first, so an empty one ends the save before the user is asked anything.
bool ModulePresetList::saveModulePreset(const std::string& name, int stateArgument) {
    (void)stateArgument;  // the engine bridge takes the module's whole state
    QV_PresetEngine* view = host ? host->getPresetEngine() : nullptr;
    const std::vector<uint8_t> state = view ? view->getStateInfo(moduleName.c_str()) : std::vector<uint8_t>();
    if (state.empty()) {
        QV_STD::printMessage("Error can't save module preset: state empty.");
        return false;
    }
    auto* target = dynamic_cast<PresetFileFolder*>(findFolderByDBPath(selectedFolderPath));
    if (target == nullptr || !target->directoryExists()) {
        QV_STD::printMessage("Error can't save module preset: no target folder selected.");
        return false;
    }
    if (!PresetFileOperations::acceptsPresetName(host, "Saving module preset failed!", name, nameCapacity))
        return false;
    const std::string path = QV_STD::makeFilePath(target->getFSPath(), name, ".kfp").string();
    const bool existed = entryExists(path);
    if (existed) {
        if (!askAndMakeRoom(path, "Module Patch")) return false;
    } else if (!canWriteFile(path)) {
        QV_STD::printMessage("Error occured while test writing file: '%s'", path.c_str());
        showSaveFailure(kSaveFailedTitle);
        return false;
    }
    if (!QV_PresetStateFile::write(path, state, !existed)) return false;
    // The list has to be read again before the lookup by path below, or the new file would not be
    // among the items.
    getCurrentFolderState(true);
    currentPresetName = name;
    // The name goes to the engine only if this module has a parameter for it; the state was taken
    // earlier, so the file holds the previous value.
    if (modulePresetNameParameter && view) {
        const std::string& stored = currentPresetName;
        view->view_setParameter(*modulePresetNameParameter, stored.c_str());
    }
    // If the list does not show the new file, the existing selection is kept.
    if (PresetListItem* item = findItemByPath(path)) {
        clearSelection(0);
        addToSelection(item, 1);
    }
    announcePresetName(true);
    return true;
}
