// The preset list's loading road: a file of any preset kind handed to the list as a drop or a host's file open
// hands it over, and Pro Tools ".tfx" settings on their own. The engine is the tests' recording stand-in, so the
// list's own reading of the container is what runs.
#include <gtest/gtest.h>

#include <string>

#include "VoxarumFrame/PresetFiles/QV_PresetFormatTable.h"
#include "tests/QV_Files/PresetList/PresetLoadingFixtures.h"
#include "fuzz/FuzzTargets.h"

namespace FuzzTargets {
namespace {

// One list for the process: loading a file changes nothing a later load depends on but the current name.
struct LoadingList {
    PresetLoadingFixtures::LoadingViewMan host;
    ModulePresetList list{&host, "Pindra3", "Presets", "main", 0};
    LoadingList() { PresetLoadingFixtures::pluginId(); }
};

void loadThroughList(const std::string& extension, const uint8_t* data, size_t size) {
    static LoadingList loadingList;
    LoadingList* loading = &loadingList;
    const std::string path = scratchFolder() + "/Preset" + extension;
    writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    const size_t before = loading->host.view.states.size();
    const bool loaded = loading->list.loadPatchFile(path);
    const size_t handed = loading->host.view.states.size() - before;
    if (!loaded && handed != 0) broken("a file that did not load reached the engine");
    for (size_t i = before; i < loading->host.view.states.size(); ++i)
        if (loading->host.view.states[i].bytes.size() > size) broken("the engine got more bytes than the file has");
    loading->host.view.states.clear();
    loading->host.execs.clear();
}

}  // namespace

void presetListLoading(const uint8_t* data, size_t size) {
    quietLog();
    if (size == 0) return;
    const auto& formats = QV_PresetFormatTable::kFormats;
    loadThroughList(formats[data[0] % formats.size()].extension, data + 1, size - 1);
}

void tfxPreset(const uint8_t* data, size_t size) {
    quietLog();
    loadThroughList(".tfx", data, size);
}

}  // namespace FuzzTargets
