#pragma once
// Positions on a pad from parameter values and back. An empty range or an empty track gives the centre, never a
// division by zero.
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace QV_PadGeometry {

// What a pad keeps of a bound parameter's range; a pad without a parameter edits -100 to 100.
struct Range {
    float minimum = -100.0f;
    float maximum = 100.0f;
    float defaultValue = 0.0f;
};

// Where value lies in [minimum, maximum], 0 to 1 unclamped; 0.5 for an empty range.
inline float fraction(float value, float minimum, float maximum) {
    const float span = maximum - minimum;
    return span == 0.0f ? 0.5f : (value - minimum) / span;
}
// The same for the parameter's range; 0.5 without a parameter.
inline float fraction(float value, const QV_ParameterInfo* parameter) {
    return parameter ? fraction(value, parameter->minValue, parameter->maxValue) : 0.5f;
}
// The parameter value at `offset` along a track of length `track`; the centre for an empty track.
inline float valueAt(const QV_ParameterInfo* parameter, float offset, float track) {
    if (!parameter) return 0.0f;
    const float f = track > 0.0f ? offset / track : 0.5f;
    return parameter->minValue + (parameter->maxValue - parameter->minValue) * f;
}

}  // namespace QV_PadGeometry
