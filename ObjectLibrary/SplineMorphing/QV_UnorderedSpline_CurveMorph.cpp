#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveMorph.h"

#include <algorithm>

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_CurveMorphChain {

namespace {
constexpr int kMaxChain = 256;
}  // namespace

int getSortedActiveCurves(const QV_CurvePosition* positions, int count, int* out) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (!(positions[i].flags & QV_CurvePosition::kActive)) continue;
        // Insertion keeps equal positions in index order, which is what makes the sort stable.
        int at = n;
        while (at > 0 && positions[out[at - 1]].position > positions[i].position) {
            out[at] = out[at - 1];
            --at;
        }
        out[at] = i;
        ++n;
    }
    return n;
}

UnoSpline::UNO_MorphLogic* MorphRecord::logicFor(int32_t morphType) {
    switch (morphType) {
        case 0: return &crossfade;
        case 1: return &pointByPoint;
        case 2: return &closestX;
        case 3: return &closestXY;
        case 4: return &peaksAndValleys;
        default: return nullptr;
    }
}

void updateMorphs(const QV_UnorderedSpline_CurveSet& curveSet, int maxCurves, UnoSpline::Array* working,
                  MorphRecord* records, int* chainIndexes, float* chainPositions, int& currentNumCurves) {
    const QV_CurvePosition* positions = curveSet.positions();
    const int count =
        getSortedActiveCurves(positions, std::min({curveSet.numCurves(), maxCurves, kMaxChain}), chainIndexes);
    currentNumCurves = count;
    if (count < 2) QV_STD::printMessage("currentNumCurves < 2");
    if (count == 0) return;

    // Only pairs that gained a partner or lost a curve's shape are paired anew; dragging one curve in the editor
    // then re-pairs at most the two pairs it belongs to.
    bool copied[kMaxChain] = {};
    for (int i = 0; i < count; ++i) {
        const int index = chainIndexes[i];
        chainPositions[i] = positions[index].position;
        const UnoSpline::Array& current = curveSet.curve(index);
        if (UnoSpline::differs(current, working[index])) {
            working[index] = current;
            copied[index] = true;
        }
    }

    for (int i = 0; i + 1 < count; ++i) {
        const int sourceIndex = chainIndexes[i];
        const int targetIndex = chainIndexes[i + 1];
        QV_ASSERT(sourceIndex >= 0, "sourceIndex >= 0");
        QV_ASSERT(targetIndex >= 0, "targetIndex >= 0");
        QV_ASSERT(sourceIndex < maxCurves, "sourceIndex < MAX_NUM_CURVES_MORPHED");
        QV_ASSERT(targetIndex < maxCurves, "targetIndex < MAX_NUM_CURVES_MORPHED");

        MorphRecord& record = records[sourceIndex];
        // An unknown type is reported at every update, also while the pair itself needs no new matches.
        const int32_t morphType = working[sourceIndex].MorphType;
        UnoSpline::UNO_MorphLogic* logic = record.logicFor(morphType);
        if (!logic) QV_STD::printMessage("unknown MorphLogic %d", morphType);
        if (record.pairedTarget == targetIndex && record.selected && !copied[sourceIndex] && !copied[targetIndex])
            continue;
        record.pairedTarget = targetIndex;
        record.data.setCurves(working[sourceIndex], working[targetIndex]);
        if (logic) record.selected = logic;
        if (!record.selected) continue;
        record.selected->set(&record.data);
        record.selected->createInterconnections();
    }
}

const UnoSpline::Array* getMorphedCurve(float x, const UnoSpline::Array* working, MorphRecord* records,
                                        const int* chainIndexes, const float* chainPositions, int currentNumCurves,
                                        UnoSpline::Array* ring, std::atomic<uint32_t>& ringCounter) {
    // An empty chain has no ends to fall back on.
    if (currentNumCurves > 0) {
        if (x <= chainPositions[0]) return &working[chainIndexes[0]];
        const int last = currentNumCurves - 1;
        if (x >= chainPositions[last]) return &working[chainIndexes[last]];
        for (int i = 0; i < last; ++i) {
            if (!(chainPositions[i + 1] > x)) continue;
            MorphRecord& record = records[chainIndexes[i]];
            // A pair whose type was never known has no logic to blend with.
            if (!record.selected) break;
            UnoSpline::Array& out = ring[ringCounter.fetch_add(1, std::memory_order_relaxed) & 63];
            const float t = (x - chainPositions[i]) / (chainPositions[i + 1] - chainPositions[i]);
            record.selected->morphEased(out, t);
            float start = 0.0f, end = 0.0f;
            record.selected->getLoopRegion(t, start, end);
            out.loopStart = start;
            out.loopEnd = end;
            return &out;
        }
    }
    QV_STD::printMessage("Why am I here?");
    return &working[0];
}

}  // namespace QV_CurveMorphChain
