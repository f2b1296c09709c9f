/*
 * Hands the host an in-process entry function in place of a loaded module, which lets a test cast
 * the effect's object pointer back to the plug-in class.
 */
#pragma once
// One plug-in instance created in-process through the host, with its engine at hand for checks.
#include <memory>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "QV_VST/common/QV_VST_Edit.h"
#include "Vst2Host.h"

inline AEffect* vst2EntryPoint(Vst2::HostCallback host) {
    // A host that answers 0 to the version query gets null, before any plug-in object exists.
    if (!host || host(nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0) == 0) return nullptr;
    return QV_VST_Edit::createEffect(host)->getAeffect();
}

struct Vst2Instance {
    Vst2Instance() : Vst2Instance(Vst2Host::Settings{}) {}
    explicit Vst2Instance(Vst2Host::Settings settings) : host(std::move(settings)) {
        host.useEntryPoint(&vst2EntryPoint);
        effect = host.create();
    }
    ~Vst2Instance() { host.destroy(effect); }
    // Needs a non-null effect.
    QV_VST_Edit& plugin() const { return *static_cast<QV_VST_Edit*>(effect->object); }
    Pindra3_AudioMan& engine() const { return *plugin().getAudioMan(); }

    Vst2Host host;
    AEffect* effect = nullptr;
};
