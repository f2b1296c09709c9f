/*
 * Adds eased and cubic curve pieces into the y values of a run of points. Each shape turns its
 * position and q into clamped index ranges and writes them piece by piece through one shared
 * function, which adds instead of assigning, so several bands sum up in the same run. The y values
 * must therefore hold the baseline before the first shape is added. The high shelf and high pass
 * reuse the bodies of their low counterparts with the index mirrored around 50.
 */
#include "QV_View/Controls/EQ/QV_EQBandShapes.h"

#include <algorithm>

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_EQBandShapes {
namespace {

constexpr float kShapesPi = 3.1415927f;
constexpr float kShapesHalfPi = 1.5707964f;
constexpr int kShapesIndexLimit = 101;

// An index range end: first the smaller of v and 101, then the larger of that and 0.
int clampShapeIndex(int v) { return std::max(std::min(v, kShapesIndexLimit), 0); }

// Without `checked` the run must hold at least 101 points, because the clamped ranges reach index
// 100.
void add(const Target& target, int index, float delta) {
    if (target.checked && (index < 0 || index >= target.count)) {
        QV_STD::printMessage("SETPOINT OUT OF BOUNDS");
        return;
    }
    target.points[index].y += delta;
}

// Low-pass transition below the band: L + (3M - 2.5L) t^2 + (1.5L - 2M) t^3, from L (t = 0) to M (t = 1).
float shapePassRise(float l, float m, float t) { return l + (3.0f * m - 2.5f * l) * t * t + (1.5f * l - 2.0f * m) * t * t * t; }
// Above the band: M - 0.5L t + (L - 2M) t^2 + (M - 0.5L) t^3, from M down to 0.
float shapePassFall(float l, float m, float t) {
    return m - 0.5f * l * t + (l - 2.0f * m) * t * t + (m - 0.5f * l) * t * t * t;
}

// The shared body of the low- and high-pass shapes; `mirror` writes index 100 - j for j.
void addPassShape(const Target& target, int j0, int j1, int j2, float gain, float q, bool mirror) {
    const float l = -(gain + 48.0f);
    const float qn = q * 0.01f;
    // M is the height at the band itself. With gain 0, L is -48 and M goes from -42 at q 0 to -66
    // at q 100, so a high q lifts a peak above the pass band.
    const float m = l + 6.0f - 24.0f * qn * qn;
    auto at = [mirror](int j) { return mirror ? 100 - j : j; };
    for (int j = 0; j < j0; ++j) add(target, at(j), l);
    // The step comes from the clamped width, so near an edge the transition is compressed rather
    // than cut off. A range of fewer than two points is left out.
    if (j1 - j0 >= 2) {
        const float step = 1.0f / float(j1 - j0);
        float t = 0.0f;
        for (int j = j0; j < j1; ++j, t += step) add(target, at(j), shapePassRise(l, m, t));
    }
    if (j2 - j1 >= 2) {
        const float step = 1.0f / float(j2 - j1);
        float t = 0.0f;
        for (int j = j1; j < j2; ++j, t += step) add(target, at(j), shapePassFall(l, m, t));
    }
}

// The shared body of the shelves: full gain below d, then the eased transition over W points.
void addShelfShape(const Target& target, int d, int width, float gain, bool mirror) {
    auto at = [mirror](int j) { return mirror ? 100 - j : j; };
    for (int j = 0; j < d; ++j) add(target, at(j), -gain);
    const int end = std::min(kShapesIndexLimit, d + width);
    const float step = 1.0f / float(width);
    // As t falls from 1 towards 0 the ease argument goes from pi/2 to -pi/2, so the transition
    // starts at the full gain without a jump. An end past 101 cuts it short.
    float t = 1.0f;
    for (int j = d; j < end; ++j, t -= step)
        add(target, at(j), -gain * ease((t * t + 2.0f * t) * kShapesPi * 0.3333333f - kShapesHalfPi));
}

}  // namespace

float ease(float a) {
    const float a2 = a * a;
    const float sine = a * (1.0f - a2 * (0.16666667f - a2 * (0.008333334f - a2 * (0.0001984127f - a2 * 2.7557319e-6f))));
    return 0.5f + 0.5f * sine;
}

void addPeak(const Target& target, float position, float gain, float q) {
    // A higher q narrows the peak: q 0 gives half = 50 and step = 0.02, q 100 gives half = 7 and
    // step = 0.14.
    const float w = 1.0f + 0.06f * q;
    const int half = int(50.0f / w);
    const float step = 0.02f * w;
    const int d = clampShapeIndex(int(position));
    const int rightEnd = std::min(kShapesIndexLimit, d + half);
    float t = 1.0f;
    for (int i = d; i < rightEnd; ++i, t -= step) add(target, i, -gain * ease(kShapesPi * t * t - kShapesHalfPi));
    const int leftStart = std::max(0, d - half);
    // A left flank that would start before index 0 enters part way up: d = 10 and half = 50 give t
    // = 40 * 0.02 = 0.8. Index d belongs to the right loop alone, so the full gain is added there
    // once.
    t = d - half < 0 ? float(half - d) * step : 0.0f;
    for (int i = leftStart; i < d; ++i, t += step) add(target, i, -gain * ease(kShapesPi * t * t - kShapesHalfPi));
}

void addLowShelf(const Target& target, float position, float gain, float q) {
    const float qn = 0.01f * q;
    // k falls from 1 at q 0 to 1/6 at q 100. Position 50 with q 100 gives full gain on 0 to 41 and
    // an 18 point transition on 42 to 59.
    const float k = 1.0f / (5.0f * qn * qn + 1.0f);
    addShelfShape(target, clampShapeIndex(int(position - 5.0f - 15.0f * k)), int(80.0f * k + 5.0f), gain, false);
}

void addHighShelf(const Target& target, float position, float gain, float q) {
    const float qn = 0.01f * q;
    const float k = 1.0f / (5.0f * qn * qn + 1.0f);
    addShelfShape(target, clampShapeIndex(100 - int(15.0f * k + position + 5.0f)), int(80.0f * k + 5.0f), gain, true);
}

void addLowPass(const Target& target, float position, float gain, float q) {
    const int p = int(position);
    const int wq = int(0.26f * q);
    // Position 50 with q 40 gives wq = 10 and the range ends 30, 50 and 70.
    addPassShape(target, clampShapeIndex(p + wq - 30), clampShapeIndex(p), clampShapeIndex(p - wq + 30), gain, q, false);
}

void addHighPass(const Target& target, float position, float gain, float q) {
    const int p = int(position);
    const int wq = int(0.26f * q);
    // These are the low-pass ends for position 100 - p, since the body counts from the mirrored
    // side.
    addPassShape(target, clampShapeIndex(wq - p + 70), clampShapeIndex(100 - p), clampShapeIndex(130 - p - wq), gain, q, true);
}

void addBandPass(const Target& target, float position, float gain, float q) {
    const int p = int(position);
    const int wb = int(0.24f * q);
    const int i0 = clampShapeIndex(p + wb - 30);
    const int i1 = clampShapeIndex(p);
    const int i2 = clampShapeIndex(p - wb + 30);
    const float qn = q * 0.01f;
    // With gain 0 the top is -48 at q 0 and -72 at q 100. Both flanks are flat at their ends and
    // meet at i1, where the falling one starts at full height.
    const float top = -24.0f * qn * qn - (gain + 48.0f);
    if (i1 - i0 >= 2) {
        const float step = 1.0f / float(i1 - i0);
        float t = 0.0f;
        for (int i = i0; i < i1; ++i, t += step) add(target, i, top * (3.0f * t * t - 2.0f * t * t * t));
    }
    if (i2 - i1 >= 2) {
        const float step = 1.0f / float(i2 - i1);
        float t = 0.0f;
        for (int i = i1; i < i2; ++i, t += step) add(target, i, top * (1.0f - 3.0f * t * t + 2.0f * t * t * t));
    }
}

}  // namespace QV_EQBandShapes
