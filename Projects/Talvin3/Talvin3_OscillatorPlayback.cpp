// The voice process functions of the wavetable and the additive renderer. Until a renderer is built here the
// voice adds nothing to its output pair: silence, never a stale buffer.
#include "Projects/Talvin3/Talvin3_Oscillator.h"

void Talvin3_Oscillator::processWavetable(int32_t*, int32_t*, CircuitModule*, QV_ProcessBlock*) {}

void Talvin3_Oscillator::processAdditive(int32_t*, int32_t*, CircuitModule*, QV_ProcessBlock*) {}
