#pragma once
// Turns a list of sampled points (a wave cycle, a painted stroke) into a curve with few points whose Bezier
// segments follow the samples. Main thread only; one fitter serves one fit.

#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_SegmentSampler.h"

namespace UnoSpline {

class CurveFitter {
public:
    using Samples = std::vector<vecT<float>>;

    // How a handle's candidates are spread around it during one optimisation step.
    enum TestSetKind : int {
        KeepHandle = 0,       // the handle alone
        AlongDirection = 1,   // shorter and longer along the handle's direction
        AroundHandle = 2,     // the four corners of a square around it, then the handle
    };

    Samples samples;  // ascending x for a fit by error
    Array curve;      // the result; empty until a fit or setAnchors fills it
    BezierSegment segment{};  // the current segment, absolute
    int segmentStart = -1;
    int segmentEnd = -1;
    int stepLimit = 100;      // most optimisation steps per approximation run ("MaxRounds")
    int startKind = AroundHandle;
    int endKind = AroundHandle;
    bool initialKnotDistance = false;
    bool placementDisabled = false;
    bool placeByLength = false;
    bool knotDistance = false;
    bool chordDistance = false;
    int subsetSize = 2048;    // most samples one segment is fitted against ("SimplifyTo")

    // Copies the input samples into the output list and logs the count.
    static void simplifyPath(Samples& output, const Samples& input);

    // Empties the curve; each given anchor becomes the next point, its integer the kind of its handle's test set.
    void setAnchors(const Point* first, const Point* second, int firstKind, int secondKind);

    // Inserts points at the worst-fitting samples until the budget (0: a third of the samples) is reached or no
    // sample misses the curve by more than maxError. With fewer than 2 samples the curve stays as it is.
    void fitCurve(int budget, bool rescaleHandles, float maxError);

    // Places count points along the samples, by simplifying them or at equal distances along their polyline.
    // Returns the index of the last point added, or -1.
    int placePointsByLength(int count, float tolerance);

    // placePointsByLength, then every point smoothed.
    void fitByLength(int count, float tolerance);

    // Fits the handles of segment k to the samples within its span; returns the error reached (0 for a sparse
    // segment, -1 without steps or without such a segment).
    float runApproximate(int k, float maxError);

    // The steps below are public so that each can be checked on its own.

    // Makes the segment holding x current; false when none does.
    bool findSegmentAt(float x);
    // How far the sample misses the curve, by the fitter's current measure.
    float sampleError(vecT<float> sample);
    // At most n samples spanning x0..x1, the farthest from the chords preferred when there are more.
    Samples getSampleSubset(float x0, float x1, int n) const;
    // The same into `subset`, whose storage is reused.
    void getSampleSubset(float x0, float x1, int n, Samples& subset) const;
    // The candidates for handle h with direction u and radius r.
    static Samples testSet(vecT<float> h, vecT<float> u, float r, int kind);
    // One optimisation step of segment k (points k and k + 1); a negative startError measures it first and fixes
    // the handle directions for the run.
    float optimizeSegment(int k, float radius, const Samples& subset, float startError);

private:
    // A test set held in place: an approximation run takes two per step.
    struct Candidates {
        vecT<float> at[5];
        int count = 0;
    };
    static void fillTestSet(vecT<float> h, vecT<float> u, float r, int kind, Candidates& set);

    void fallBackForSparseSegment(int k);
    struct Worst {
        int sample = -1;
        int segment = -1;
        float error = 0.0f;
    };
    Worst findWorstSample();
    void rescaleAroundPoint(int index, int sample);
    void smoothSparseSegments();

    // The handle directions of one approximation run, kept per fitter so that fitters never share them.
    vecT<float> startDirection_{};
    vecT<float> endDirection_{};
    // Kept between runs so that repeated fits of the same size (drag steps) allocate nothing.
    Samples subset_;
    SegmentSampler sampler_;
};

}  // namespace UnoSpline
