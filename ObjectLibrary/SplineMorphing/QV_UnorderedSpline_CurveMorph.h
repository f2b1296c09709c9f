#pragma once
// A chain of up to N curves ordered by position, and the curve at any position on it: between two neighbours
// the left curve's morph logic blends them. The pairs are prepared once per change (updateMorphs, at the start
// of a host block on the audio thread); a morph then costs one pass over one pair's points.
//
// Results go into a ring of 64 curves with an atomic counter, so the voices and the editor's plot can morph at
// once; a result stays valid until 64 further morphs have been made. Nothing here allocates after construction
// or takes a lock; the log lines are the ones the morph chain is known by.

#include <atomic>
#include <cstdint>
#include <memory>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveSet.h"
#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"
#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace QV_CurveMorphChain {

// The indexes of the active entries of the position list, stably sorted by position; returns their count.
int getSortedActiveCurves(const QV_CurvePosition* positions, int count, int* out);

// One curve pair's work area with every logic that can serve it.
struct MorphRecord {
    UnoSpline::UNO_MorphLogic::morphData data;
    UnoSpline::Crossfade_Morph crossfade;
    UnoSpline::PointByPoint_Morph pointByPoint;
    UnoSpline::ClosestX_Morph closestX;
    UnoSpline::ClosestXY_Morph closestXY;
    UnoSpline::PeaksAndValleys_Morph peaksAndValleys;
    UnoSpline::UNO_MorphLogic* selected = nullptr;
    int pairedTarget = -1;  // the curve this record was last paired with; -1 never

    // The logic of a morph type, null for an unknown type.
    UnoSpline::UNO_MorphLogic* logicFor(int32_t morphType);
};

// Re-pairs the chain; shared by every chain length.
void updateMorphs(const QV_UnorderedSpline_CurveSet& curveSet, int maxCurves, UnoSpline::Array* working,
                  MorphRecord* records, int* chainIndexes, float* chainPositions, int& currentNumCurves);

const UnoSpline::Array* getMorphedCurve(float x, const UnoSpline::Array* working, MorphRecord* records,
                                        const int* chainIndexes, const float* chainPositions, int currentNumCurves,
                                        UnoSpline::Array* ring, std::atomic<uint32_t>& ringCounter);

}  // namespace QV_CurveMorphChain

template <int N>
class QV_UnorderedSpline_CurveMorph {
public:
    static constexpr int MAX_NUM_CURVES_MORPHED = N;
    static constexpr int kRingSize = 64;

    QV_UnorderedSpline_CurveMorph()
        : working_(new UnoSpline::Array[N]),
          ring_(new UnoSpline::Array[kRingSize]),
          records_(new QV_CurveMorphChain::MorphRecord[N]) {}
    virtual ~QV_UnorderedSpline_CurveMorph() = default;
    QV_UnorderedSpline_CurveMorph(const QV_UnorderedSpline_CurveMorph&) = delete;
    QV_UnorderedSpline_CurveMorph& operator=(const QV_UnorderedSpline_CurveMorph&) = delete;

    // The active curves of a position list, stably sorted by position; returns their count (at most count).
    static int getSortedActiveCurves(const QV_CurvePosition* positions, int count, int* out) {
        return QV_CurveMorphChain::getSortedActiveCurves(positions, count, out);
    }

    // Takes the set's active curves and positions; copies only the curves that changed.
    virtual void updateMorphs(const QV_UnorderedSpline_CurveSet& curveSet) {
        QV_CurveMorphChain::updateMorphs(curveSet, N, working_.get(), records_.get(), chainIndexes_,
                                         chainPositions_, currentNumCurves);
    }

    // The curve at position x; valid until 64 further morphs have been made.
    virtual const UnoSpline::Array* getMorphedCurve(float x) {
        return QV_CurveMorphChain::getMorphedCurve(x, working_.get(), records_.get(), chainIndexes_,
                                                   chainPositions_, currentNumCurves, ring_.get(), ringCounter_);
    }

    // The envelope's names for the two operations: refresh once per host block, then a curve per voice call.
    void update(const QV_UnorderedSpline_CurveSet& curveSet) { updateMorphs(curveSet); }
    const UnoSpline::Array* getCurveAt(int32_t /*voice*/, float position) { return getMorphedCurve(position); }

    const UnoSpline::Array& workingCurve(int index) const { return working_[index]; }
    int chainIndex(int entry) const { return chainIndexes_[entry]; }
    float chainPosition(int entry) const { return chainPositions_[entry]; }
    const UnoSpline::UNO_MorphLogic* selectedLogic(int curveIndex) const { return records_[curveIndex].selected; }
    uint32_t ringCounter() const { return ringCounter_.load(std::memory_order_relaxed); }

    int32_t currentNumCurves = 0;

private:
    std::unique_ptr<UnoSpline::Array[]> working_;
    std::unique_ptr<UnoSpline::Array[]> ring_;
    std::atomic<uint32_t> ringCounter_{0};
    int chainIndexes_[N] = {};
    float chainPositions_[N] = {};
    std::unique_ptr<QV_CurveMorphChain::MorphRecord[]> records_;
};
