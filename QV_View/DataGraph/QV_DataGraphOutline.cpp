// Outline polygons of a line of given width around a polyline, or around the band between two interleaved
// traces, whose width may follow the local slope.
#include <algorithm>
#include <cmath>
#include <vector>

#include "QV_View/DataGraph/QV_View_DataGraph.h"

namespace {

using OutlinePoint = vecT<float>;

// A mitre longer than this is cut off on the outer side of the corner.
constexpr float kMaxMitre = 3.0f;

// Unit normal, the direction turned by a quarter turn: a segment running right gives (0, 1), which
// is downwards on screen. The negated test below also sends a NaN length to that flat normal.
OutlinePoint segmentNormal(OutlinePoint a, OutlinePoint b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Repeated points have no direction: offset them downwards like a flat line.
    if (!(length > 0.0f)) return {0.0f, 1.0f};
    return {-dy / length, dx / length};
}

// n1 is the normal of the segment arriving at the corner, n2 that of the one leaving it, and u the
// half width to apply there.
struct Corner {
    OutlinePoint n1, n2;
    float u = 0.0f;
};

// The offset at a corner by offset function; function 2 of a single line also turns the normals vertical.
Corner makeCorner(OutlinePoint d, OutlinePoint e, OutlinePoint f, float h, int function, float depth, bool twoTraces) {
    Corner c{segmentNormal(d, e), segmentNormal(e, f), h};
    const float crossed = std::fabs(c.n1.y + c.n2.x);
    switch (function) {
        // With a positive depth, flat stretches get widest: two segments running flat to the right
        // sum to s = 2, so depth 0.5 gives u = (4 * 0.5 + 1) * h = 3h, while two vertical ones
        // give s = 0 and plain h.
        case 1: {
            const float s = c.n1.y + c.n2.y;
            c.u = (s * s * depth + 1.0f) * h;
            break;
        }
        case 2:
            if (twoTraces) {
                c.u = (std::sqrt(crossed) * depth + 1.0f) * h;
            } else {
                // u stays h, so the line is offset straight up and down and keeps the same
                // vertical thickness on slopes.
                c.n1 = c.n2 = {0.0f, 1.0f};
            }
            break;
        case 3: c.u = (crossed * depth + 1.0f) * h; break;
        case 4: c.u = (crossed * crossed * depth + 1.0f) * h; break;
        default: break;
    }
    return c;
}

float pointDistance(OutlinePoint a, OutlinePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The joint's points for side s (+1 or -1) at e, after predecessor d.
void addJoint(std::vector<OutlinePoint>& side, const Corner& c, OutlinePoint d, OutlinePoint e, float s) {
    OutlinePoint m{c.n1.x + c.n2.x, c.n1.y + c.n2.y};
    const float length = std::sqrt(m.x * m.x + m.y * m.y);
    if (length > 0.0f) m = {m.x / length, m.y / length};
    else m = c.n1;
    // For unit normals this is the squared cosine of half the turning angle, so dividing u by its
    // root gives the mitre length. A right angle gives 0.5 and M = 1.414 u.
    const float cosine = (c.n1.x * c.n2.x + c.n1.y * c.n2.y + 1.0f) * 0.5f;
    // A line that turns back on itself has no mitre: the inner point stays at e.
    const float M = cosine > 1e-12f ? c.u / std::sqrt(cosine) : 0.0f;
    const bool reversed = !(cosine > 1e-12f);
    if (!reversed && M <= kMaxMitre) {
        side.push_back({e.x + s * M * m.x, e.y + s * M * m.y});
        return;
    }
    // Of these two probes, the one farther from d lies on the outer side of the corner. The limit
    // applies to M itself and not to M / u, so a u above 3 gets here even on a straight line,
    // where both branches lead to the same place.
    const OutlinePoint here{e.x + s * m.x, e.y + s * m.y};
    const OutlinePoint opposite{e.x - s * m.x, e.y - s * m.y};
    if (reversed || pointDistance(here, d) > pointDistance(opposite, d)) {
        // The outer side is bevelled with one point per segment normal, which keeps a sharp corner
        // from shooting out as a spike; the inner side keeps its single mitre point.
        side.push_back({e.x + s * c.u * c.n1.x, e.y + s * c.u * c.n1.y});
        side.push_back({e.x + s * c.u * c.n2.x, e.y + s * c.u * c.n2.y});
    } else {
        side.push_back({e.x + s * M * m.x, e.y + s * M * m.y});
    }
}

void join(std::vector<OutlinePoint>& out, const std::vector<OutlinePoint>& plus, const std::vector<OutlinePoint>& minus) {
    out.insert(out.end(), plus.begin(), plus.end());
    out.insert(out.end(), minus.rbegin(), minus.rend());
}

// Scratch lists shared by both builders and kept between calls to reuse their memory; both
// builders clear them before filling.
thread_local std::vector<OutlinePoint> plusSide;
thread_local std::vector<OutlinePoint> minusSide;

}  // namespace

// An inner point e with its neighbours d and f makes one corner, so fewer than three points give
// an empty outline. out is cleared before p is read, so the two must be different vectors.
void QV_View_DataGraph::buildLineOutline(const std::vector<OutlinePoint>& p, std::vector<OutlinePoint>& out, float width,
                                         int function, float depth) {
    out.clear();
    const int count = int(p.size());
    if (count < 3) return;
    const float h = width * 0.5f;
    plusSide.clear();
    minusSide.clear();
    for (int i = 1; i <= count - 2; ++i) {
        const OutlinePoint d = p[size_t(i - 1)], e = p[size_t(i)], f = p[size_t(i + 1)];
        const Corner c = makeCorner(d, e, f, h, function, depth, false);
        if (i == 1) {
            plusSide.push_back({d.x + h * c.n1.x, d.y + h * c.n1.y});
            minusSide.push_back({d.x - h * c.n1.x, d.y - h * c.n1.y});
        }
        addJoint(plusSide, c, d, e, 1.0f);
        addJoint(minusSide, c, d, e, -1.0f);
        if (i == count - 2) {
            plusSide.push_back({f.x + c.u * c.n2.x, f.y + c.u * c.n2.y});
            minusSide.push_back({f.x - c.u * c.n2.x, f.y - c.u * c.n2.y});
        }
    }
    join(out, plusSide, minusSide);
}

// Even indices form the plus trace and odd ones the minus trace, so neighbours within a trace are
// two apart. Six points give K = 2 and one corner per trace: 0, 2, 4 and 1, 3, 5. With an odd
// count the last point is left out.
void QV_View_DataGraph::buildTwoTraceOutline(const std::vector<OutlinePoint>& p, std::vector<OutlinePoint>& out, float width,
                                             int function, float depth) {
    out.clear();
    const int count = int(p.size());
    if (count <= 5) return;
    const float h = width * 0.5f;
    const int K = std::max(count / 2, 3) - 1;
    plusSide.clear();
    minusSide.clear();
    for (int i = 1; i <= K - 1; ++i) {
        const OutlinePoint d = p[size_t(2 * i - 2)], e = p[size_t(2 * i)], f = p[size_t(2 * i + 2)];
        const Corner c = makeCorner(d, e, f, h, function, depth, true);
        if (i == 1) plusSide.push_back({d.x + h * c.n1.x, d.y + h * c.n1.y});
        addJoint(plusSide, c, d, e, 1.0f);
        if (i == K - 1) plusSide.push_back({f.x + c.u * c.n2.x, f.y + c.u * c.n2.y});
    }
    for (int i = 1; i <= K - 1; ++i) {
        const OutlinePoint d = p[size_t(2 * i - 1)], e = p[size_t(2 * i + 1)], f = p[size_t(2 * i + 3)];
        const Corner c = makeCorner(d, e, f, h, function, depth, true);
        if (i == 1) minusSide.push_back({d.x - h * c.n1.x, d.y - h * c.n1.y});
        addJoint(minusSide, c, d, e, -1.0f);
        if (i == K - 1) minusSide.push_back({f.x - c.u * c.n2.x, f.y - c.u * c.n2.y});
    }
    join(out, plusSide, minusSide);
}
