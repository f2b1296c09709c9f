// The segment envelope's record (layout, spans) and the curves its segments draw (shapes, bends, ratchets).
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "QV_View/Controls/Envelopes/QV_SegmentCurve.h"
#include "QV_View/Controls/Envelopes/QV_SegmentEnvelopeRecord.h"

// In a namespace of its own, so that its helpers meet no names of other files of a unity batch.
namespace SegmentCurveTests {
namespace {

QV_SegmentEnvelopeRecord oneSegment(int shape, float curve, float lo = 0.0f, float hi = 1.0f, float ratchet = 1.0f) {
    QV_SegmentEnvelopeRecord r{};
    r.setInitialValues();
    r.shape[0] = shape;
    r.curve[0] = curve;
    r.minLevel[0] = lo;
    r.maxLevel[0] = hi;
    r.ratchet[0] = ratchet;
    return r;
}

vecT<float> at(const SplineSegment& s, float t) {
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * s.start.x + b * s.c1.x + c * s.c2.x + d * s.end.x,
            a * s.start.y + b * s.c1.y + c * s.c2.y + d * s.end.y};
}

// Whether the piece is the straight line from its start to its end (control points on it).
bool straight(const SplineSegment& s) {
    auto onLine = [&](vecT<float> p) {
        const float cross = (s.end.x - s.start.x) * (p.y - s.start.y) - (s.end.y - s.start.y) * (p.x - s.start.x);
        return std::fabs(cross) < 1e-5f;
    };
    return onLine(s.c1) && onLine(s.c2);
}

}  // namespace

TEST(SegmentRecord, LayoutInitialValuesSpansAndSegmentOfCell) {
    EXPECT_EQ(sizeof(QV_SegmentEnvelopeRecord), 904u);
    EXPECT_EQ(offsetof(QV_SegmentEnvelopeRecord, shape), 8u);
    EXPECT_EQ(offsetof(QV_SegmentEnvelopeRecord, active), 136u);
    EXPECT_EQ(offsetof(QV_SegmentEnvelopeRecord, curve), 264u);
    EXPECT_EQ(offsetof(QV_SegmentEnvelopeRecord, minLevel), 392u);
    EXPECT_EQ(offsetof(QV_SegmentEnvelopeRecord, maxLevel), 520u);
    EXPECT_EQ(offsetof(QV_SegmentEnvelopeRecord, ratchet), 648u);
    EXPECT_EQ(offsetof(QV_SegmentEnvelopeRecord, spare), 776u);

    QV_SegmentEnvelopeRecord r{};
    r.setInitialValues();
    for (int g = 0; g < 8; ++g) {
        const int cell = 4 * g;
        EXPECT_EQ(r.segmentSpan(cell), 4) << g;
        EXPECT_EQ(r.shape[cell], 0);
        EXPECT_FLOAT_EQ(r.curve[cell], -1.0f + 0.25f * float(g));
        EXPECT_EQ(r.maxLevel[cell], 1.0f);
        EXPECT_EQ(r.minLevel[cell], 0.0f);
        EXPECT_EQ(r.segmentOfCell(cell + 3), cell);
    }

    // Active cells 0, 1 and 3 of group 0; group 1 has a segment at its third cell only.
    r.active[1] = r.active[3] = 1;
    r.active[4] = 0;
    r.active[6] = 1;
    const struct {
        int cell, span, segment;
    } cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 2, 1}, {3, 1, 3}, {4, 4, 3}, {5, 3, 3}, {6, 2, 6}, {7, 1, 6}};
    for (const auto& c : cases) {
        if (r.segmentActive(c.cell)) {
            EXPECT_EQ(r.segmentSpan(c.cell), c.span) << c.cell;
        }
        EXPECT_EQ(r.segmentOfCell(c.cell), c.segment) << c.cell;
    }
    // Without an active cell at or before it, a cell belongs to segment 0.
    QV_SegmentEnvelopeRecord empty{};
    EXPECT_EQ(empty.segmentOfCell(17), 0);
}

TEST(SegmentCurve, SawBendsFromFallingAtOnceToHoldingLate) {
    SplineSegment p[QV_SegmentCurve::kMaxPieces];
    const struct {
        float curve;
        int side;  // -1 below the straight line, 0 on it, 1 above
    } cases[] = {{0.0f, 0}, {-1.0f, -1}, {0.75f, 1}, {-0.5f, -1}};
    for (const auto& c : cases) {
        ASSERT_EQ(QV_SegmentCurve::buildSegmentCurve(oneSegment(0, c.curve), 0, p), 1);
        EXPECT_EQ(p[0].start, (vecT<float>{0, 1}));
        EXPECT_EQ(p[0].end, (vecT<float>{1, 0}));
        const vecT<float> mid = at(p[0], 0.5f);
        const float offset = mid.x + mid.y - 1.0f;  // 0 on the line from (0, 1) to (1, 0)
        if (c.side == 0) {
            EXPECT_NEAR(offset, 0.0f, 1e-6f);
        } else {
            EXPECT_GT(offset * float(c.side), 0.2f) << c.curve;
        }
    }
    // Bent fully down the saw drops at the start and holds the minimum.
    QV_SegmentCurve::buildSegmentCurve(oneSegment(0, -1.0f), 0, p);
    EXPECT_EQ(p[0].c1, (vecT<float>{0, 0}));
    EXPECT_EQ(p[0].c2, (vecT<float>{0, 0}));
    // A shape number the editor does not know draws as a saw.
    EXPECT_EQ(QV_SegmentCurve::buildSegmentCurve(oneSegment(7, 0.0f), 0, p), 1);
}

TEST(SegmentCurve, SquareHoldsItsShareAndTriangleMeetsAtTheMaximum) {
    SplineSegment p[QV_SegmentCurve::kMaxPieces];
    const QV_SegmentEnvelopeRecord square = oneSegment(1, 0.0f, 0.2f, 0.9f);
    ASSERT_EQ(QV_SegmentCurve::buildSegmentCurve(square, 0, p), 2);
    EXPECT_EQ(p[0].start, (vecT<float>{0, 0.9f}));
    EXPECT_EQ(p[0].end, (vecT<float>{0.5f, 0.9f}));
    EXPECT_EQ(p[1].start, (vecT<float>{0.5f, 0.2f}));
    EXPECT_EQ(p[1].end, (vecT<float>{1, 0.2f}));
    EXPECT_EQ(QV_SegmentCurve::buildSegmentCurve(oneSegment(1, -1.0f), 0, p), 1);
    EXPECT_EQ(p[0].start.y, 0.0f);
    EXPECT_EQ(QV_SegmentCurve::buildSegmentCurve(oneSegment(1, 1.0f), 0, p), 1);
    EXPECT_EQ(p[0].start.y, 1.0f);

    ASSERT_EQ(QV_SegmentCurve::buildSegmentCurve(oneSegment(2, 0.0f), 0, p), 2);
    EXPECT_TRUE(straight(p[0]));
    EXPECT_TRUE(straight(p[1]));
    EXPECT_EQ(p[0].end, (vecT<float>{0.5f, 1.0f}));
    EXPECT_EQ(p[1].start, (vecT<float>{0.5f, 1.0f}));
    EXPECT_EQ(p[1].end, (vecT<float>{1.0f, 0.0f}));
    for (float curve : {0.6f, -0.6f}) {
        QV_SegmentCurve::buildSegmentCurve(oneSegment(2, curve), 0, p);
        EXPECT_FALSE(straight(p[0])) << curve;
        EXPECT_EQ(p[0].end, (vecT<float>{0.5f, 1.0f})) << curve;
    }
}

TEST(SegmentCurve, RatchetTableCopiesGapsAndReducedCopies) {
    struct Case {
        float ratchet;
        std::vector<float> ends;  // end x of every piece of a saw
        int flatPiece;            // index of the flat piece at the base level, -1 none
    };
    const float third = 1.0f / 3.0f;
    const Case cases[] = {
        {1.5f, {0.5f, 1.0f}, 1},
        {2.0f, {0.5f, 1.0f}, -1},
        {2.5f, {third, 2 * third, 1.0f}, 1},
        {3.0f, {third, 2 * third, 1.0f}, -1},
        {3.5f, {0.25f, 0.5f, 0.75f, 1.0f}, 3},
        {4.0f, {0.25f, 0.5f, 0.75f, 1.0f}, -1},
        {100.0f, {0.25f, 0.5f, 0.75f, 1.0f}, -1},
        {std::numeric_limits<float>::quiet_NaN(), {1.0f}, -1},
    };
    for (const Case& c : cases) {
        SplineSegment p[QV_SegmentCurve::kMaxPieces];
        int n = QV_SegmentCurve::buildSegmentCurve(oneSegment(0, 0.0f, 0.1f, 0.9f), 0, p);
        n = QV_SegmentCurve::applyRatchet(p, n, c.ratchet, 0.1f);
        ASSERT_EQ(n, int(c.ends.size())) << c.ratchet;
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(p[i].end.x, c.ends[size_t(i)], 1e-5f) << c.ratchet << " piece " << i;
            const bool flat = p[i].start.y == 0.1f && p[i].end.y == 0.1f && p[i].c1.y == 0.1f;
            EXPECT_EQ(flat, i == c.flatPiece) << c.ratchet << " piece " << i;
        }
    }
    // Between whole copies the new copy grows from the base level.
    const struct {
        float ratchet;
        int reduced;
        float amplitude;
    } reduced[] = {{1.75f, 1, 0.5f}, {3.75f, 3, 0.5f}, {2.75f, 1, 0.5f}};
    for (const auto& c : reduced) {
        SplineSegment p[QV_SegmentCurve::kMaxPieces];
        const int n = QV_SegmentCurve::applyRatchet(p, QV_SegmentCurve::buildSegmentCurve(oneSegment(0, 0.0f), 0, p),
                                                    c.ratchet, 0.0f);
        for (int i = 0; i < n; ++i)
            EXPECT_FLOAT_EQ(p[i].start.y, i == c.reduced ? c.amplitude : 1.0f) << c.ratchet << " piece " << i;
    }
    // A triangle ratcheted four times fills its fixed buffer with 8 pieces, never more than the buffer.
    SplineSegment p[QV_SegmentCurve::kMaxPieces];
    EXPECT_EQ(QV_SegmentCurve::buildSegmentCurve(oneSegment(2, 0.3f, 0, 1, 4.0f), 0, p), 8);
    SplineSegment many[QV_SegmentCurve::kMaxPieces];
    for (int i = 0; i < 20; ++i) many[i] = {{0, 0}, {0, 0}, {1, 1}, {1, 1}};
    EXPECT_EQ(QV_SegmentCurve::applyRatchet(many, 20, 4.0f, 0.0f), QV_SegmentCurve::kMaxPieces);
}

}  // namespace SegmentCurveTests
