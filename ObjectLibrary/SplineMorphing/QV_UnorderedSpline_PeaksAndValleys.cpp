// Peaks meet peaks and valleys meet valleys: both curves' extrema are matched in order, and the points between
// two matched extrema are paired by walking both curves' indexes in step.
#include <algorithm>
#include <cmath>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {

using Extremum = PeaksAndValleys_Morph::Extremum;
using ExtremumList = PeaksAndValleys_Morph::ExtremumList;

namespace {

constexpr float kNoPeak = -10.0f;
constexpr float kNoValley = 10.0f;
constexpr float kRisingSentinel = 9.0f;
constexpr float kFallingSentinel = -9.0f;
constexpr float kFirstWeakest = 100.0f;

int roundIndex(float v) { return int(std::floor(v + 0.5f)); }

// Walks both indexes from the cursor to (a, b) in equal steps, one pair per step of the longer walk.
struct Cursor {
    float source = 0.0f;
    float target = 0.0f;

    void connectTo(UNO_MorphLogic::morphData& data, int a, int b) {
        const int a0 = roundIndex(source);
        const int b0 = roundIndex(target);
        const int n = std::max(a - a0, b - b0);
        for (int step = 0; step < n; ++step) {
            source += float(a - a0) / float(n);
            target += float(b - b0) / float(n);
            data.addInterConnect(roundIndex(source), roundIndex(target));
        }
        if (n != 0) {
            source = float(a);
            target = float(b);
        }
    }
};

}  // namespace

void ExtremumList::erase(int index, int n) {
    if (index < 0 || n <= 0 || index >= size) return;
    n = std::min(n, size - index);
    std::copy(items + index + n, items + size, items + index);
    size -= n;
}

int ExtremumList::peaks() const {
    int count = 0;
    for (int i = 0; i < size; ++i) count += items[i].isPeak ? 1 : 0;
    return count;
}

void PeaksAndValleys_Morph::findExtrema(const Array& curve, ExtremumList& list) {
    list.size = 0;
    const int n = curve.validCount();
    if (n == 0) return;
    const Point* p = curve.Points;
    // The curve is read as a cycle: before point 0 comes the last point's level.
    float previous = p[n - 1].XY.y;
    float peak = kNoPeak, valley = kNoValley;
    int peakIndex = 0, valleyIndex = 0;
    bool rising = false;
    for (int i = 0; i <= n; ++i) {
        // The sentinel continues the last movement, so the extremum still open at the end is not recorded.
        const float level = i < n ? p[i].XY.y : (rising ? kRisingSentinel : kFallingSentinel);
        if (previous > level) {
            if (peak > level) {
                list.push({peakIndex, i - 1, peak, true});
                peak = kNoPeak;
            }
            rising = false;
            if (level < valley) {
                valley = level;
                valleyIndex = i;
            }
        } else if (previous < level) {
            if (valley < level) {
                list.push({valleyIndex, i - 1, valley, false});
                valley = kNoValley;
            }
            rising = true;
            if (level > peak) {
                peak = level;
                peakIndex = i;
            }
        }
        previous = level;
    }
    if (list.size == 0) list.push({0, 0, p[0].XY.y, true});
    if (list.size == 1) list.push({n - 1, n - 1, p[n - 1].XY.y, false});
}

void PeaksAndValleys_Morph::removeWeakestExtremum(ExtremumList& list) {
    const int size = list.size;
    if (size == 0) return;
    Extremum* e = list.items;
    int peak = -1, valley = -1;
    float peakProminence = kFirstWeakest, valleyProminence = kFirstWeakest;
    for (int k = 0; k < size; ++k) {
        const float around = (e[(k + size - 1) % size].level + e[(k + 1) % size].level) / 2.0f;
        const float prominence = std::fabs(e[k].level - around);
        float& weakest = e[k].isPeak ? peakProminence : valleyProminence;
        if (prominence < weakest) {
            weakest = prominence;
            (e[k].isPeak ? peak : valley) = k;
        }
    }
    auto atEnd = [size](int k) { return k == 0 || k == size - 1; };
    int removed;
    if (peak < 0 || valley < 0) {
        // Nothing weaker than the first best on one side: take the other, or the last record.
        removed = peak >= 0 ? peak : (valley >= 0 ? valley : size - 1);
    } else {
        const bool peakInterior = !atEnd(peak);
        const bool valleyAtEnd = atEnd(valley);
        const bool removePeak =
            (peakInterior && valleyAtEnd) || (valleyProminence > peakProminence && (valleyAtEnd || peakInterior));
        removed = removePeak ? peak : valley;
    }
    if (atEnd(removed)) {
        list.erase(removed);
        return;
    }
    // An interior extremum merges its two neighbours into one: a removed peak leaves the lower valley, a removed
    // valley the higher peak.
    Extremum& before = e[removed - 1];
    const Extremum& after = e[removed + 1];
    before.last = after.last;
    before.level = e[removed].isPeak ? std::min(before.level, after.level) : std::max(before.level, after.level);
    list.erase(removed, 2);
}

// Runs on the audio thread: missing or empty curves are paired at their ends without a word.
void PeaksAndValleys_Morph::createInterconnections() {
    if (!data_) return;
    morphData& data = *data_;
    // Without set curves the copies are empty default records, which pair as empty curves.
    const Array& source = data.sourceCopy;
    const Array& target = data.targetCopy;
    const int c = source.validCount();
    const int d = target.validCount();

    // Fixed capacity, so the pairing can run on the audio thread.
    ExtremumList sourceExtrema, targetExtrema;
    findExtrema(source, sourceExtrema);
    findExtrema(target, targetExtrema);
    while (targetExtrema.peaks() < sourceExtrema.peaks()) removeWeakestExtremum(sourceExtrema);
    while (sourceExtrema.peaks() < targetExtrema.peaks()) removeWeakestExtremum(targetExtrema);

    if (sourceExtrema.size > 0 && targetExtrema.size > 0 &&
        sourceExtrema.items[0].isPeak != targetExtrema.items[0].isPeak)
        (sourceExtrema.items[0].isPeak ? targetExtrema : sourceExtrema).erase(0);

    auto pad = [](ExtremumList& list, const Array& curve, int length) {
        const int last = std::max(curve.validCount() - 1, 0);
        while (list.size < length) list.push({last, last, curve.Points[last].XY.y, false});
    };
    const int length = std::max(sourceExtrema.size, targetExtrema.size);
    pad(sourceExtrema, source, length);
    pad(targetExtrema, target, length);

    data.clearInterConnects();
    data.addInterConnect(0, 0);
    Cursor cursor;
    for (int k = 0; k < length; ++k) {
        const Extremum& s = sourceExtrema.items[k];
        const Extremum& t = targetExtrema.items[k];
        cursor.connectTo(data, s.first, t.first);
        if (s.last > s.first || t.last > t.first) cursor.connectTo(data, s.last, t.last);
    }
    cursor.connectTo(data, std::max(c - 1, 0), std::max(d - 1, 0));
    createMatches(data.interConnects, data.numInterConnects);
}

}  // namespace UnoSpline
