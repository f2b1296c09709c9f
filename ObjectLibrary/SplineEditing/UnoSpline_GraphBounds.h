#pragma once
// Lower bounds of the distances that point reduction measures to its sample polyline, for whole grids of points at a
// time, from the polyline seen as the graph of a function of x.

#include <vector>

#include "VoxarumFrame/Geometry/vecT.h"

namespace UnoSpline {

// Where the samples rise in x, the polyline is the graph of a function f. A point (x0, y0) that lies g above or below
// f(x0) is at least g / sqrt(1 + L^2) from every part of the graph within g of x0 in x, L being the steepest slope
// there, and farther than g from the rest: its distance is at least the first. The bound takes the rounding of the
// distance measure off, so it never exceeds the measured distance (SamplePolyline), whichever chord that measure
// chooses: every chord's segments are part of the polyline. Far from the samples against the steps of a search, it
// comes close to the measure at a small part of the cost, and a grid of points shares its work.
class GraphBounds {
public:
    // Made anew for other samples; the room of the last ones is kept.
    void reset(const std::vector<vecT<float>>& samples);
    // The samples rise strictly in x: only then are there bounds.
    bool usable() const { return usable_; }
    // Lower bounds of the measured distances of the grid points (x[a], y[b]) into out[a ny + b], never above 1. For
    // at most nine values of each; out has room for three values more, which may be overwritten.
    void gridBounds(const float* x, int nx, const float* y, int ny, float* out) const;

private:
    // The sample segment whose x span holds x (a sample's x starts the span of the segment after it), for x within
    // the samples' span.
    int segmentAt(float x) const;
    // The steepest slope of segments [from, to].
    double steepest(int from, int to) const;

    std::vector<float> x_, y_;
    std::vector<float> slope_;  // of each segment
    std::vector<int> firstOfCell_;   // the first sample at or beyond each cell of an even division of the x span
    float cellsPerX_ = 0.0f;
    std::vector<std::vector<double>> steepness_;  // the steepest slope of 2^level segments from each one on
    float margin_ = 0.0f;  // the rounding of a measured distance, at most
    bool usable_ = false;
};

}  // namespace UnoSpline
