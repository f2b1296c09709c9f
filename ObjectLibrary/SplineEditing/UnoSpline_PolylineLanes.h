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

// A piece in each lane, and the squared distance of each lane's point to its lane's piece with the arithmetic of
// the one-point measure. fromStartWhenLengthless: a piece of length 0 measured from its start, as
// SamplePieces::squaredDistance does; otherwise such a piece gives NaN, which a smallest-of passes over. Always
// inlined: the callers are built for wider registers than the rest.
template <int width>
struct Pieces {
    LanesOf<width> ax, ay, bx, by, abx, aby, lengthSq;
};
template <int width, bool fromStartWhenLengthless = false>
__attribute__((always_inline)) inline void squaredOfLanes(const Pieces<width>& c, const LanesOf<width>& px,
                                                          const LanesOf<width>& py, LanesOf<width>& out) {
    using Lanes = LanesOf<width>;
    using LaneMask = MaskOf<width>;
    const Lanes dax = px - c.ax, day = py - c.ay;
    const Lanes t = (dax * c.abx + day * c.aby) / c.lengthSq;
    LaneMask atStart = t < 0.0f;
    if constexpr (fromStartWhenLengthless) atStart = atStart | ((c.abx == 0.0f) & (c.aby == 0.0f));
    const LaneMask atEnd = t > 1.0f;
    const Lanes insideX = c.ax + c.abx * t, insideY = c.ay + c.aby * t;
    const Lanes endX = atEnd ? c.bx : insideX, endY = atEnd ? c.by : insideY;
    const Lanes qx = atStart ? c.ax : endX, qy = atStart ? c.ay : endY;
    const Lanes dx = px - qx, dy = py - qy;
    out = dx * dx + dy * dy;
}

}  // namespace UnoSpline
