#pragma once
// The reverb's decay time as its signal path makes it: an impulse is run through the signal path itself, and the
// time its tail takes to fall, from a few round trips in (once the diffusers have spread it), is carried on to
// 60 dB. It allocates the lines and renders seconds of tail, so it stays in the tests, where it made the decay
// table and checks it.

namespace ReverbDecayMeasure {

// The time the tail takes to fall by 60 dB at "Decay" and "Size", without damping (the low end of a damped
// tail): 0 without feedback, infinite at full decay.
float seconds(float decayPercent, float sizePercent);

}  // namespace ReverbDecayMeasure
