/*
 * Builds a segment's outline in two stages. A shape function first writes one or two pieces that
 * span x from 0 to 1, and the ratchet then squeezes these and appends shifted copies or a flat gap
 * until the width is filled again. Both stages work in the caller's array and pass the piece count
 * along. The longest result is a triangle repeated four times, 8 pieces.
 */
#include "QV_View/Controls/Envelopes/QV_SegmentCurve.h"

#include <algorithm>
#include <cmath>

#include "QV_View/Controls/Envelopes/QV_SegmentEnvelopeRecord.h"

namespace QV_SegmentCurve {
namespace {

SplineSegment piece(vecT<float> a, vecT<float> c1, vecT<float> c2, vecT<float> b) { return {a, c1, c2, b}; }

SplineSegment flatPiece(float from, float to, float level) {
    return piece({from, level}, {from + (to - from) / 3.0f, level}, {from + (to - from) * 2.0f / 3.0f, level},
                 {to, level});
}

// At 0 the control points coincide with the ends, so both flanks are straight. Positive values
// flatten foot and peak into an S; negative values pull the flanks down into a spike, with both
// inner points at (0.5, lo) for -1.
int triangle(float lo, float hi, float cv, SplineSegment* out) {
    if (cv > 0.0f) {
        const float g = cv / 2.0f;
        out[0] = piece({0, lo}, {g, lo}, {0.5f - g, hi}, {0.5f, hi});
        out[1] = piece({0.5f, hi}, {0.5f + g, hi}, {1.0f - g, lo}, {1, lo});
    } else {
        const float a = std::fabs(cv);
        const float p = hi + (lo - hi) * a;
        out[0] = piece({0, lo}, {a / 2.0f, lo}, {0.5f, p}, {0.5f, hi});
        out[1] = piece({0.5f, hi}, {0.5f, p}, {1.0f - a / 2.0f, lo}, {1, lo});
    }
    return 2;
}

// The curve amount sets the width of the high part: 0.5 gives 0.75. At -1 or 1 one part has no
// width and is left out. The vertical edge is not a piece, only a jump between the end of one and
// the start of the next.
int square(float lo, float hi, float cv, SplineSegment* out) {
    const float g = cv / 2.0f + 0.5f;
    int n = 0;
    if (g > 0.0f) out[n++] = piece({0, hi}, {g / 2.0f, hi}, {g / 2.0f, hi}, {g, hi});
    if (1.0f - g > 0.0f) out[n++] = piece({g, lo}, {(1.0f + g) / 2.0f, lo}, {(1.0f + g) / 2.0f, lo}, {1, lo});
    return n;
}

// At 0 both control points lie on the falling line. Positive values draw them towards (1, hi),
// negative ones towards (0, lo). With levels 0 to 1 and curve 0.5 they are (0.625, 0.875) and
// (0.875, 0.625).
int saw(float lo, float hi, float cv, SplineSegment* out) {
    const float d = hi - lo;
    const float m = lo + 0.75f * d;
    const float q = lo + 0.25f * d;
    const float a = std::fabs(cv);
    const float s = cv > 0.0f ? 1.0f : 0.0f;
    const float l = cv > 0.0f ? hi : lo;
    out[0] =
        piece({0, hi}, {(s - 0.25f) * a + 0.25f, (l - m) * a + m}, {(s - 0.75f) * a + 0.75f, (l - q) * a + q}, {1, lo});
    return 1;
}

// How the unit width is shared out. Copies are counted from 1, and the gap follows copy gapAfter.
struct RatchetPlan {
    int copies = 1;
    float gapShare = 0.0f;
    int gapAfter = 0;     // 0: no gap
    int reducedCopy = 0;  // 0: none
    float amplitude = 1.0f;
};

RatchetPlan planFor(float r) {
    if (r > 1.0f && r <= 1.5f) return {1, r - 1.0f, 1, 0, 1.0f};
    if (r > 1.5f && r <= 2.0f) return {2, 0.0f, 0, 2, (r - 1.5f) * 2.0f};
    if (r > 2.0f && r <= 2.5f) return {2, (r - 2.0f) * 2.0f / 3.0f, 1, 0, 1.0f};
    if (r > 2.5f && r <= 3.0f) return {3, 0.0f, 0, 2, (r - 2.5f) * 2.0f};
    if (r > 3.0f && r <= 3.5f) return {3, (r - 3.0f) / 2.0f, 3, 0, 1.0f};
    if (r > 3.5f && r <= 4.0f) return {4, 0.0f, 0, 4, (r - 3.5f) * 2.0f};
    return {int(std::floor(r + 0.5f)), 0.0f, 0, 0, 1.0f};
}

}  // namespace

int buildSegmentCurve(const QV_SegmentEnvelopeRecord& record, int segment, SplineSegment* pieces) {
    if (segment < 0 || segment >= QV_SegmentEnvelopeRecord::kCells) return 0;
    const float lo = record.minLevel[segment];
    const float hi = record.maxLevel[segment];
    const float cv = record.curve[segment];
    int n = 0;
    switch (record.shape[segment]) {
        case 1:
            n = square(lo, hi, cv, pieces);
            break;
        case 2:
            n = triangle(lo, hi, cv, pieces);
            break;
        default:
            n = saw(lo, hi, cv, pieces);
            break;
    }
    if (record.ratchet[segment] > 1.0f) n = applyRatchet(pieces, n, record.ratchet[segment], lo);
    return n;
}

int applyRatchet(SplineSegment* pieces, int count, float ratchet, float baseLevel) {
    // The engine may hand any float: drawing keeps to the range the editor itself writes.
    const float r = std::isnan(ratchet) ? 1.0f : std::clamp(ratchet, 1.0f, 4.0f);
    const RatchetPlan plan = planFor(r);
    // At ratchet 2.25 the gap takes 1/6, so each of the two copies is 5/12 wide.
    const float scale = (1.0f - plan.gapShare) / float(plan.copies);
    for (int i = 0; i < count; ++i) {
        pieces[i].start.x *= scale;
        pieces[i].c1.x *= scale;
        pieces[i].c2.x *= scale;
        pieces[i].end.x *= scale;
    }
    // Count grows below, so the length of the original shape is kept apart.
    const int shapeCount = count;
    const int parts = plan.gapAfter > 0 ? plan.copies + 1 : plan.copies;
    for (int k = 1; k < parts && count > 0; ++k) {
        const float b = pieces[count - 1].end.x;
        if (k == plan.gapAfter) {
            if (count >= kMaxPieces) break;
            pieces[count++] = flatPiece(b, b + plan.gapShare, baseLevel);
            continue;
        }
        // No plan has both a gap and a reduced copy, so k + 1 is the copy's number here.
        const bool reduced = k + 1 == plan.reducedCopy;
        for (int i = 0; i < shapeCount && count < kMaxPieces; ++i) {
            SplineSegment copy = pieces[i];
            for (vecT<float>* p : {&copy.start, &copy.c1, &copy.c2, &copy.end}) {
                p->x += b;
                if (reduced) p->y = baseLevel + (p->y - baseLevel) * plan.amplitude;
            }
            pieces[count++] = copy;
        }
    }
    return count;
}

}  // namespace QV_SegmentCurve
