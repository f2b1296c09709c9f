// The VST 2 chunk: what a host hands back from its project (effSetChunk), bank and program kind, read by one
// instance of the plug-in made in this process, which then plays a block and gives its state again.
#include <string>
#include <vector>

#include "QV_VST/common/QV_VST_Edit.h"
#include "Vst2Host.h"
#include "fuzz/FuzzTargets.h"

namespace FuzzTargets {
namespace {

AEffect* createInProcess(Vst2::HostCallback host) {
    if (!host || host(nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0) == 0) return nullptr;
    return QV_VST_Edit::createEffect(host)->getAeffect();
}

struct PluginInstance {
    Vst2Host host;
    AEffect* effect = nullptr;
    std::vector<float> left, right;
    PluginInstance() : left(64), right(64) {
        host.useEntryPoint(createInProcess);
        effect = host.create();
        if (!effect) broken("the plug-in did not start");
    }
    void play() {
        float* outputs[] = {left.data(), right.data()};
        float* inputs[] = {left.data(), right.data()};
        host.process(effect, inputs, outputs, 64);
    }
};

// One for the process: making the engine costs far more than reading a chunk.
PluginInstance& pluginInstance() {
    static PluginInstance* made = new PluginInstance;
    return *made;
}

}  // namespace

std::string pluginChunk(bool bank) {
    const std::vector<uint8_t> chunk = pluginInstance().host.getChunk(pluginInstance().effect, !bank);
    return std::string(chunk.begin(), chunk.end());
}

void vst2Chunk(const uint8_t* data, size_t size) {
    quietLog();
    if (size == 0) return;
    PluginInstance& plugin = pluginInstance();
    // The first byte: bank (odd) or program chunk.
    const bool isPreset = (data[0] & 1) == 0;
    if (plugin.host.setChunk(plugin.effect, data + 1, size - 1, isPreset) != 1)
        broken("the plug-in refused a chunk call");
    plugin.play();
    if (plugin.host.getChunk(plugin.effect, isPreset).empty()) broken("the plug-in gives no state after a chunk");
}

}  // namespace FuzzTargets
