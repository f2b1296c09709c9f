// The voice process function of the additive renderer. Until it is built the voice adds nothing to its output
// pair: silence, never a stale buffer.
#include "Projects/Talvin3/Talvin3_Oscillator.h"

void Talvin3_Oscillator::processAdditive(int32_t*, int32_t*, CircuitModule*, QV_ProcessBlock*) {}
