/*
 * Fills, packs and edits one envelope record in place. Edits first read the count and loop markers
 * through their clamped forms, then shift the points, correct the markers and store the new count
 * last, because the clamping depends on the old count.
 */
#include "QV_View/Controls/Envelopes/QV_MultiStageEnvelopeRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void QV_MultiStageEnvelope::setInitialValues() {
    std::memset(this, 0, sizeof *this);
    numSegments = 16;
    loopStart = 4;
    loopEnd = 12;
    for (int i = 0; i < kMaxSegments; ++i) {
        points[i].time = float(i);
        points[i].bend = -0.3f;
    }
}

int QV_MultiStageEnvelope::editMode() const { return std::min(int(modeAndSnaps & 7u), 2); }

// Rewrites the whole word and drops the fraction of each snap. Mode 1 with snaps 4 and 12 gives 1
// + 1024 + 786432 = 787457. Snaps must lie within 0 to 127 to read back unchanged.
void QV_MultiStageEnvelope::setModeAndSnaps(int mode, float unitSnapSteps, float valueSnapSteps) {
    modeAndSnaps = uint32_t(mode) + uint32_t(int(unitSnapSteps)) * 256u + uint32_t(int(valueSnapSteps)) * 65536u;
}

// Value 2.3 with 4 steps becomes trunc(9.7) / 4 = 2.25. Steps must be above 0.
float QV_MultiStageEnvelope::snapTo(float value, float steps, float limit) {
    return std::clamp(std::trunc(value * steps + 0.5f) / steps, 0.0f, limit);
}

int QV_MultiStageEnvelope::segmentCount() const { return std::clamp(int(numSegments), 0, kMaxSegments); }

int QV_MultiStageEnvelope::clampedLoopStart() const { return std::clamp(int(loopStart), 0, segmentCount()); }

int QV_MultiStageEnvelope::clampedLoopEnd() const { return std::clamp(int(loopEnd), 0, segmentCount()); }

int QV_MultiStageEnvelope::insertPoint(float time, float level) {
    const int n = segmentCount();
    if (n >= kMaxSegments) return -1;
    time = std::clamp(time, 0.0f, kMaxTime);
    level = std::clamp(level, 0.0f, 1.0f);
    int d = n + 1;
    // A point at an equal time stays in front of the new one; if no later point exists, the new
    // one is appended.
    for (int i = 0; i < n; ++i)
        if (points[i + 1].time > time) {
            d = i + 1;
            break;
        }
    if (n <= 0) d = 1;
    // Runs from the back so that no point is overwritten before it is moved.
    for (int j = n; j >= d; --j) points[j + 1] = points[j];
    points[d].time = time;
    points[d].level = level;
    // The new point inherits the shape of the segment it splits, so both halves keep it.
    points[d].sCurve = points[d - 1].sCurve;
    points[d].bend = points[d - 1].bend;
    const int ls = clampedLoopStart(), le = clampedLoopEnd();
    loopStart = ls >= d ? ls + 1 : ls;
    loopEnd = le >= d ? le + 1 : le;
    numSegments = n + 1;
    return d;
}

bool QV_MultiStageEnvelope::removePoint(int k) {
    const int n = segmentCount();
    if (k <= 0 || k > n || n < 2) return false;
    const QV_MultiStagePoint removed = points[k];
    for (int j = k; j < n; ++j) points[j] = points[j + 1];
    points[n] = removed;
    int ls = clampedLoopStart(), le = clampedLoopEnd();
    // Removing the loop start leaves the marker on the point that follows, while removing the loop
    // end moves it to the point before. If both sat on k, the start would pass the end, so it is
    // pulled back.
    if (ls > k) --ls;
    if (le >= k) --le;
    if (ls > le) ls = le;
    loopStart = ls;
    loopEnd = le;
    numSegments = n - 1;
    return true;
}
