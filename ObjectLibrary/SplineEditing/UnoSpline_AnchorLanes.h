#pragma once
// The measures an anchor of the sample polyline is made from, side by side: the smallest of many squared distances
// and where it stands, which of them lie within a limit, a point's squared distances to a run of pieces, and the
// moves from which on each chord counts. Eight lanes where the processor has AVX2, four in plain registers; every
// copy gives the bits of the one-at-a-time loops.

#include <cmath>
#include <cstdint>

#include "ObjectLibrary/SplineEditing/UnoSpline_SamplePolyline.h"

namespace UnoSpline::AnchorLanes {

// A run of values is padded with NaN to whole lanes of either width: a NaN is never smaller, never equal and never
// within a limit, just as the one-at-a-time loops pass it over.
constexpr int kAnchorPadding = 8;

// Room for a run's squared distances, padded, and for whole lanes copied from anywhere in it.
constexpr int kRunRoom = SamplePieces::kMaxRun + kAnchorPadding;

// count rounded up to whole lanes.
inline int paddedCount(int count) { return (count + kAnchorPadding - 1) / kAnchorPadding * kAnchorPadding; }

// Pads values [count, ...) with NaN up to whole lanes; returns the padded count.
inline int padAnchorLanes(float* values, int count) {
    const int padded = paddedCount(count);
    for (int k = count; k < padded; ++k) values[k] = NAN;
    return padded;
}

// The smallest of padded values, as std::min takes it one by one from infinity.
float smallestOf(const float* values, int padded);
// Bit k set where values[k] (padded, at most 64) is at most limit.
uint64_t bitsAtMost(const float* values, int padded, float limit);
// Where the first of the smallest padded squared distances stands; a NaN first value is never passed.
int firstSmallest(const float* squared, int padded, float smallest);
// The squared distances of p to pieces [from, to) into out (room for kRunRoom), padded to whole lanes; returns the
// smallest.
float measurePieces(const SamplePieces& pieces, vecT<float> p, int from, int to, float* out);
// The radius allowed by the chord kFewChords places after the nearest (when byFourth), and the move from which on
// each chord counts and that squared (-1 for the chords that count from the start), from the chords' padded squared
// distances.
void chordMoves(const float* chordSq, int padded, bool byFourth, float first, float slack, float& radius,
                float* from, float* fromSq);

}  // namespace UnoSpline::AnchorLanes
