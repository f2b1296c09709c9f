#pragma once
// A patch list over a temporary folder, with an editor double that records the deferred work, the undo steps and
// the refresh requests the loading road asks for.
#include <boost/filesystem.hpp>

#include <string>
#include <vector>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "support/TempFolder.h"

namespace PresetLoadingFixtures {

class LoadingViewMan : public PresetListFixtures::ListViewMan {
public:
    void addExec(QV_Exec::Item&& item) override { execs.push_back(std::move(item)); }
    void addStateUndo(const char* name, QV_Object* control) override {
        undoSteps.push_back(std::string(name) + (control == &root ? "@root" : "@none"));
        statesAtUndo.push_back(view.states.size());
    }
    void requestControlRefresh() override { ++refreshRequests; }
    void handlePresetNameChanged() override { ++nameChanges; }

    std::vector<QV_Exec::Item> execs;
    std::vector<std::string> undoSteps;
    // How many states the engine had been handed when each undo step was taken.
    std::vector<size_t> statesAtUndo;
    int refreshRequests = 0;
    int nameChanges = 0;
};

inline uint32_t pluginId() {
    if (const QV_PluginDefinition* found = findPluginDefinitionByName("Pindra3")) return found->pluginId;
    QV_PluginDefinition definition;
    definition.pluginId = QV_fourCC("P3ld");
    definition.productName = "Pindra3";
    QV_PluginDefinitions::add(definition);
    return definition.pluginId;
}

struct LoadingFixture : ::testing::Test {
    TempFolder tmp;
    boost::filesystem::path base = boost::filesystem::path(tmp.path());
    LoadingViewMan host;
    ModulePresetList list{&host, "Pindra3", "Presets", "main", 0};

    std::string write(const std::string& name, const std::string& bytes) {
        FileFixtures::writeFile(base / name, bytes);
        return (base / name).string();
    }
    std::string& parameter(const char* name) { return host.view.parameters[std::string("PCore/") + name]; }
    std::vector<std::string> states() const {
        std::vector<std::string> found;
        for (const auto& state : host.view.states) found.push_back(state.bytes);
        return found;
    }
};

}  // namespace PresetLoadingFixtures
