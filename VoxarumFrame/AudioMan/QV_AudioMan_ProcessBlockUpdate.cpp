// The process-block update the render runs on request before a block: the direct-modulation tables again, and a
// fresh run list for the main circuit. Audio thread; nothing here allocates.
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Parameters/QV_DirectModulationTables.h"

void QV_AudioMan::updateProcessBlock() {
    setRunListCountdown(0);
    QV_rebuildDirectModulationTables(processBlock, this);
    processBlockUpdateRequested.store(false, std::memory_order_relaxed);
}
