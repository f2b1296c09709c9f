// The loaders of a preset list by list kind and, for the patch list, by the file's exact extension; and the
// once-per-process warning about presets made by a newer version.
#include <boost/filesystem/path.hpp>

#include <climits>
#include <exception>
#include <stdexcept>
#include <string>

#include "VoxarumFrame/PresetFiles/NKS_File.h"
#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "QV_Files/Formats/QV_PresetFileMapping.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/EditorServices/QV_PresetEngine.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_TuningTable.h"
#include "VoxarumFrame/PresetFiles/QV_PresetFormatTable.h"

namespace fs = boost::filesystem;

namespace {

// Shared by every list of every instance in the process; never reset, so the warning shows once.
bool outdatedWarningQueued = false;
// Only the address of this constant matters: it serves as the key of the timer callback, and its
// value is not read.
const char outdatedWarningKey = 0;

const char* const kOutdatedTitle = "Plug-In too old for Preset!";
const char* const kOutdatedText =
    "This preset (and probably more...) was created with a much newer software version. It may not sound as "
    "intended.\n\nPlease download the latest update from the maker's web site.";

}  // namespace

// Throws instead of returning null, so a loader running inside guardedLoad ends in a logged
// failure when no editor engine is attached.
QV_PresetEngine& ModulePresetList::engine() const {
    QV_PresetEngine* view = host ? host->getPresetEngine() : nullptr;
    if (!view) throw std::runtime_error("the editor has no engine attached");
    return *view;
}

// The engine takes the length as an int, so a larger state is refused before the cast could change
// it. The bytes still belong to the caller's mapping or buffer; no copy is made here.
bool ModulePresetList::handOverState(const uint8_t* data, size_t length) {
    if (length > size_t(INT_MAX)) throw std::runtime_error("state too large");
    engine().setStateInfo(data, int(length), moduleName.c_str(), 0);
    return true;
}

// The common frame of the loaders: the body's answer is passed on, and an exception derived from
// std::exception becomes a log line and false. Bodies can therefore throw to report a reason.
// Files mapped inside the body are released on both ways out.
bool ModulePresetList::guardedLoad(const std::string& path, const std::string& failurePrefix,
                                   const std::function<bool()>& body) {
    if (!checkDirectoryExists(path)) return false;
    try {
        return body();
    } catch (const std::exception& e) {
        QV_STD::printMessage("%s%s", failurePrefix.c_str(), e.what());
        return false;
    }
}

bool ModulePresetList::loadPatchFile(const std::string& path) {
    const fs::path file(path);
    const std::string extension = file.filename().extension().string();
    bool loaded = false;
    using QV_PresetFormatTable::Format;
    // An extension missing from the format table leaves loaded false, and the file is not opened.
    if (const std::optional<Format> format = QV_PresetFormatTable::formatOfExtension(extension)) {
        switch (*format) {
            case Format::Native: loaded = loadNativePreset(path); break;
            case Format::VST2Program: loaded = loadFXPPreset(path); break;
            case Format::VST3Preset: loaded = loadVST3Preset(path); break;
            case Format::NKSSynth:
            case Format::NKSEffect: loaded = loadNKSPreset(path); break;
            case Format::AudioUnit: loaded = loadAUPreset(path); break;
            case Format::TFX: loaded = loadTFXPreset(path); break;
        }
    }
    // A file that did not load must not be named in the host project.
    if (loaded) {
        // For "/P/Lead One.kfp" the name sent is "Lead One" and the extension ".kfp".
        const std::string stem = file.stem().string();
        sendPresetNameToAudioMan(stem.c_str(), extension.c_str());
        sendSelectedFolderToAudioMan(nullptr);
    }
    return loaded;
}

bool ModulePresetList::loadNativePreset(const std::string& path) {
    return guardedLoad(path, "exception while trying to load kfp file: ", [&] {
        const QV_FileView::FileMap map = QV_mapPresetFile(path);
        // A native file has no header to strip: its entire contents are the state.
        return handOverState(map.data(), map.size());
    });
}

bool ModulePresetList::loadFXPPreset(const std::string& path) {
    return guardedLoad(path, "exception while trying to load VST2/fxp file: ", [&] {
        const QV_FileView::FileMap map = QV_mapPresetFile(path);
        const auto state =
            QV_PresetFormatTable::stateBytes(QV_PresetFormatTable::Format::VST2Program, map.data(), map.size());
        // Thrown rather than returned as false, so that guardedLoad logs the reason together with
        // its prefix.
        if (!state) throw std::runtime_error("file shorter than its 60-byte header");
        return handOverState(state->data, state->size);
    });
}

bool ModulePresetList::loadNKSPreset(const std::string& path) {
    return guardedLoad(path, "exception while trying to load nksf: ", [&] {
        NKS_Data data;
        // The plug-in id is entered before the file is read, so it is already in data when read
        // runs. For a product name without a definition it stays unset.
        if (const QV_PluginDefinition* definition = findPluginDefinitionByName(getSubProductName().c_str()))
            data.pluginInfo.setNumberValue(PluginInfoChunk::kPluginId, definition->pluginId);
        NKS_File(data).read(path);
        return handOverState(data.preset.data(), data.preset.size());
    });
}

// Loads the state of a single module. The controls are refreshed after the handover because they
// have to show the new values. If the engine knows no module of this name, the refresh is left out
// and the load still counts as successful.
bool ModulePresetList::loadModulePreset(const std::string& path) {
    return guardedLoad(path, "Error while loading '" + path + "': ", [&] {
        const QV_FileView::FileMap map = QV_mapPresetFile(path);
        handOverState(map.data(), map.size());
        if (const QV_ModuleInfo* module = engine().findModuleByName(moduleName.c_str()))
            engine().refreshModuleControls(module->moduleId, false);
        return true;
    });
}

bool ModulePresetList::loadTuningFile(const std::string& path) {
    // Checked before the file is touched, since the parsed table would have nowhere to go.
    if (!tuningTableParameter) {
        QV_STD::printMessage("Error can't load tuning: Tune Parameter ID not set.");
        return false;
    }
    return guardedLoad(path, "Error while loading '" + path + "': ", [&] {
        const QV_FileView::FileMap map = QV_mapPresetFile(path);
        // The table reads a terminated text; a tuning file is a few kilobytes.
        const std::string text(reinterpret_cast<const char*>(map.data()), map.size());
        QV_TuningTable table;
        table.load(text.c_str());
        // The array is filled completely before the parameter is set, so an exception while
        // parsing leaves the current tuning in place.
        float pitches[QV_TuningTable::kNotes];
        for (int note = 0; note < QV_TuningTable::kNotes; ++note) pitches[note] = table.getPitch(note);
        engine().view_setParameter(*tuningTableParameter, pitches);
        return true;
    });
}

// Asks the engine whether the loaded preset was marked as outdated. A missing host, engine or
// parameter counts as not outdated, just like the value 0.
void ModulePresetList::_checkIfPresetIsOutdated() {
    QV_PresetEngine* view = host ? host->getPresetEngine() : nullptr;
    const std::optional<float> outdated = view ? view->getNumberParameter("PCore", "outDtd") : std::nullopt;
    if (!outdated || *outdated == 0.0f || outdatedWarningQueued) return;
    // Set when the alert is queued, not when it appears, so another outdated preset loaded before
    // the next tick does not queue a second one.
    outdatedWarningQueued = true;
    // The host cannot be null here, because a value was only obtained through its engine. The
    // callback captures nothing and gets the editor services as its argument, so it does not
    // depend on this list still existing when it runs.
    host->timers().runOnNextTick(
        [](QV_EditorServices& shownOn) {
            showAlert(&shownOn, {kOutdatedTitle, true}, {kOutdatedText, true}, QV_Alerts::kButtonsOK,
                      QV_Alerts::kStyleInformational);
        },
        uint64_t(reinterpret_cast<uintptr_t>(&outdatedWarningKey)));
}
