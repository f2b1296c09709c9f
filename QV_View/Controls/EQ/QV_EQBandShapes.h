#pragma once
// The geometric band shapes the six- and four-band EQ views build their curves from: each adds one band's shape
// into the y values of a run of points (index = frequency value 0..100, y in screen pixels, growing downwards).
// Peak and shelf shapes subtract the gain (a positive gain lifts the curve); the pass shapes add values that are
// negative in the pass band. Single precision and a polynomial sine throughout, so a redraw stays cheap.
#include "VoxarumFrame/Geometry/vecT.h"

namespace QV_EQBandShapes {

// With `checked` every index is compared with the point count before it is written; an index outside is skipped
// and logged ("SETPOINT OUT OF BOUNDS"). Without it the clamped ranges alone keep the writes inside.
struct Target {
    vecT<float>* points = nullptr;
    int count = 0;
    bool checked = false;
};

void addPeak(const Target& target, float position, float gain, float q);
void addLowShelf(const Target& target, float position, float gain, float q);
void addHighShelf(const Target& target, float position, float gain, float q);
void addLowPass(const Target& target, float position, float gain, float q);
void addHighPass(const Target& target, float position, float gain, float q);
void addBandPass(const Target& target, float position, float gain, float q);

// 0.5 + 0.5 sin(a) with the ninth-order Taylor sine; a lies in -pi/2 .. pi/2.
float ease(float a);

}  // namespace QV_EQBandShapes
