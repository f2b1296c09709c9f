#pragma once
// The segment envelope as the engine keeps it in the patch: 32 cells in 8 groups of four, where an active cell
// starts a segment that runs up to the next active cell of its group. Every per-segment value lives at the
// segment's first cell. The record travels whole (904 bytes, machine byte order) through one complex parameter.
#include <cstddef>
#include <cstdint>

struct QV_SegmentEnvelopeRecord {
    static constexpr int kCells = 32;
    static constexpr int kCellsPerGroup = 4;

    uint8_t header[8];      // the engine's; passed through
    int32_t shape[kCells];  // 0 saw, 1 square, 2 triangle; anything else draws as a saw
    int32_t active[kCells];
    float curve[kCells];  // -1 to 1
    float minLevel[kCells];
    float maxLevel[kCells];
    float ratchet[kCells];  // 1 to 4
    float spare[kCells];    // the engine's; passed through

    // The values of a new editor: a falling saw in every group, bent from -1 (cell 0) to 0.9375 (cell 31).
    void setInitialValues();

    bool segmentActive(int cell) const { return cell >= 0 && cell < kCells && active[cell] > 0; }
    // Cells covered by the segment that starts at the cell; it never reaches into the next group.
    int segmentSpan(int cell) const;
    // The segment a cell belongs to: the last active cell at or before it, else 0.
    int segmentOfCell(int cell) const;
};

static_assert(sizeof(QV_SegmentEnvelopeRecord) == 904);
static_assert(offsetof(QV_SegmentEnvelopeRecord, shape) == 8);
static_assert(offsetof(QV_SegmentEnvelopeRecord, active) == 136);
static_assert(offsetof(QV_SegmentEnvelopeRecord, curve) == 264);
static_assert(offsetof(QV_SegmentEnvelopeRecord, minLevel) == 392);
static_assert(offsetof(QV_SegmentEnvelopeRecord, maxLevel) == 520);
static_assert(offsetof(QV_SegmentEnvelopeRecord, ratchet) == 648);
static_assert(offsetof(QV_SegmentEnvelopeRecord, spare) == 776);
