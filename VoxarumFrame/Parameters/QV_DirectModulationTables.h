#pragma once
// Which circuit group applies and which restores each direct parameter modulation of an instance. The audio
// manager's process-block update calls this (and then lets the render rebuild the run list).

class QV_AudioManServices;
struct QV_ProcessBlock;

// Clears every group's apply and restore counts, then files each record with a continuous target under the
// last group whose module id is not above the target's module (apply) and the group that encloses the target's
// module (restore), filling in the target's value address, range and percent scale.
void QV_rebuildDirectModulationTables(QV_ProcessBlock* processBlock, QV_AudioManServices* audioMan);
