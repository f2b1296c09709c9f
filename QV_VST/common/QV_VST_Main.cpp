// The plug-in's only exported symbols: hosts look up VSTPluginMain (some older ones the numbered twin).
#include "Platform/vst2/VstAbi.h"
#include "QV_VST/common/QV_VST_Edit.h"

#define QV_VST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

AEffect* createPlugin(Vst2::HostCallback host) {
    if (!host || host(nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0) == 0) return nullptr;
    try {
        return QV_VST_Edit::createEffect(host)->getAeffect();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

QV_VST_EXPORT AEffect* VSTPluginMain(Vst2::HostCallback host) { return createPlugin(host); }

QV_VST_EXPORT AEffect* VSTPluginMain20354(Vst2::HostCallback host) { return createPlugin(host); }
