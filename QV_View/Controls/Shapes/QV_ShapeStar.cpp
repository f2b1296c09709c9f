/*
 * Builds a regular polygon whose corners can be rounded and whose edges can bend towards the
 * centre, then fills it and strokes its border. buildStar makes the points for both paintShape and
 * buildOutline. The six settings are reached by index: kStarValues holds their names and limits,
 * and valueAt finds the field. Nudging, saving and loading all go through that pair, so the two
 * lists must keep the same order.
 */
#include "QV_View/Controls/Shapes/QV_ShapeStar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// The name in the script and the name shown for a parameter are kept apart because they can
// differ, as with "outlineWidth" and "outline".
struct StarValue {
    const char* scriptName;
    const char* parameterName;
    float min, max;
};
// Entry i describes the field that valueAt(i) returns. The limit of 23 edges also bounds the
// outline: at most 10 corner and 10 bow points per edge make 460 points.
constexpr StarValue kStarValues[QV_ShapeStar::kParameterCount] = {
    {"minAngle", "minAngle", -360.0f, 360.0f},   {"maxAngle", "maxAngle", -360.0f, 360.0f},
    {"numEdges", "numEdges", 3.0f, 23.0f},       {"cornerRadius", "cornerRadius", 0.0f, 50.0f},
    {"edgeBow", "edgeBow", 0.0f, 100.0f},        {"outlineWidth", "outline", 0.0f, 100.0f},
};
constexpr float kStarPi = 3.1415927f;

}  // namespace

QV_ShapeStar::QV_ShapeStar(QV_GuiObjectHost* host, int32_t setting) : QV_Shape(host, setting) {
    setNumberedName("Star Shape");
}

int QV_ShapeStar::getAttributeNames(QV_View_Property*) { return 0; }

const char* QV_ShapeStar::getTypeName() const { return "star shape"; }

int QV_ShapeStar::getNumColours() const { return 2; }

int QV_ShapeStar::getNumParameters() { return kParameterCount; }

float* QV_ShapeStar::valueAt(int index) {
    float* const values[kParameterCount] = {&minAngle, &maxAngle, &numEdges, &cornerRadius, &edgeBow, &outlineWidth};
    return index >= 0 && index < kParameterCount ? values[index] : nullptr;
}

const char* QV_ShapeStar::getParameterName(int index) {
    return index >= 0 && index < kParameterCount ? kStarValues[index].parameterName : "huh?";
}

void QV_ShapeStar::nudgeParameter(int index, float delta) {
    float* value = valueAt(index);
    // The delta is added in the setting's own unit. numEdges can therefore hold a fraction, which
    // buildStar cuts off when it counts corners.
    if (value) *value = std::clamp(*value + delta, kStarValues[index].min, kStarValues[index].max);
    reportOwnNudge(index, value);
}

void QV_ShapeStar::writeScriptLines(FILE* file) {
    if (!file) return;
    QV_Shape::writeScriptLines(file);
    for (int i = 0; i < kParameterCount; ++i)
        std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='%s' id='0' value='%.2f'", name_,
                     kStarValues[i].scriptName, double(*valueAt(i)));
}

void QV_ShapeStar::readProperty(const char* name, int32_t id, const char* value) {
    QV_Shape::readProperty(name, id, value);
    if (!name || !value) return;
    for (int i = 0; i < kParameterCount; ++i) {
        if (std::strcmp(name, kStarValues[i].scriptName) != 0) continue;
        // Starts from the present value, and a text that does not scan leaves the setting
        // unchanged.
        float read = *valueAt(i);
        if (!scanFinite(value, read)) return;
        // Unlimited corner counts and radii would ask for more polygon points than the buffer holds.
        const float limited = std::clamp(read, kStarValues[i].min, kStarValues[i].max);
        if (limited != read)
            QV_STD::printMessage("WARNING(QV_ShapeStar): %s %s %f limited to %f", name_, name, double(read),
                                 double(limited));
        *valueAt(i) = limited;
        return;
    }
}

int QV_ShapeStar::buildStar(vecT<float>* points, int capacity, const QV_Rect& rect, float value) const {
    const int n = int(std::clamp(numEdges, 0.0f, 1000.0f));
    if (n < 1 || !points) return 0;
    const float cx = rect.x + rect.w / 2.0f, cy = rect.y + rect.h / 2.0f;
    const float radius = rect.w / 2.0f;
    const float r = cornerRadius * radius * 0.01f;
    // Widens the corner arcs to make room for the bow: edgeBow 50 with 5 edges gives 1.5, edgeBow
    // 0 gives 1 and straight edges.
    const float e = 1.0f + edgeBow * 0.002f * numEdges;
    const float f = (minAngle + (maxAngle - minAngle) * value) * kStarPi / 180.0f;
    // Points per corner arc grow with its size, up to 10. Below 2 the corners are sharp, and the
    // edges then stay straight whatever edgeBow says.
    const int k = int(std::clamp(r * e, 0.0f, 10.0f));
    // The polygon's outer angle, 2 * pi / n, times e: 72 degrees for 5 edges, or 108 when e is
    // 1.5.
    const float turn = (kStarPi - float(n - 2) * kStarPi / float(n)) * e;
    const float h = turn / 2.0f;
    const bool rounded = k >= 2;
    const float s = rounded ? turn / float(k - 1) : 0.0f;
    const float rc = rounded ? r : 0.0f;
    const float w = 2.0f * kStarPi / float(n);
    // The arc centres move inwards by the corner radius, so that the rounded tips still touch the
    // circle of half the width.
    const float vertexRadius = radius - rc;
    int count = 0;
    // Points beyond the capacity are dropped, so count cannot run past the buffer.
    const auto emit = [&](float x, float y) {
        if (count < capacity) points[count++] = {x, y};
    };
    for (int i = 0; i < n; ++i) {
        const float I = float(i) * w;
        const float J = I + f;
        const float vx = cx + vertexRadius * std::cos(J), vy = cy + vertexRadius * std::sin(J);
        if (!rounded) {
            emit(vx, vy);
            continue;
        }
        // a, px and py outlive the loop below: its last angle and point are where the bow begins.
        float a = I - h;
        float px = vx, py = vy;
        for (int j = 0; j < k; ++j) {
            a = I - h + float(j) * s;
            px = vx + rc * std::cos(a + f);
            py = vy + rc * std::sin(a + f);
            emit(px, py);
        }
        // With e at 1 the corner ends facing along the edge's middle axis, and the divisor below
        // would be zero.
        if (!(e > 1.0f)) continue;
        const float b = a + f;
        const float mid = J + w / 2.0f;
        // The distance from the corner's last point, along its outward direction, to the axis
        // midway between two corners. The bow's centre lies there, so the bow joins the corner arc
        // without a kink.
        const float t = ((px - cx) * std::sin(mid) - (py - cy) * std::cos(mid)) /
                        (std::cos(mid) * std::sin(b) - std::sin(mid) * std::cos(b));
        const float bx = px + t * std::cos(b), by = py + t * std::sin(b);
        // The bow's turn, negative because it curves against the corners: with 5 edges and e at
        // 1.5 it is 72 - 108 = -36 degrees.
        const float W = float(i + 1) * w - h - a;
        for (int m = 0; m < k; ++m) {
            // Starts opposite the direction b, which is the corner's last point again, and ends at
            // the first point of the next corner.
            const float g = I + w / 2.0f + kStarPi + f + float(m) * W / float(k - 1) - W / 2.0f;
            emit(bx + t * std::cos(g), by + t * std::sin(g));
        }
    }
    return count;
}

int QV_ShapeStar::buildOutline(vecT<float>* points, const QV_Rect& rect, int capacity, float value) {
    if (!points || numEdges > float(capacity)) return 0;
    // Built in full size first, so that a buffer too small for the outline gets nothing instead of
    // a cut-off star.
    vecT<float> star[kMaxPoints];
    const int count = buildStar(star, kMaxPoints, rect, value);
    // Equality is refused too, which leaves at least one entry of the caller's buffer free.
    if (count >= capacity) return 0;
    std::copy(star, star + count, points);
    return count;
}

void QV_ShapeStar::paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour*, float value,
                              float alpha) {
    Opacity opacity(context, alpha);
    if (!context || opacity.drawsNothing()) return;
    QV_Colour* fill = opacity.apply(colour ? colour : colours_[0]);
    vecT<float> points[kMaxPoints];
    const int count = buildStar(points, kMaxPoints, rect, value);
    if (fill) {
        context->setColour(fill);
        context->fillPath(points, count);
    }
    // Stroked after the fill so that the border lies on top; it is drawn even when there is no
    // fill colour.
    if (QV_Colour* outline = colours_[1]) {
        context->setColour(outline);
        context->strokePath(points, count, true, outlineWidth);
    }
}
