// Host parameter modulation: the host modulates parameters by id; sixteen parameter modulators carry it. A
// parameter keeps its modulator while the host keeps modulating it; a new parameter takes a free modulator or,
// with all of them in use, the one the host touched least recently.
//
// Audio thread (inside the wrapper's process call, before the render): no allocation, no lock.

#include <cstdint>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "Projects/Talvin3/Modulation/QV_ParaMod.h"
#include "VoxarumFrame/Render/QV_AudioManRender.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterModulatorRegistry.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// More than the product makes; bounds the walk should the registry ever hold more.
constexpr size_t kMaxModulatorsVisited = 32;

QV_ParaMod* modulatorAt(QV_ParameterModulatorRegistry* registry, size_t index) {
    return static_cast<QV_ParaMod*>(registry->modulators[index]);
}

}  // namespace

bool Pindra3_AudioMan::isHostModulatable(int32_t id) {
    const int32_t count = getParameterCount(false);
    if (id < 0 || id >= count) {
        QV_STD::printMessage("Pindra3: host modulation of unknown parameter %d ignored", id);
        return false;
    }
    const QV_ParameterInfo* record = getParameterInfo(id, false);
    if (!record || (record->flags2 & QV_ParamFlag2::k_hostModulatable) == 0) {
        QV_STD::printMessage("Pindra3: parameter %d is not host-modulatable, modulation ignored", id);
        return false;
    }
    return true;
}

void Pindra3_AudioMan::setParameterModulation(int32_t id, int32_t, int32_t channel, int32_t key,
                                              int32_t sampleOffset, float amount) {
    QV_ParameterModulatorRegistry* registry = mainCircuit ? mainCircuit->getParameterModulators() : nullptr;
    if (!registry || !processBlock || registry->modulators.empty()) return;
    // An unchecked id would bind a modulator to a parameter it cannot carry.
    if (!isHostModulatable(id)) return;
    const int64_t units = processBlock->unitCounter + sampleOffset / QV_AudioManRender::kUnitSamples;
    const uint64_t stamp = units < 0 ? 0 : uint64_t(units);
    if (assignParaMod(registry, id, channel, key, stamp, amount)) requestProcessBlockUpdate();
}

bool Pindra3_AudioMan::assignParaMod(QV_ParameterModulatorRegistry* registry, int32_t id, int32_t channel,
                                     int32_t key, uint64_t stamp, float amount) {
    const size_t count = registry->modulators.size() < kMaxModulatorsVisited ? registry->modulators.size()
                                                                              : kMaxModulatorsVisited;
    bool changed = false;
    // A new time stamp means a new block of host events: what the host has let go of is dropped.
    if (registry->lastStamp < stamp) {
        for (size_t i = 0; i < count; ++i) changed = modulatorAt(registry, i)->prune() || changed;
        registry->lastStamp = stamp;
    }

    QV_ParaMod* free = nullptr;
    QV_ParaMod* oldest = nullptr;
    for (size_t i = 0; i < count; ++i) {
        QV_ParaMod* modulator = modulatorAt(registry, i);
        if (modulator->getTarget() == id) {
            modulator->apply(channel, key, stamp, amount);
            return changed;
        }
        if (!free && modulator->getTarget() == -1) free = modulator;
        if (!oldest || modulator->getLastApplyStamp() < oldest->getLastApplyStamp()) oldest = modulator;
    }
    QV_ParaMod* chosen = free ? free : oldest;
    if (!chosen) return changed;
    chosen->bind(id);
    chosen->apply(channel, key, stamp, amount);
    return true;
}
