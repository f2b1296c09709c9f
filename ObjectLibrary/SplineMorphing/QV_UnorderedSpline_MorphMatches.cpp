// Pairings by point index and by distance, and the kinds that tell each pair's place among its point's pairs.
#include <algorithm>
#include <cmath>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"
#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {
namespace {

struct IndexStats {
    int low = 0;
    int high = 0;
    int count = 0;
    void add(int index) {
        // The first index sets both bounds, because the initial 0 would otherwise always win as
        // the minimum.
        low = count == 0 ? index : std::min(low, index);
        high = count == 0 ? index : std::max(high, index);
        ++count;
    }
};

bool isPointIndex(int i) { return i >= 0 && i < kMaxPoints; }

constexpr float kFirstBestDistance = 1000.0f;
constexpr float kXWeight = 3.14f;

}  // namespace

// Works in two passes, because a pair's kind depends on all pairs of its point: the first collects
// counts and bounds, the second assigns. Kind 0 is a point with a single pair; 1, 2 and 3 are the
// first, middle and last pair of a shared one. Pairs with an index outside the point arrays are
// skipped and keep the kinds they have.
void createMatches(InterConnect* list, int count) {
    IndexStats bySource[kMaxPoints];
    IndexStats byTarget[kMaxPoints];
    int seen[kMaxPoints] = {};
    for (int i = 0; i < count; ++i) {
        const InterConnect& c = list[i];
        if (!isPointIndex(c.sourceIndex) || !isPointIndex(c.targetIndex)) continue;
        bySource[c.sourceIndex].add(c.targetIndex);
        byTarget[c.targetIndex].add(c.sourceIndex);
    }
    for (int i = 0; i < count; ++i) {
        InterConnect& c = list[i];
        if (!isPointIndex(c.sourceIndex) || !isPointIndex(c.targetIndex)) continue;
        const IndexStats& s = bySource[c.sourceIndex];
        // Source kinds follow from the target index, not from list order: source 2 paired with
        // targets 2, 3 and 4 gets 1, 2 and 3.
        if (s.count == 1) c.sourceKind = 0;
        else if (c.targetIndex == s.low) c.sourceKind = 1;
        else if (c.targetIndex == s.high) c.sourceKind = 3;
        else c.sourceKind = 2;

        const IndexStats& t = byTarget[c.targetIndex];
        // Target kinds go by order of appearance, so the list must name a target's sources in
        // rising order. The messages report a list that breaks this; the kind is assigned all the
        // same.
        const int occurrence = seen[c.targetIndex]++;
        if (t.count == 1) {
            c.targetKind = 0;
            if (c.sourceIndex != t.low || c.sourceIndex != t.high) QV_STD::printMessage("createMatches error 1");
        } else if (occurrence == 0) {
            c.targetKind = 1;
            if (c.sourceIndex != t.low) QV_STD::printMessage("createMatches error 2");
        } else if (occurrence == t.count - 1) {
            c.targetKind = 3;
            if (c.sourceIndex != t.high) QV_STD::printMessage("createMatches error 3");
        } else {
            c.targetKind = 2;
            if (c.sourceIndex == t.low && c.sourceIndex == t.high) QV_STD::printMessage("createMatches error 4");
        }
    }
}

void PointByPoint_Morph::createInterconnections() {
    if (!data_) return;
    const int c = data_->sourceCopy.validCount();
    const int d = data_->targetCopy.validCount();
    const int longer = std::max(c, d);
    // Surplus points of the longer curve all pair with the shorter one's last point: 3 source and
    // 5 target points give (0,0), (1,1), (2,2), (2,3), (2,4). The outer max keeps the index at 0
    // when one curve is empty.
    const int shorterLast = std::max(std::min(c, d) - 1, 0);
    data_->clearInterConnects();
    for (int i = 0; i < longer; ++i) {
        if (c >= d) data_->addInterConnect(i, std::min(i, shorterLast));
        else data_->addInterConnect(std::min(i, shorterLast), i);
    }
    createMatches(data_->interConnects, data_->numInterConnects);
}

namespace {

// Distance from p to q once p's x is scaled onto q's curve; with y, x weighs 3.14 times as much.
float distance(vecT<float> p, vecT<float> q, float scale, bool withY) {
    const float dx = q.x - p.x * scale;
    if (!withY) return std::fabs(dx);
    const float dy = q.y - p.y;
    const float wx = kXWeight * q.x - kXWeight * p.x * scale;
    return std::sqrt(dy * dy + wx * wx);
}

// The point of `in` nearest to p; point 0 when none lies nearer than the first best distance.
int closest(const Array& in, vecT<float> p, float scale, bool withY) {
    float best = kFirstBestDistance;
    int found = 0;
    for (int j = 0; j < in.validCount(); ++j) {
        const float dist = distance(p, in.Points[j].XY, scale, withY);
        // The strict comparison gives ties to the lower index. A NaN or infinite distance never
        // passes it, so such a search falls back to point 0.
        if (dist < best) {
            best = dist;
            found = j;
        }
    }
    return found;
}

// Expects prepare() to have filled preparedSource. The end points are paired with each other;
// every interior source point then looks for its nearest target, and interior targets nobody chose
// look for their nearest source.
void pairClosest(UNO_MorphLogic::morphData& data, bool withY) {
    const Array& s = data.preparedSource;
    Array& t = data.targetCopy;
    const int c = s.validCount();
    const int d = t.validCount();
    const float wS = xExtent(s);
    const float wT = xExtent(t);
    // The selected flag on the target copy serves as the "already paired" mark, so old marks must
    // go first. Point 0 is cleared even for an empty target, since closest returns 0 there.
    for (int j = 0; j < std::max(d, 1); ++j) {
        t.Points[j].setFlag(PointFlag::selected, false);
        t.Points[j].setFlag(PointFlag::selectedSegment, false);
    }
    data.clearInterConnects();
    data.addInterConnect(0, 0);
    // Interior pairs can number c + d - 4; they stop one short of a full table so that the end pair always fits.
    bool dropped = false;
    auto append = [&](int i, int j) {
        // Records the drop and returns false in one expression, which ends the calling loop.
        if (data.numInterConnects >= kMaxInterConnects - 1) return !(dropped = true);
        data.addInterConnect(i, j);
        return true;
    };
    for (int i = 1; i <= c - 2; ++i) {
        // The scale puts both curves on one width: with source width 2 and target width 1, a
        // source point at x 1 is compared at 0.5. The second pass uses the inverse ratio.
        const int j = closest(t, s.Points[i].XY, wT / wS, withY);
        if (!append(i, j)) break;
        t.Points[j].setFlag(PointFlag::selected, true);
    }
    for (int j = 1; j <= d - 2 && !dropped; ++j) {
        if (t.Points[j].has(PointFlag::selected)) continue;
        if (!append(closest(s, t.Points[j].XY, wS / wT, withY), j)) break;
        if (withY) {
            t.Points[j].setFlag(PointFlag::selected, false);
            t.Points[j].setFlag(PointFlag::selectedSegment, false);
        }
    }
    if (dropped) QV_STD::printMessage("ALERT! interconnection table full: %d pairs", kMaxInterConnects);
    // Takes the slot append left free. It has to come last, because createMatches expects the
    // highest source of a shared target at the end.
    data.addInterConnect(std::max(c - 1, 0), std::max(d - 1, 0));
    createMatches(data.interConnects, data.numInterConnects);
}

}  // namespace

// prepare() must run first, as distances are measured on the prepared source.
// UNO_MorphLogic::morph blends the unprepared sourceCopy, so morph vectors affect here which
// points pair up, not where they start.
void ClosestX_Morph::createInterconnections() {
    if (!data_) return;
    prepare();
    pairClosest(*data_, false);
}

void ClosestXY_Morph::createInterconnections() {
    if (!data_) return;
    prepare();
    pairClosest(*data_, true);
}

}  // namespace UnoSpline
