// The NKS save of the patch list: the product's NKS preset folder, checked for the owner's rights, and the file
// written from the engine's state with the folder parameters left out of it.
#include <boost/filesystem.hpp>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "VoxarumFrame/PresetFiles/NKS_File.h"
#include "QV_Files/Formats/NKS_PresetConverter.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/EditorServices/QV_PresetEngine.h"
#include "VoxarumFrame/Midi/QV_ControllerLayout.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace fs = boost::filesystem;

namespace {

// Works in two steps that the caller joins: getNKSPresetFolder turns a file name into a full path,
// and saveNKSPreset writes to a path it is given without checking the folder again. In between,
// pathInNKSFolder refuses a folder that lacks the needed rights. During a save the engine's two
// folder parameters are empty, and a guard object brings them back. Failures are printed and
// returned as an empty optional or false; no alert is shown from here.
constexpr int kNKSFolderKind = 3;
constexpr int kNKSFolderDomain = 1;
// Octal, the owner's three bits: read, write and search.
constexpr int kOwnerReadWriteSearch = 0700;

// Keeps the folder parameters out of the state and puts them back on every way out, "DFold" first.
class FolderParametersCleared {
public:
    // Both values are read in the initialiser list, before the body empties the parameters. A
    // parameter the engine does not have is remembered as an empty string.
    explicit FolderParametersCleared(QV_PresetEngine& view)
        : view(view),
          selected(view.getStringParameter("PCore", "PFold").value_or(std::string())),
          displayed(view.getStringParameter("PCore", "DFold").value_or(std::string())) {
        view.setStringParameterByName("PCore", "PFold", std::string());
        view.setStringParameterByName("PCore", "DFold", std::string());
    }
    FolderParametersCleared(const FolderParametersCleared&) = delete;
    FolderParametersCleared& operator=(const FolderParametersCleared&) = delete;
    // Runs when saveNKSPreset is left, also after a caught exception, so a failed write does not
    // leave the engine without its folders.
    ~FolderParametersCleared() {
        view.setStringParameterByName("PCore", "DFold", displayed);
        view.setStringParameterByName("PCore", "PFold", selected);
    }

private:
    // Held by reference, so the engine must outlive the guard.
    QV_PresetEngine& view;
    std::string selected;
    std::string displayed;
};

}  // namespace

std::optional<std::string> ModulePresetList::getNKSPresetFolder(const std::string& fileName) {
    const QV_ProcessDescription* description = host ? host->getProcessDescription() : nullptr;
    std::optional<fs::path> folder;
    if (description) QV_getProductDirectory(folder, kNKSFolderKind, kNKSFolderDomain, description, 0);
    // Covers a missing host, a missing description and a directory that could not be determined,
    // since the optional stays empty in each case.
    if (!folder) {
        QV_STD::printMessage("QV_FileErr occurred while trying to get the NKS preset folder");
        return std::nullopt;
    }
    return pathInNKSFolder(*folder, fileName);
}

std::optional<std::string> ModulePresetList::pathInNKSFolder(const fs::path& folder, const std::string& fileName) {
    boost::system::error_code error;
    // Keeps the mode bits only. 0755 masked with 0700 gives 0700 and passes; 0570 gives 0500,
    // without the owner's write bit, and is refused. The error is tested separately below, because
    // the bits of a failed status call mean nothing.
    const int permissions = int(fs::status(folder, error).permissions()) & 07777;
    const std::string permissionsText = QV_FilesystemSupport::permissionsToString(permissions);
    QV_FormattedLog::print("{} - {}", folder.string(), permissionsText);
    // Only the owner's bits count: a folder the process could write through its group is still not ours to fill.
    if (error || (permissions & kOwnerReadWriteSearch) != kOwnerReadWriteSearch) {
        QV_FormattedLog::print("No permission to save in nks preset directory: '{}' - {}", folder.string(),
                               permissionsText);
        return std::nullopt;
    }
    return (folder / fileName).string();
}

bool ModulePresetList::saveNKSPreset(const std::string& name, const std::string& path) {
    QV_PresetEngine& view = engine();
    // Must stand before the state is read, or the folder names would end up in the saved file. It
    // is declared outside the try block, so it lasts through the error handling too.
    FolderParametersCleared cleared(view);
    try {
        const std::string programLine = "#pgm=" + name;
        const std::vector<uint8_t> state = view.getStateInfo(moduleName.c_str());
        const QV_ProcessDescription* description = host->getProcessDescription();
        const std::string subProduct = description ? description->sub : "";

        NKS_Data data;
        // Without a definition for the product's name, no plug-in id is set.
        if (const QV_PluginDefinition* definition = findPluginDefinitionByName(subProduct.c_str()))
            data.pluginInfo.setNumberValue(PluginInfoChunk::kPluginId, int64_t(definition->pluginId));
        const NKS_PresetConverter::Input input{name, "vost", isPluginInstrument() ? "INST" : "FX", {subProduct}};
        if (!NKS_PresetConverter::convert(data, input, state.data(), state.size(), getTagDescription()))
            QV_STD::printMessage("NKS_PresetConverter::convert returned false with Preset %s", name.c_str());
        // This product's engine offers no controller pages for NKS hosts.
        data.controllerAssignments.createFromLayout({});

        // The preset data is a line of text followed directly by the state: "Lead" gives
        // "#pgm=Lead", a newline, then the state's bytes unchanged.
        data.preset.assign(programLine.begin(), programLine.end());
        data.preset.push_back('\n');
        data.preset.insert(data.preset.end(), state.begin(), state.end());

        QV_STD::printMessage("saving nks preset %s", path.c_str());
        // An exception thrown while reading the state, converting or writing ends in the handler
        // below and returns false.
        NKS_File(data).write(path);
        return true;
    } catch (const std::exception& e) {
        QV_STD::printMessage("Error while trying to write nks file! %s\n", e.what());
        return false;
    }
}
