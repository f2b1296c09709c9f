// The engine reset hosts ask for, the host bypass and the meter taps.
#include <cstring>

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"

void QV_AudioMan::resetMidiControllers() {
    controllersResetPending.store(true, std::memory_order_relaxed);
    // Hosts reset, resume and start in quick succession; one reset per block is enough.
    if (blockResetCount != 0) {
        ++blockResetCount;
        return;
    }
    blockResetCount = 1;
    std::memset(controllerValues, 0, sizeof controllerValues);
    outputPending.store(0, std::memory_order_relaxed);
    inputPending = kBaseLatency;
    sideInputPending = kBaseLatency;
    setBaseLatencyOffset(getPreferenceFlag(kOptionBaseLatencyBuffer) ? kBaseLatency : 0);
    renderedSamples = 0;
    multiChannelRenderer.reset();
    if (mainCircuit) {
        mainCircuit->reset();
        previousOutputGain = mainCircuit->getOutputLevel() * 0.01f;
    }
    ++engineResets;
}

bool QV_AudioMan::isBypassed() {
    return bypassParameter ? getParameterValue(bypassParameter->ParamID, false) < 0.5f : false;
}

void QV_AudioMan::setBypass(bool on) {
    if (hostBypass.load(std::memory_order_relaxed) == on) return;
    hostBypass.store(on, std::memory_order_relaxed);
    if (!bypassParameter) return;
    bool value = on == (bypassInverted != 0);
    setParameterValue(bypassParameter->ParamID, false, value ? 1.0f : 0.0f);
}

// No meter provider is installed in this system: the taps answer nothing.
bool QV_AudioMan::hasMeters(int32_t) { return false; }

float QV_AudioMan::getMeterLevel(int32_t, int32_t) { return 0.0f; }

bool QV_AudioMan::getMeterLevelMax(int32_t kind, int32_t* count, float* level) {
    if (count) *count = 0;
    if (level) *level = 0.0f;
    if (!hasMeters(kind)) return false;
    return isBypassed();
}
