// The strip's geometry: curves turned into preview polylines, the selection line with its dots, the row of
// previews spread so that they do not overlap, and the animation that moves the previews to their places.
#include <algorithm>
#include <cmath>

#include "QV_View/SplineEditor/Selector/QV_View_UnoSplineSelect.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace {

// The relaxation runs exactly this many passes, and a pass moves a pair at most this far.
constexpr int kSplineSelectRelaxPasses = 50;
constexpr float kSplineSelectMaxShift = 50.0f;

vecT<float> splineSelectBezier(vecT<float> p0, vecT<float> h1, vecT<float> h2, vecT<float> p1, float t) {
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    return {a * p0.x + b * h1.x + c * h2.x + d * p1.x, a * p0.y + b * h1.y + c * h2.y + d * p1.y};
}

// Within [lo, hi], or lo when the range is turned round (a row narrower than one preview).
float splineSelectClamp(float value, float lo, float hi) { return std::max(lo, std::min(value, hi)); }

}  // namespace

void QV_View_UnoSplineSelect::buildPreview(const UnoSpline::Array& curve, std::vector<vecT<float>>& out) {
    out.clear();
    const int n = curve.validCount();
    out.push_back(curve.Points[0].XY);
    if (n < 2) return;
    const float first = curve.Points[0].XY.x;
    float largest = first;
    for (int i = 1; i < n; ++i) largest = std::max(largest, curve.Points[i].XY.x);
    float w = largest - first;
    // A curve without width would divide by zero: its points keep their x.
    if (!(w > 0.0f) || !std::isfinite(w)) w = 1.0f;
    for (int i = 0; i + 1 < n; ++i) {
        const UnoSpline::Point& a = curve.Points[i];
        const UnoSpline::Point& b = curve.Points[i + 1];
        const float x0 = a.XY.x, y0 = a.XY.y, x1 = b.XY.x, y1 = b.XY.y;
        const float dx = x1 - x0, dy = y1 - y0;
        if (dx != 0.0f && dy != 0.0f && std::isfinite(dx) && std::isfinite(dy)) {
            const vecT<float> h1{x0 + a.OV.x * dx, y0 + a.OV.y * dy};
            const vecT<float> h2{x0 + b.IV.x * dx, y0 + b.IV.y * dy};
            const bool straight = (h1.x - x0) / dx == (h1.y - y0) / dy && (h2.x - x0) / dx == (h2.y - y0) / dy;
            if (!straight) {
                const int k = int(std::clamp(32.0f * dx, 6.0f, 16.0f));
                for (int s = 1; s < k; ++s) {
                    const vecT<float> p = splineSelectBezier(a.XY, h1, h2, b.XY, float(s) / float(k));
                    out.push_back({p.x / w, p.y});
                }
            }
        }
        out.push_back({x1 / w, y1});
    }
    QV_Geometry::simplifyPath(out, 0, 0.002f);
}

void QV_View_UnoSplineSelect::layoutLine() {
    const QV_Rect b = getBounds();
    lineBand = {b.x + selectLineMarginX, b.y + legendHeight, b.w - 2.0f * selectLineMarginX, selectLineY};
    const float lineY = lineBand.y + selectLineY / 2.0f;
    lineStart = {lineBand.x, lineY};
    lineEnd = {lineBand.x + lineBand.w, lineY};
    for (int i = 0; i < numCurves; ++i) {
        // A position that is not a number is drawn at 0 rather than poisoning the geometry.
        const float position = std::isfinite(entries[i].position) ? entries[i].position : 0.0f;
        dots[i] = {lineBand.x + position * lineBand.w / 100.0f, lineY};
    }
}

void QV_View_UnoSplineSelect::layout() {
    layoutLine();
    const QV_Rect b = getBounds();
    layoutPreviews({b.x, lineBand.y + selectLineY + connectorsHeight, b.w, previewsHeight});
}

void QV_View_UnoSplineSelect::layoutPreviews(const QV_Rect& row) {
    const std::vector<int> sorted = getSortedActiveCurves();
    const int n = int(sorted.size());
    // Fewer than two curves have no spacing to divide (the list always keeps two active).
    if (n < 2) return;
    const QV_Rect b = getBounds();
    float spacing = row.w / float(n);
    float width = maxPreviewsWidth;
    if (spacing < maxPreviewsWidth) {
        width = spacing;
        if (spacing < minPreviewsWidth) {
            width = minPreviewsWidth;
            spacing = (row.w - minPreviewsWidth) / float(n - 1);
        }
    }
    if (spacing < width) {
        for (int j = 0; j < n; ++j) targetX[sorted[size_t(j)]] = row.x + float(j) * spacing;
    } else {
        float x[kMaxCurves];
        const float hi = b.x + b.w - width;
        for (int j = 0; j < n; ++j) x[j] = splineSelectClamp(dots[sorted[size_t(j)]].x - width / 2.0f, b.x, hi);
        bool overlaps = false;
        for (int j = 0; j + 1 < n; ++j) overlaps = overlaps || x[j] > x[j + 1] - width;
        if (overlaps) {
            auto relax = [&](int j) {
                const float o = x[j] - (width + x[j - 1]);
                if (o < 0.0f) {
                    const float m = std::min(std::fabs(o) / 2.0f, kSplineSelectMaxShift);
                    x[j - 1] = std::max(b.x, x[j - 1] - m);
                    x[j] += m;
                }
            };
            for (int pass = 0; pass < kSplineSelectRelaxPasses; ++pass) {
                for (int j = 1; j < n; ++j) relax(j);
                for (int j = n - 1; j >= 1; --j) relax(j);
                for (int j = 0; j < n; ++j) x[j] = splineSelectClamp(x[j], b.x, hi);
            }
        }
        for (int j = 0; j < n; ++j) targetX[sorted[size_t(j)]] = x[j];
    }
    // New places for the previews: the ticks move them there from the next one on.
    wakeTimer();
    for (const int i : sorted) {
        targetWidth[i] = width;
        QV_Rect& r = previewRects[i];
        r.y = row.y;
        r.h = row.h;
        r.w = splineSelectClamp(r.w, minPreviewsWidth, maxPreviewsWidth);
        r.x = splineSelectClamp(r.x, row.x, row.x + row.w);
    }
}

bool QV_View_UnoSplineSelect::animatePreviews() {
    bool moved = false;
    auto approach = [&moved](float& current, float target) {
        if (current == target) return;
        const float distance = std::fabs(target - current);
        current += (target - current) / 2.0f;
        if (distance < 0.5f || !std::isfinite(current)) current = target;
        moved = true;
    };
    for (int i = 0; i < numCurves; ++i) {
        if (!(entries[i].flags & kActive)) continue;
        approach(previewRects[i].x, targetX[i]);
        approach(previewRects[i].w, targetWidth[i]);
    }
    return moved;
}
