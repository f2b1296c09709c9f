// The render entry: every plug-in interface has the engine produce a host block through `render`. It takes the
// block's events, decides between the aligned and the buffered (16 samples of latency) render, and runs the
// preset fade.
#include <algorithm>
#include <iterator>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_LogAudioThread.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr int32_t kOfflineRenderMode = 1;
constexpr int32_t kStereoOutputs = 2;

int64_t countChannels(float* const* pointers) {
    int64_t count = 0;
    for (int32_t c = 0; c < QV_ProcessBlock::kMaxChannels; ++c) count += pointers[c] != nullptr;
    return count;
}

}  // namespace

void QV_AudioMan::startAudioBlock() {
    audioThreadState.markAudioThread();
    if (parameterCore) parameterCore->applyDeferredChanges();
}

void QV_AudioMan::setAudioRunning(bool on) {
    // From the start of the audio on, the audio thread must find the switched-on modules' memory resident.
    if (on && mainCircuit) mainCircuit->prepareSwitchedOnModules();
    audioThreadState.setRunning(on);
    if (!on && parameterCore) parameterCore->applyDeferredChanges();
}

void QV_AudioMan::render() {
    QV_ProcessBlock* block = processBlock;
    if (!block) return;
    const QV_STD::AudioThreadLogScope audioThread;
    startAudioBlock();
    block->mainInputCount = countChannels(block->mainInputs);
    block->outputCount = countChannels(block->outputs);
    block->sideInputCount = countChannels(block->sideInputs);
    block->layoutResult[0] = 0;
    block->layoutResult[1] = 0;
    setRendering(true);

    if (firstBlock) {
        // An offline render may run before the run loop ever ticked.
        if (getRenderMode() == kOfflineRenderMode) idle();
        presetFadeGain.store(1.0f, std::memory_order_relaxed);
        presetFadeStage.store(presetFade_FadeIn, std::memory_order_relaxed);
        presetFadeTailCaptured = false;
        std::fill(std::begin(presetFadeTail), std::end(presetFadeTail), 0.0f);
        std::fill(std::begin(presetFadeLast), std::end(presetFadeLast), 0.0f);
    }
    if (resetRequested.exchange(false, std::memory_order_relaxed))
        sendToRegistry(QV_MessageMask_All, QV_Message_Reset, 0, nullptr);
    handOverEvents();

    // Bypassed by the host without a bypass parameter: the host keeps its buffers as they are.
    if (getHostBypass() && !bypassParameter) {
        setRendering(false);
        return;
    }
    beginResetBlock();
    if (processBlockUpdateRequested.load(std::memory_order_relaxed)) updateProcessBlock();

    const int32_t n = static_cast<int32_t>(block->blockLength);
    if (!getPreferenceFlag(kOptionBaseLatencyBuffer)) {
        if (n % kUnitSamples == 0) {
            setBaseLatencyOffset(0);
            renderChunks(true);
            processPresetFade();
            setRendering(false);
            return;
        }
        switchOnBaseLatencyBuffer(n);
    }
    setBaseLatencyOffset(getOutputPending());
    // Without outputs there is nothing to hold; the chunked render still keeps events and clock going.
    const int32_t outputs = info.mainOutputChannels;
    if (outputs > kStereoOutputs || outputs < 1) renderChunks(false);
    else renderStereo();
    processPresetFade();
    setRendering(false);
}

// Runs once per instance (the preference stays on), on the audio thread: it takes the preference store's and
// the message ring's locks and allocates a little, which a single block can afford.
void QV_AudioMan::switchOnBaseLatencyBuffer(int32_t blockLength) {
    setPreference("BaseLatencyBuffer16", "YES");
    // A store without that preference must not leave the switch off, or every block would ask again.
    if (!getPreferenceFlag(kOptionBaseLatencyBuffer)) {
        QV_STD::printMessage("ALERT! could not set BaseLatencyBuffer16, switching the base latency buffer on directly");
        applyPreferenceFlag(kOptionBaseLatencyBuffer, 1);
    }
    QV_STD::printMessage("resetting base latency pref because num samples = %d", blockLength);
    messageToInterCom("ViewMan", "COM_LATENCY_EMERGENCY", "reset");
}
