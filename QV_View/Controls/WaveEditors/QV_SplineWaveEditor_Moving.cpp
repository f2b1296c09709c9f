// Moving the selected points of the wave editor's curve. A point that passes its neighbours is taken out of its
// place and put back where it lands, splitting the record it lands in with one de Casteljau step; a point moved
// beyond either end vanishes into it. The curve's first point stays at x 0 and its last at the curve's length.
#include <algorithm>

#include "QV_View/Controls/WaveEditors/QV_SplineWaveEditor.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace SplineWaveMoving {

using OrderedSpline::SplineSegment;

vecT<float> pointBetween(vecT<float> a, vecT<float> b, float t) {
    return {(1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y};
}

vecT<float> p0(const SplineSegment& s) { return {s.x0, s.y0}; }
vecT<float> p1(const SplineSegment& s) { return {s.x1, s.y1}; }
vecT<float> p2(const SplineSegment& s) { return {s.x2, s.y2}; }
vecT<float> p3(const SplineSegment& s) { return {s.x3, s.y3}; }

void setPoints(SplineSegment& s, vecT<float> a, vecT<float> b, vecT<float> c, vecT<float> d) {
    s.x0 = a.x, s.y0 = a.y, s.x1 = b.x, s.y1 = b.y, s.x2 = c.x, s.y2 = c.y, s.x3 = d.x, s.y3 = d.y;
}

// The record takes over the start point and outgoing handle of `from`.
void takeStart(SplineSegment& s, const SplineSegment& from) {
    s.x0 = from.x0, s.y0 = from.y0, s.x1 = from.x1, s.y1 = from.y1;
}

// The record takes over the incoming handle and end point of `from`.
void takeEnd(SplineSegment& s, const SplineSegment& from) {
    s.x2 = from.x2, s.y2 = from.y2, s.x3 = from.x3, s.y3 = from.y3;
}

}  // namespace SplineWaveMoving


void QV_SplineWaveEditor::moveSelectedPoints(float dx, float dy) {
    const int first = curves.getCurve(currentCurve);
    if (first < 0) return;
    const int count = curves.getNumSegments(currentCurve);
    const float length = curves.getCurveLength(currentCurve);
    SplineSegment& head = curves.segments[first];
    if (head.selection & SplineSegment::kStartSelected) {
        head.x0 = 0.0f;
        head.y0 = std::clamp(head.y0 + dy, 0.0f, 1.0f);
        head.y1 += dy;
        head.normalize();
    }
    if (dx > 0.0f) moveRight(first, count, length, dx, dy);
    else moveLeft(first, count, dx, dy);
}

void QV_SplineWaveEditor::moveLastPointVertically(SplineSegment& last, float dy) {
    last.y3 += dy;
    last.y2 += dy;
    last.normalize();
}

void QV_SplineWaveEditor::moveRight(int first, int count, float length, float dx, float dy) {
    using namespace SplineWaveMoving;
    SplineSegment* s = curves.segments;
    int end = first + count;  // one past the curve's last record, as records vanish
    if (s[end - 1].selection & SplineSegment::kEndSelected) moveLastPointVertically(s[end - 1], dy);
    for (int d = first + count - 1; d > first; --d) {
        if (!(s[d].selection & SplineSegment::kStartSelected)) continue;
        const float newX = s[d].x0 + dx;
        if (newX <= s[d].x3) {
            s[d].x0 = newX;
            s[d].y0 += dy;
            s[d].x1 += dx;
            s[d].y1 += dy;
            s[d].normalize();
            s[d - 1].x3 = s[d].x0;
            s[d - 1].y3 = s[d].y0;
            s[d - 1].x2 += dx;
            s[d - 1].y2 += dy;
            s[d - 1].normalize();
        } else if (newX > length) {
            // Beyond the end: the point vanishes into it.
            takeEnd(s[d - 1], s[d]);
            if (s[d].isEndOfCurve()) s[d - 1].flags |= SplineSegment::kEndOfCurve;
            curves.removeRecord(d);
            --end;
        } else {
            const vecT<float> q{newX, s[d].y0 + dy};
            const vecT<float> out{s[d].x1 + dx, s[d].y1 + dy};
            const vecT<float> in{s[d - 1].x2 + dx, s[d - 1].y2 + dy};
            takeEnd(s[d - 1], s[d]);
            s[d - 1].normalize();
            for (int k = d; k < end; ++k) {
                if (newX > s[k].x3 && k + 1 < end) {
                    s[k] = s[k + 1];
                    continue;
                }
                const SplineSegment landed = s[k];
                const float t = landed.solveT(newX, -1.0f);
                SplineSegment& left = s[k - 1];
                left = landed;
                left.flags &= uint8_t(~(SplineSegment::kEndOfCurve | SplineSegment::kEndOfList));
                setPoints(left, p0(landed), pointBetween(p0(landed), p1(landed), t), in, q);
                left.normalize();
                setPoints(s[k], q, out, pointBetween(p2(landed), p3(landed), t), p3(landed));
                s[k].normalize();
                break;
            }
        }
    }
}

void QV_SplineWaveEditor::moveLeft(int first, int count, float dx, float dy) {
    using namespace SplineWaveMoving;
    SplineSegment* s = curves.segments;
    int end = first + count;
    for (int k = first; k < end;) {
        if (!(s[k].selection & SplineSegment::kEndSelected)) {
            ++k;
            continue;
        }
        const float newX = s[k].x3 + dx;
        if (k == end - 1) {
            moveLastPointVertically(s[k], dy);
        } else if (newX >= s[k].x0) {
            s[k].x3 = newX;
            s[k].y3 += dy;
            s[k].x2 += dx;
            s[k].y2 += dy;
            s[k].normalize();
            s[k + 1].x0 = s[k].x3;
            s[k + 1].y0 = s[k].y3;
            s[k + 1].x1 += dx;
            s[k + 1].y1 += dy;
            s[k + 1].normalize();
        } else if (newX < 0.0f) {
            // Beyond the start: the point vanishes into it. The record behind moves into this slot and is visited
            // next, so that a selected point following the vanished one moves too.
            QV_STD::printMessage("newX < 0.f %f", double(newX));
            takeStart(s[k + 1], s[k]);
            s[k + 1].normalize();
            curves.removeRecord(k);
            --end;
            continue;
        } else {
            const vecT<float> q{newX, s[k].y3 + dy};
            const vecT<float> in{s[k].x2 + dx, s[k].y2 + dy};
            const vecT<float> out{s[k + 1].x1 + dx, s[k + 1].y1 + dy};
            takeStart(s[k + 1], s[k]);
            s[k + 1].normalize();
            for (int l = k; l >= first; --l) {
                if (s[l].x0 > newX && l - 1 >= first) {
                    s[l] = s[l - 1];
                    continue;
                }
                const SplineSegment landed = s[l];
                const float t = landed.solveT(newX, -1.0f);
                setPoints(s[l], p0(landed), pointBetween(p0(landed), p1(landed), t), in, q);
                s[l].normalize();
                SplineSegment& right = s[l + 1];
                right = landed;
                setPoints(right, q, out, pointBetween(p2(landed), p3(landed), t), p3(landed));
                right.normalize();
                break;
            }
        }
        ++k;
    }
}
