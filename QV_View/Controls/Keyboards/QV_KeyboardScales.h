#pragma once
// The named scales a keyboard's quantize row offers, and the reader that turns a scale's step pattern ("W-W-H",
// whole and half steps, a digit multiplying the next step) into a 12-bit semitone mask on a root.
#include <cstdint>

namespace QV_KeyboardScales {

struct Scale {
    const char* name;
    const char* pattern;
};
constexpr int kScaleCount = 15;
extern const Scale kScales[kScaleCount];

// The mask of the scale built on the root semitone (taken mod 12); logs a pattern that runs past the octave or
// does not end on it.
int32_t maskOf(const char* pattern, int root);

}  // namespace QV_KeyboardScales
