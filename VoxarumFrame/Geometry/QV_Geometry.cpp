#include "VoxarumFrame/Geometry/QV_Geometry.h"

#include "VoxarumFrame/Geometry/QV_GeometryMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Geometry {
namespace {

// Distance from p to the infinite line through a and b, per stretch; not a number when a and b coincide, which makes
// the caller split at the first interior point.
struct LineDistance {
    vecT<float> a, b;
    float scale;
    LineDistance(vecT<float> from, vecT<float> to) : a(from), b(to), scale(1.0f / length(to - from)) {}
    float operator()(vecT<float> p) const {
        return std::fabs(p.y * (b.x - a.x) + p.x * (a.y - b.y) + (b.y * a.x - a.y * b.x)) * scale;
    }
};

// The squared distance to the chord clamped to its ends (a chord of length 0 measures to its start). Squares keep
// the order of distances, so the polygon fill compares them with the squared tolerance and takes no root per point.
struct SquaredChordDistance {
    vecT<float> a, ab;
    float inverseLength2;
    bool point;
    SquaredChordDistance(vecT<float> from, vecT<float> to)
        : a(from), ab(to - from), inverseLength2(0.0f), point(from == to) {
        if (!point) inverseLength2 = 1.0f / dot(ab, ab);
    }
    float operator()(vecT<float> p) const {
        const vecT<float> ap = p - a;
        if (point) return dot(ap, ap);
        const float t = std::clamp(dot(ap, ab) * inverseLength2, 0.0f, 1.0f);
        const vecT<float> d = ap - ab * t;
        return dot(d, d);
    }
};

// The measure of eight consecutive points into d; the chord measure takes four at a time with the same operations
// in the same order, so every value equals the one taken alone.
template <typename Measure>
void measureBlock(const Measure& measure, const vecT<float>* p, float d[8]) {
    for (int b = 0; b < 8; ++b) d[b] = measure(p[b]);
}

#if defined(__SSE2__)
template <>
void measureBlock(const SquaredChordDistance& measure, const vecT<float>* p, float d[8]) {
    if (measure.point) {
        for (int b = 0; b < 8; ++b) d[b] = measure(p[b]);
        return;
    }
    const __m128 ax = _mm_set1_ps(measure.a.x), ay = _mm_set1_ps(measure.a.y);
    const __m128 abx = _mm_set1_ps(measure.ab.x), aby = _mm_set1_ps(measure.ab.y);
    const __m128 inverse = _mm_set1_ps(measure.inverseLength2);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    for (int b = 0; b < 8; b += 4) {
        const __m128 low = _mm_loadu_ps(&p[b].x);
        const __m128 high = _mm_loadu_ps(&p[b + 2].x);
        const __m128 apx = _mm_sub_ps(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)), ax);
        const __m128 apy = _mm_sub_ps(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)), ay);
        __m128 t = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(apx, abx), _mm_mul_ps(apy, aby)), inverse);
        // max and min return their second operand for a NaN, as the clamp does.
        t = _mm_min_ps(one, _mm_max_ps(zero, t));
        const __m128 dx = _mm_sub_ps(apx, _mm_mul_ps(abx, t));
        const __m128 dy = _mm_sub_ps(apy, _mm_mul_ps(aby, t));
        _mm_storeu_ps(d + b, _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
    }
}
#endif

// The right ends of the stretches still to simplify. Depth stays small for drawn paths; only pathological input
// (a long spiral) outgrows the inline room and reaches the heap.
class SplitStack {
public:
    void push(int index) {
        if (size_ < kInline) inline_[size_] = index;
        else overflow_.push_back(index);
        ++size_;
    }
    int pop() {
        --size_;
        if (size_ < kInline) return inline_[size_];
        const int index = overflow_.back();
        overflow_.pop_back();
        return index;
    }
    bool empty() const { return size_ == 0; }

private:
    static constexpr size_t kInline = 256;
    int inline_[kInline];
    size_t size_ = 0;
    std::vector<int> overflow_;
};

// Depth-first Ramer-Douglas-Peucker, left stretch before right, without recursion so that a long path cannot
// exhaust the call stack. Each finished stretch writes its two ends at the output position and advances it by
// one: the end of one stretch is overwritten by the identical start of the next. Writing never reaches a point
// still to be read. A stretch is split where Measure, made for its chord, gives its largest value, unless the
// threshold is strictly greater. Returns the kept count from index 0.
template <typename Measure>
int simplifyInPlace(std::vector<vecT<float>>& points, int first, float threshold) {
    const int n = int(points.size());
    if (first < 0 || n - first < 2) return n;
    SplitStack pending;
    int i = first;
    int j = n - 1;
    int out = first;
    for (;;) {
        int farthest = -1;
        float largest = 0.0f;
        const Measure distance(points[size_t(i)], points[size_t(j)]);
        const vecT<float>* p = points.data();
        int k = i + 1;
        if (k < j) {
            farthest = k;
            largest = distance(p[k]);
            ++k;
        }
        // Blocks whose distances are all numbers and none beyond the largest so far cannot move the split; they
        // are measured together, and only a block that can is walked point by point.
        constexpr int kBlock = 8;
        for (; k + kBlock <= j; k += kBlock) {
            float d[kBlock];
            measureBlock(distance, p + k, d);
            bool beyond = false;
            for (int b = 0; b < kBlock; ++b) beyond |= !(d[b] <= largest);
            if (!beyond) continue;
            for (int b = 0; b < kBlock; ++b) {
                if (d[b] > largest) {
                    farthest = k + b;
                    largest = d[b];
                }
            }
        }
        for (; k < j; ++k) {
            const float d = distance(p[k]);
            if (d > largest) {
                farthest = k;
                largest = d;
            }
        }
        if (farthest >= 0 && !(threshold > largest)) {
            pending.push(j);
            j = farthest;
            continue;
        }
        const vecT<float> end = points[size_t(j)];
        points[size_t(out)] = points[size_t(i)];
        points[size_t(out) + 1] = end;
        ++out;
        if (pending.empty()) break;
        i = j;
        j = pending.pop();
    }
    points.resize(size_t(out + 1));
    return out + 1;
}

void removeLeadingSeparators(std::vector<vecT<float>>& points, int first) {
    auto begin = points.begin() + first;
    auto firstPoint = std::find_if(begin, points.end(), [](vecT<float> p) { return !isSeparator(p); });
    points.erase(begin, firstPoint);
}

// A sub-path of one or two points cannot be filled.
bool hasMalformedSubPath(const std::vector<vecT<float>>& points) {
    int run = 0;
    for (const vecT<float> p : points) {
        if (!isSeparator(p)) {
            ++run;
            continue;
        }
        if (run == 1 || run == 2) return true;
        run = 0;
    }
    return run == 1 || run == 2;
}

vecT<float> unit(vecT<float> v) { return v * (1.0f / length(v)); }
vecT<float> normal(vecT<float> v) { return {-v.y, v.x}; }

}  // namespace

float distanceToSegment(vecT<float> p, vecT<float> a, vecT<float> b) {
    return std::sqrt(squaredDistanceToSegment(p, a, b));
}

void closestPointOnSegment(const vecT<float>& p, const vecT<float>& a, const vecT<float>& b, vecT<float>* out) {
    const vecT<float> ab = b - a;
    const float t = dot(p - a, ab) / dot(ab, ab);
    vecT<float> q = a + ab * t;
    if (t < 0.0f || a == b) q = a;
    else if (t > 1.0f) q = b;
    *out = p - q;
}

float distanceToLine3D(const Point3& p, Point3* out, const Point3& a, const Point3& b) {
    const float abx = b.x - a.x, aby = b.y - a.y, abz = b.z - a.z;
    const float t = ((p.x - a.x) * abx + (p.y - a.y) * aby + (p.z - a.z) * abz) / (abx * abx + aby * aby + abz * abz);
    const Point3 q{a.x + t * abx, a.y + t * aby, a.z + t * abz};
    if (out) *out = q;
    const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void findNearestSegments(const vecT<float>& p, const vecT<float>* points, int count, vecT<float> out[4],
                         int* segmentCount) {
    if (!points || count <= 0) {
        QV_STD::printMessage(points ? "numberOfPointsInPath = 0? Why would you do that?!"
                                    : "NULL? Why would you do that?!");
        QV_STD::printMessage("no points in path found!");
        *segmentCount = 0;
        return;
    }
    if (count == 1) {
        QV_STD::printMessage("findNearestSegments: a path of one point has no segment");
        *segmentCount = 0;
        return;
    }
    int nearest = 0;
    float best = 0.0f;
    for (int k = 0; k < count; ++k) {
        const vecT<float> d = points[k] - p;
        const float squared = dot(d, d);
        if (k == 0 || squared < best) {
            nearest = k;
            best = squared;
        }
    }
    if (nearest == 0) {
        out[0] = points[0];
        out[1] = points[1];
        *segmentCount = 1;
    } else if (nearest == count - 1) {
        out[0] = points[count - 1];
        out[1] = points[count - 2];
        *segmentCount = 1;
    } else {
        out[0] = points[nearest - 1];
        out[1] = points[nearest];
        out[2] = points[nearest + 1];
        out[3] = points[nearest];
        *segmentCount = 2;
    }
}

int simplifyPath(std::vector<vecT<float>>& points, int first, float tolerance) {
    return simplifyInPlace<LineDistance>(points, first, tolerance);
}

void removeClosePoints(std::vector<vecT<float>>& points, int first, int minPoints, float distance) {
    const int n = int(points.size());
    if (n < 2 || first < 0 || first >= n) return;
    const float minSquared = distance * distance;
    vecT<float> last = points[size_t(first)];
    int write = first + 1;
    int subPathStart = first;
    for (int read = first + 1; read < n; ++read) {
        const vecT<float> d = points[size_t(read)];
        if (isSeparator(d)) {
            if (write - subPathStart < minPoints) write = subPathStart;
            subPathStart = write + 1;
        }
        const vecT<float> step = d - last;
        if (!(d == last) && dot(step, step) >= minSquared) {
            points[size_t(write++)] = d;
            last = d;
        }
    }
    if (write - subPathStart < minPoints) write = subPathStart;
    points.resize(size_t(write));
}

void simplifyPolygons(std::vector<vecT<float>>& points, int first, float tolerance) {
    if (!(tolerance > 0.0f) || points.empty() || first < 0 || first >= int(points.size())) return;
    removeLeadingSeparators(points, first);
    removeClosePoints(points, first, 3, tolerance);
    removeLeadingSeparators(points, first);
    simplifyInPlace<SquaredChordDistance>(points, first, tolerance * tolerance);
    if (!hasMalformedSubPath(points)) return;
    removeLeadingSeparators(points, first);
    removeClosePoints(points, first, 3, tolerance);
    removeLeadingSeparators(points, first);
    if (points.size() < 3) {
        points.clear();
        return;
    }
    if (!hasMalformedSubPath(points)) return;
    QV_STD::printMessage("simplifyPolygons 2 hasMalFormedSubPath and kept it");
    for (const vecT<float> p : points) QV_STD::printMessage("%.7f %.7f", double(p.x), double(p.y));
}

int optimizePath(vecT<float>* points, int count, float minDistance, float tolerance) {
    if (count <= 1) return count;
    if (count == 2) return points[0] == points[1] ? 1 : 2;
    vecT<float> last = points[0];
    int write = 1;
    int j = 1;
    while (j < count - 1) {
        const vecT<float> p = points[j];
        if (std::isnan(p.x) || std::isnan(p.y)) QV_STD::printMessage("optimizePath %d is NaN", j, count - 1);
        if (j < count - 2 && points[j + 2] == last) {
            j += 3;  // out and back: a spike
            continue;
        }
        if (points[j + 1] == last) {
            j += 2;
            continue;
        }
        if (length(p - last) >= minDistance && distanceToSegment(p, last, points[j + 1]) >= tolerance) {
            points[write++] = p;
            last = p;
        }
        ++j;
    }
    if (!(last == points[count - 1])) points[write++] = points[count - 1];
    return write;
}

void makeOutlinePath(const vecT<float>* points, int count, vecT<float>* out, int* capacity, float halfWidth) {
    if (count < 2) {
        QV_STD::printMessage("outline path needs two points");
        *capacity = 0;
        return;
    }
    const int total = 2 * count + 6;
    if (*capacity < total) {
        *capacity = 0;
        QV_STD::printMessage("too many points in outline path!");
        return;
    }
    const float w = halfWidth;
    const float diagonal = w / std::sqrt(2.0f);
    const vecT<float> p0 = points[0];
    const vecT<float> pe = points[count - 1];
    const vecT<float> t0 = unit(points[1] - p0);
    const vecT<float> te = unit(pe - points[count - 2]);
    const vecT<float> n0 = normal(t0);
    const vecT<float> ne = normal(te);
    auto middleNormal = [&](int k) { return normal(unit(points[k + 1] - points[k - 1])); };

    int o = 0;
    out[o++] = p0 - t0 * w;
    out[o++] = p0 + (n0 - t0) * diagonal;
    out[o++] = p0 + n0 * w;
    for (int k = 1; k <= count - 2; ++k) out[o++] = points[k] + middleNormal(k) * w;
    out[o++] = pe + ne * w;
    out[o++] = pe + (ne + te) * diagonal;
    out[o++] = pe + te * w;
    out[o++] = pe + (te - ne) * diagonal;
    out[o++] = pe - ne * w;
    for (int k = count - 2; k >= 1; --k) out[o++] = points[k] - middleNormal(k) * w;
    out[o++] = p0 - n0 * w;
    out[o++] = p0 - (t0 + n0) * diagonal;
    *capacity = total;
}

}  // namespace QV_Geometry
