#pragma once
// The reverb's decay time as its signal path makes it. The tank's allpasses spread each round trip's energy over
// time, so no formula of the decay gain and the line lengths gives how fast the tail falls (one that counts the
// lines alone reads some 20 % short): an impulse is run through the signal path itself and the time its tail
// takes to fall is carried on to 60 dB. Not for the audio thread: it allocates the lines and renders a tail (a
// short one, at a small size, scaled to the size asked for; the last decay asked for is kept per thread).

namespace Crelk_ReverbDecay {

// The time the tail takes to fall by 60 dB at "Decay" and "Size", without damping (the low end of a damped
// tail): 0 without feedback, infinite at full decay.
float seconds(float decayPercent, float sizePercent);

}  // namespace Crelk_ReverbDecay
