// Saving by name, and converting presets: each one loaded and written again in the current save format next to
// its file, after which the engine gets back the patch it had before.
#include <boost/filesystem.hpp>
#include <fmt/args.h>
#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/PresetList/QV_PresetFileOperations.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/EditorServices/QV_PresetEngine.h"
#include "VoxarumFrame/Objects/QV_Object.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD_FileName.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace fs = boost::filesystem;

namespace {

// The engine's whole patch and the patch list's current preset, put back when the conversion is over. It is an
// undo step that never enters the history.
class EngineStateKeeper {
public:
    // Takes its snapshot on construction, so it must be created before the first preset is loaded.
    // It keeps references to the list and the engine and must not outlive them. There is no
    // restoring destructor: undo() has to be called explicitly.
    EngineStateKeeper(ModulePresetList& list, QV_PresetEngine& view)
        : list(list), view(view), state(view.getStateInfo("Presets")), name(list.getCurrentPresetName()),
          extension(list.getCurrentPresetExtension()) {}

    void undo() {
        // setStateInfo takes its size as an int, so a larger state is not passed on, and an empty
        // one is not either. The patch goes back before the preset is selected by name, and the
        // controls are refreshed last, when both are in place.
        if (!state.empty() && state.size() <= size_t(INT_MAX))
            view.setStateInfo(state.data(), int(state.size()), "Presets", 0);
        list.selectPresetByName(name, extension, 0, false);
        if (QV_EditorServices* host = list.editorServices()) host->requestControlRefresh();
    }

private:
    ModulePresetList& list;
    QV_PresetEngine& view;
    std::vector<uint8_t> state;
    std::string name;
    std::string extension;
};

// Translated text can contain a placeholder that args does not have. fmt then throws, and the text
// is shown with its braces instead of the exception ending the conversion.
std::string formatNamed(const std::string& text, const fmt::dynamic_format_arg_store<fmt::format_context>& args) {
    try {
        return fmt::vformat(text, args);
    } catch (const fmt::format_error&) {
        return text;
    }
}

}  // namespace

bool ModulePresetList::savePresetAs(std::string name, bool overwriteWithoutAsking, bool keepSelection,
                                    PresetFileFolder* target) {
    // Tested before applyingPresetName is set, so that this early return cannot leave the flag
    // switched on.
    if (!PresetFileOperations::acceptsCharacters(host, "Saving preset failed!", name)) return false;
    applyingPresetName = true;
    name = QV_STD::trim(QV_STD::makeValidFileName(name), true);
    bool saved = false;
    // List kinds 0 and 1 save the whole patch and kind 2 the module's preset; other kinds save
    // nothing and return false. The overwrite, selection and folder arguments matter for patches
    // alone.
    if (listKind == 0 || listKind == 1) saved = savePatch(name, overwriteWithoutAsking, keepSelection, target);
    else if (listKind == 2) saved = saveModulePreset(name, 0);
    applyingPresetName = false;
    return saved;
}

// Runs in phases: find out which targets exist, ask once about all of them, load and save each
// preset, then restore the engine. Returns 0 when there is nothing to do, the NKS directory is
// unavailable or the user stops. 1 means the run reached its end, even if no preset was saved.
int ModulePresetList::convertPresets(const std::vector<PresetListItem*>& presets) {
    if (presets.empty() || !rootFolder) return 0;
    QV_PresetEngine& view = engine();
    const int saveFormat = view.getSaveFormat();
    std::string targetExtension;
    if (saveFormat == 0) {
        targetExtension = view.getPresetExtension();
        // The empty test comes first because front() on an empty string is undefined. "abc"
        // becomes ".abc".
        if (targetExtension.empty() || targetExtension.front() != '.') targetExtension.insert(0, ".");
    } else if (saveFormat == 3) {
        targetExtension = isPluginInstrument() ? ".nksf" : ".nksfx";
    } else {
        targetExtension = saveFormat == 45 ? ".repatch" : ".kfp";
    }

    EngineStateKeeper keeper(*this, view);
    std::vector<uint64_t> ids;
    // Ids are kept instead of the item pointers because selecting folders, loading and saving can
    // rebuild the list while the conversion runs; sourceOf looks each id up afresh.
    for (const PresetListItem* item : presets) ids.push_back(item->getPresetID());
    const std::string startFolder = selectedFolderPath;

    // Holds copies of the strings, so a source stays usable after the list item it came from has
    // gone. folder is null when the path leads to no PresetFileFolder.
    struct Source {
        std::string name;
        std::string filePath;
        PresetFileFolder* folder;
    };
    // The folder selected at the start is selected again first, so the item is one of its presets.
    auto sourceOf = [&](uint64_t presetID) -> std::optional<Source> {
        if (selectedFolderPath != startFolder)
            setSelectedFolder(rootFolder->findDBPathInPresets(startFolder, false), true);
        auto found = std::find_if(items.begin(), items.end(),
                                  [&](const PresetListItem& item) { return item.getPresetID() == presetID; });
        if (found == items.end()) return std::nullopt;
        auto* folder = dynamic_cast<PresetFileFolder*>(rootFolder->findFSPathInPresets(found->getFolderPath()));
        return Source{found->getName(), found->getFilePath(), folder};
    };

    std::vector<uint64_t> existing;
    std::string lastExisting;
    for (uint64_t presetID : ids) {
        const std::optional<Source> source = sourceOf(presetID);
        if (!source) continue;
        const SaveTarget target = makeSaveTarget(source->name, source->folder, saveFormat);
        // With format 3 an empty path ends the whole run, which is still harmless to the engine
        // since no preset has been loaded yet. With other formats the preset is just left out of
        // the question about existing files.
        if (target.path.empty()) {
            if (target.format == 3) {
                showAlert(host, {"Error", true}, {"Can't access NKS directory", true}, QV_Alerts::kButtonsOK,
                          QV_Alerts::kStyleCritical);
                return 0;
            }
            continue;
        }
        boost::system::error_code error;
        // symlink_status looks at the link itself, so a link whose destination is gone still
        // counts as an existing file.
        if (fs::symlink_status(target.path, error).type() != fs::file_not_found && !error) {
            lastExisting = target.path;
            existing.push_back(presetID);
        }
    }

    if (!existing.empty()) {
        fmt::dynamic_format_arg_store<fmt::format_context> args;
        std::string title;
        std::string text;
        if (existing.size() == 1) {
            args.push_back(fmt::arg("filename", fs::path(lastExisting).filename().string()));
            args.push_back(fmt::arg("parentPath", fs::path(lastExisting).parent_path().string()));
            title = formatNamed("{filename} already exists", args);
            text = formatNamed("Preset '{filename}' already exists at '{parentPath}'", args);
        } else {
            args.push_back(fmt::arg("count", existing.size()));
            // Despite its name, "type" carries the number of presets chosen: with 2 conflicts
            // among 5 the text reads "2 of 5 presets already exist".
            args.push_back(fmt::arg("type", ids.size()));
            title = formatNamed("{count} presets already exist", args);
            text = formatNamed("{count} of {type} presets already exist", args);
        }
        std::vector<std::string> buttons{"Replace", "Skip", "Stop"};
        // When every chosen preset has a conflict, "Skip" would leave nothing to convert, so it is
        // not offered.
        if (existing.size() == ids.size()) buttons = {"Replace", "Stop"};
        const std::string answer =
            showAlertWithButtons(host, {title, false}, {text, false}, buttons, QV_Alerts::kStyleInformational);
        // An alert nobody answered is no permission to overwrite: it stops, as "Stop" does.
        if (answer != "Replace" && answer != "Skip") return 0;
        // Drops the conflicting ids and keeps the order of the rest: 4, 7, 9 with 7 existing
        // becomes 4, 9.
        if (answer == "Skip")
            std::erase_if(ids, [&](uint64_t id) { return std::find(existing.begin(), existing.end(), id) != existing.end(); });
    }

    int saved = 0;
    for (uint64_t presetID : ids) {
        // Looked up again for each preset, because the load and save of the one before may have
        // changed the selected folder.
        const std::optional<Source> source = sourceOf(presetID);
        if (!source) continue;
        // A preset that did not load is not written: the engine still holds another preset's sound.
        if (!loadPath(source->filePath)) continue;
        // Overwriting needs no further question here: the single alert above has settled it for
        // all remaining ids.
        if (savePresetAs(source->name, true, true, source->folder)) ++saved;
    }

    // Comes after the last load and before the messages, so that whoever reacts to them finds the
    // earlier patch and not the last converted preset.
    keeper.undo();
    sendMessage(QV_Message_PresetListChanged, 0, &moduleName);
    sendMessage(QV_Message_PresetChanged, 0, &moduleName);
    if (saved > 0 && saveFormat == 3) {
        const QV_ProcessDescription* description = host ? host->getProcessDescription() : nullptr;
        fmt::dynamic_format_arg_store<fmt::format_context> args;
        args.push_back(fmt::arg("presetType", targetExtension));
        args.push_back(fmt::arg("pluginName", std::string(description ? description->name : "")));
        args.push_back(fmt::arg("presetCount", saved));
        // The English sentence doubles as the lookup key and, without a host, as the text itself.
        // Placeholders are filled in after translation, so a translation may put them in another
        // order. Singular and plural have separate keys.
        const char* key = saved == 1
                              ? "A preset was saved as {presetType}. Please go to preferences page in your NKS host "
                                "and rescan the {pluginName} factory preset directory."
                              : "{presetCount} presets were saved as {presetType}. Please go to preferences page in "
                                "your NKS host and rescan the {pluginName} factory preset directory.";
        const std::string localised = host ? host->getLocaleString(key) : std::string(key);
        showAlert(host, {"Preset Conversion", true}, {formatNamed(localised, args), false}, QV_Alerts::kButtonsOK,
                  QV_Alerts::kStyleInformational);
    }
    requestPresetListUpdate();
    if (PresetFolder* displayRoot = getDisplayRootFolder()) {
        // Setting the same root again is ignored; the views are told through a fresh notification instead.
        setDisplayRootFolder(displayRoot, true);
    }
    return 1;
}
