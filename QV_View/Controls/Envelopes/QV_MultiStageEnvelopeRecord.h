#pragma once
// The multi-stage envelope as the engine keeps it in the patch: up to 32 segments between 33 breakpoints, a loop
// from one point to another, and the envelope's own edit mode and snaps. The record travels whole (560 bytes,
// machine byte order) through one complex parameter.
//
// Records from the engine or the copy buffer are taken as they come; the editor indexes the points only through
// segmentCount() and the clamped loop indices, so a record with a count outside 0 to 32 cannot make it read or
// write past the points. The record itself keeps its values until the user edits it.
#include <cstddef>
#include <cstdint>

struct QV_MultiStagePoint {
    float time;    // 0 to 128 units
    float level;   // 0 to 1
    float sCurve;  // shape of the segment that starts here, -1 to 1
    float bend;    // -1 to 1
};

struct QV_MultiStageEnvelope {
    static constexpr int kMaxSegments = 32;
    static constexpr int kPoints = kMaxSegments + 1;
    static constexpr float kMaxTime = 128.0f;

    int32_t reserved;  // the engine's; passed through
    int32_t numSegments;
    int32_t loopStart;
    int32_t loopEnd;
    uint32_t modeAndSnaps;  // bits 0-2 edit mode, 8-15 unit snap, 16-23 value snap
    uint8_t spare[12];      // the engine's; passed through
    QV_MultiStagePoint points[kPoints];

    // 16 segments over the times 0 to 16 at level 0, bent by -0.3, looping from point 4 to point 12.
    void setInitialValues();

    // The edit mode (0, 1 or 2; larger values read as 2) and the two snaps as 7-bit numbers.
    int editMode() const;
    int unitSnap() const { return int((modeAndSnaps >> 8) & 0x7Fu); }
    int valueSnap() const { return int((modeAndSnaps >> 16) & 0x7Fu); }
    void setModeAndSnaps(int mode, float unitSnapSteps, float valueSnapSteps);

    // The value on the nearest of `steps` steps per unit, within 0 to limit (snapping and quantising alike).
    static float snapTo(float value, float steps, float limit);

    // The segment count the editor works with: numSegments within 0 to 32.
    int segmentCount() const;
    // The loop indices within 0 to segmentCount().
    int clampedLoopStart() const;
    int clampedLoopEnd() const;

    // Inserts a point at the time (clamped to 0 to 128) and level (0 to 1); answers its index, -1 when the envelope
    // is full. Point 0 is never displaced, and the loop markers behind the new point move with it.
    int insertPoint(float time, float level);
    // Removes point k (1 to segmentCount()); its bytes end up just after the last point in use. False for point 0,
    // an index beyond the last point, or an envelope of fewer than two segments.
    bool removePoint(int k);
};

static_assert(sizeof(QV_MultiStagePoint) == 16);
static_assert(sizeof(QV_MultiStageEnvelope) == 560);
static_assert(offsetof(QV_MultiStageEnvelope, numSegments) == 4);
static_assert(offsetof(QV_MultiStageEnvelope, modeAndSnaps) == 16);
static_assert(offsetof(QV_MultiStageEnvelope, spare) == 20);
static_assert(offsetof(QV_MultiStageEnvelope, points) == 32);
