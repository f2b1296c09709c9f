// The audio manager's side of the multi-channel renderer: the per-block bookkeeping around it.
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/DSP/QV_FloatModeScope.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

// Renders one block around the multi-channel renderer, or does nothing without a process block. It
// resets the block's bookkeeping, describes the main circuit in the renderer's record, lets the
// renderer run and requeues events by the count it returns. Levels are measured once before and
// once after rendering, and the parameter core is told of the block's end last.
void QV_AudioMan::renderMultiChannel() {
    QV_ProcessBlock* block = processBlock;
    if (!block) return;
    QV_FloatModeScope floatMode;
    beginResetBlock();
    const uint32_t n = block->blockLength;
    const bool watching = runStopWatch(kStopWatchStart, n, block->sampleRateDouble);
    measureLevels(0, 2, int32_t(n));

    QV_MultiChannelRenderer& renderer = multiChannelRenderer;
    QV_MainLoopCircuit* circuit = mainCircuit;
    renderer.record.layoutCode = kMainCircuitLayout;
    renderer.record.inputOffset = 0;
    renderer.record.outputOffset = 0;
    renderer.record.flags.store(3, std::memory_order_relaxed);
    // Cleared first, so that without a circuit no function of an earlier block stays set.
    renderer.processFunction = nullptr;
    if (circuit) {
        renderer.processFunction = circuit->getProcessFunction(block);
        renderer.record.module = circuit;
        renderer.record.instanceState = circuit->getStateForCopy(0);
        renderer.record.parameters = circuit->getParameterBlock();
    }
    // The level is a percentage: 50 becomes 0.5. Without a circuit -1 is passed instead.
    const int32_t rendered = renderer.render(*this, *block, circuit ? circuit->getOutputLevel() * 0.01f : -1.0f);
    requeueEvents(uint32_t(rendered));

    measureLevels(1, 2, int32_t(n));
    parameterCoreBlockEnd(n);
    setRendering(false);
    if (watching) {
        runStopWatch(kStopWatchStop, n, block->sampleRateDouble);
        parameterCoreLoadReport(getStopWatchLoad());
    }
}
