#pragma once
// The handle search of point reduction: the handles of one segment that follow a run of samples best.

#include <atomic>
#include <memory>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"

namespace UnoSpline {

// The weights of a cubic Bezier segment's four control points at t.
struct BezierWeights {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    BezierWeights() = default;
    explicit BezierWeights(float t) {
        const float u = 1.0f - t;
        a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    }
    vecT<float> at(const BezierSegment& s) const {
        return {a * s.start.x + b * s.c1.x + c * s.c2.x + d * s.end.x,
                a * s.start.y + b * s.c1.y + c * s.c2.y + d * s.end.y};
    }
};

// Searches p's out-handle and q's in-handle for the segment p to q whose 127 points lie nearest the samples:
// 20 rounds of 81 trials each (every handle value one step down, kept or one step up, the step halving each
// round), the first trial to lower the root-mean-square distance winning. best: the four handle values; returns
// that distance, 1 when no trial came below 1. When abandon is given and gets set, the search may end at the start
// of any round, and its result is then of no use.
float fitHandles(const Point& p, const Point& q, const std::vector<vecT<float>>& samples, float best[4],
                 const std::atomic<bool>* abandon = nullptr);

// The same search, keeping its working room (the sample polyline and the trials' grid, some hundred kilobytes)
// from one fit to the next: a reduction makes hundreds of fits on each of its threads. For one thread at a time.
class HandleSearch {
public:
    HandleSearch();
    ~HandleSearch();
    HandleSearch(const HandleSearch&) = delete;
    HandleSearch& operator=(const HandleSearch&) = delete;

    float fit(const Point& p, const Point& q, const std::vector<vecT<float>>& samples, float best[4],
              const std::atomic<bool>* abandon = nullptr);

private:
    struct Room;
    std::unique_ptr<Room> room_;
};

}  // namespace UnoSpline
