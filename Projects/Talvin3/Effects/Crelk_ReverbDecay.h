#pragma once
// The reverb's decay time as its signal path makes it, for the "Decay" value's text: read from a table, so that a
// text costs no more than a lookup on whatever thread asks for it (a knob being dragged, a host's automation).

namespace Crelk_ReverbDecay {

// The time the tail takes to fall by 60 dB at "Decay" and "Size", without damping (the low end of a damped
// tail): 0 without feedback, infinite at full decay.
float seconds(float decayPercent, float sizePercent);

}  // namespace Crelk_ReverbDecay
