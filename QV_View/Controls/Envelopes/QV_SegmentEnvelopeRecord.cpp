/*
 * Sets the starting values and finds segment bounds by looking at the active flags of nearby
 * cells.
 */
#include "QV_View/Controls/Envelopes/QV_SegmentEnvelopeRecord.h"

#include <cstring>

void QV_SegmentEnvelopeRecord::setInitialValues() {
    for (int i = 0; i < kCells; ++i) {
        shape[i] = 0;
        active[i] = i % kCellsPerGroup == 0 ? 1 : 0;
        curve[i] = -1.0f + float(i) / 16.0f;
        minLevel[i] = 0.0f;
        maxLevel[i] = 1.0f;
        ratchet[i] = 1.0f;
    }
}

// The position tests come first and stop the search at the group's end. With cells 4 and 6 active
// in their group, both segments span 2.
int QV_SegmentEnvelopeRecord::segmentSpan(int cell) const {
    const int position = cell % kCellsPerGroup;
    if (position == 3 || segmentActive(cell + 1)) return 1;
    if (position == 2 || segmentActive(cell + 2)) return 2;
    if (position == 1 || segmentActive(cell + 3)) return 3;
    return 4;
}

int QV_SegmentEnvelopeRecord::segmentOfCell(int cell) const {
    for (int i = cell < kCells ? cell : kCells - 1; i >= 0; --i)
        if (active[i] > 0) return i;
    return 0;
}
