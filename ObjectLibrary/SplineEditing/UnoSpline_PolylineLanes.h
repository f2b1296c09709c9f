#pragma once
// Lanes of floats side by side for the sample polyline's measures, and the rule that keeps their arithmetic that
// of the one-point measures.

// Every lane rounds as the one-point measure does, so nothing may be fused into a multiply-add where the processor
// has one: the widest registers come with it.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#define UNO_POLYLINE_UNFUSED
#elif defined(__GNUC__)
#define UNO_POLYLINE_UNFUSED __attribute__((optimize("fp-contract=off")))
#else
#define UNO_POLYLINE_UNFUSED
#endif

namespace UnoSpline {

// Points side by side: eight where the processor has wide registers, four in plain ones (wider vectors there would
// be taken apart lane by lane). Each lane does the arithmetic of the one-point measure in the same order and with
// no fused multiply-add, so every lane's value is the one-point value. Lanes pass by reference only: passed by
// value they would change the calling convention between the wide and the plain copy.
template <int width>
struct LaneSet {
    typedef float Lanes __attribute__((vector_size(width * sizeof(float))));
    typedef int Mask __attribute__((vector_size(width * sizeof(int))));
};
template <int width>
using LanesOf = typename LaneSet<width>::Lanes;
template <int width>
using MaskOf = typename LaneSet<width>::Mask;

}  // namespace UnoSpline
