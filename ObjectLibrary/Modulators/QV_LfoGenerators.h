#pragma once
// The LFO's process functions, one per process mode, plus the rate arithmetic the module's gate handling
// shares with them. Each writes four values per 16-sample unit into the module's modulation sections.

#include <cstdint>

#include "VoxarumFrame/Circuits/QV_CircuitModule.h"

class QV_Lfo;

namespace QV_LfoGenerators {

// Four values per unit, waveforms 0-5 four lanes at a time (the product's LFOs).
void block(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock);
// One value at a time in double precision.
void perValue(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock);
// One waveform value per call, ramped and smoothed over the call's values.
void perCall(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock);
// Four outputs (triangle, square, random, sine) over two swung sub-cycles per phase cycle.
void symmetric(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock);

// Fills the module's call plan for a voice circuit's call over units start to start + length - 1 when its
// one-output generators can use it (not in "single" mode, not free running); true when it did.
bool planCall(QV_Lfo* lfo, CircuitModule* entry, QV_ProcessBlock* processBlock, int32_t start, int32_t length);

// Phase advance over `span` samples (4 for one output value, 16 * units for one call) at the sync rate raised
// by `octaves`; clamped to 0 ... 0.1 so that no rate or modulation outruns the output grid.
double increment(int32_t sync, float octaves, const QV_ProcessBlock& processBlock, double span);
// The phase a tempo-locked LFO has at the song position, for the increment and span above.
double songPhase(double increment, const QV_ProcessBlock& processBlock, double span);

}  // namespace QV_LfoGenerators
