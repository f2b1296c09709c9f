/*
 * Paints a circular scale as a run of small filled polygons and describes the fields that shape
 * it. Each painting starts from the current field values: paintShape() turns them into a number of
 * steps, an angle per step and sizes scaled to the rectangle, lets the static buildTick() write
 * one tick into a stack buffer, and fills that tick before the next one overwrites it.
 * getAttributeNames() hands out the addresses of the same fields, so a value changed there counts
 * at the next painting. No geometry is kept in between.
 */
#include "QV_View/Controls/Shapes/QV_ShapeTickRing.h"

#include <algorithm>
#include <cmath>

#include "QV_View/Drawing/QV_Context.h"

namespace {
constexpr float kTickRadians = 3.1415927f / 180.0f;

// Sine for x and negated cosine for y turn the usual angle so that 0 gives (0, -1), up on a y axis
// growing downwards, and 90 gives (1, 0), right.
vecT<float> tickDirection(float degrees) {
    return {std::sin(degrees * kTickRadians), -std::cos(degrees * kTickRadians)};
}
}  // namespace

QV_ShapeTickRing::QV_ShapeTickRing(QV_GuiObjectHost* host, int32_t setting) : QV_Shape(host, setting) {
    setNumberedName("Tick Ring");
}

// out needs room for 10 entries. The entries point into this object and must not outlive it; the
// defaults repeat the initial values in the header, so change both together.
int QV_ShapeTickRing::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    out[0] = P::floatValue("minAngle", &minAngle, -360.0f, 360.0f, -150.0f, 1.0f);
    out[1] = P::floatValue("maxAngle", &maxAngle, -360.0f, 360.0f, 150.0f, 1.0f);
    out[2] = P::floatValue("numTicks", &numTicks, 2.0f, 100.0f, 5.0f, 1.0f);
    out[3] = P::floatValue("numDivs", &numDivs, 0.0f, 10.0f, 0.0f, 1.0f);
    out[4] = P::floatValue("innerRadius", &innerRadius, 0.0f, 100.0f, 50.0f, 1.0f);
    out[5] = P::floatValue("outerRadius", &outerRadius, 0.0f, 100.0f, 70.0f, 1.0f);
    out[6] = P::floatValue("tickWidth", &tickWidth, 0.1f, 10.0f, 2.0f, 0.1f);
    out[7] = P::floatValue("divWidth", &divWidth, 1.0f, 100.0f, 1.0f, 1.0f);
    out[8] = P::floatValue("divLen", &divLen, 0.0f, 100.0f, 0.0f, 1.0f);
    out[9] = P::floatValue("shape", &shape, 0.0f, 1.0f, 0.0f, 1.0f);
    return 10;
}

const char* QV_ShapeTickRing::getTypeName() const { return "tick ring"; }

int QV_ShapeTickRing::getNumColours() const { return 1; }

int QV_ShapeTickRing::buildTick(vecT<float>* points, int shape, vecT<float> centre, float angle, float outer,
                                float inner, float width) {
    const vecT<float> d = tickDirection(angle);
    if (shape == 0) {
        // Corners run round the bar so that the path does not cross itself. Angle 0, centre (0,
        // 0), inner 50, outer 70 and width 2 give (1, -50), (-1, -50), (-1, -70), (1, -70).
        const vecT<float> p = centre + d * inner;
        const vecT<float> q = centre + d * outer;
        const vecT<float> v = tickDirection(angle + 90.0f) * (width / 2.0f);
        points[0] = p + v;
        points[1] = p - v;
        points[2] = q - v;
        points[3] = q + v;
        return 4;
    }
    if (shape == 1) {
        // For a dot, inner is the distance of its middle from the centre and outer its own radius.
        // A radius of 1 gives 5 corners, 12.4 gives 24 and 40 gives 30, which stays within
        // kTickPoints.
        const int count = std::clamp(int(2.0f * outer), 5, 30);
        const vecT<float> m = centre + d * inner;
        const float step = 360.0f / float(count);
        float phi = 0.0f;
        for (int j = 0; j < count; ++j, phi += step) points[j] = m + tickDirection(phi) * outer;
        return count;
    }
    return 0;
}

void QV_ShapeTickRing::paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour*, float,
                                  float alpha) {
    Opacity opacity(context, alpha);
    if (!context || opacity.drawsNothing()) return;
    // A colour passed by the caller wins over the shape's own slot 0.
    QV_Colour* fill = opacity.apply(colour ? colour : colours_[0]);
    // Script values are not limited: counts are cut to a range whose product fits, and a negative division
    // count (no spacing between main ticks) draws nothing.
    const int mainTicks = int(std::clamp(numTicks, -1.0e4f, 1.0e4f));
    const int divisions = int(std::clamp(numDivs, -1.0e4f, 1.0e4f));
    // n counts steps, not ticks: 5 main ticks with 3 divisions make 4 * 4 = 16 steps, hence 17
    // ticks, main ones at every fourth index.
    const int n = (mainTicks - 1) * (divisions + 1);
    // The test of divisions is needed beside that of n: a count of -1 gives n = 0, and the
    // remainder by divisions + 1 below would divide by zero.
    if (n < 0 || divisions < 0) return;
    const float h = rect.w / 2.0f;
    const vecT<float> centre{rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f};
    // With a single tick there is no step: it sits at minAngle and takes the gradient's start.
    const float step = n > 0 ? (maxAngle - minAngle) / float(n) : 0.0f;
    // Limited before the cast because converting a float outside int's range is undefined. The
    // ends -1 and 2 are both shapes for which buildTick() returns no points.
    const int tickShape = int(std::clamp(shape, -1.0f, 2.0f));
    vecT<float> points[kTickPoints];
    float angle = minAngle;
    for (int i = 0; i <= n; ++i, angle += step) {
        const bool main = i % (divisions + 1) == 0;
        const float inner = innerRadius * h / 100.0f;
        // Division sizes are percentages of the main tick's sizes: with h = 100, outerRadius 70
        // and divLen 80 the outer value is 56, and tickWidth 2 with divWidth 50 gives a width of
        // 1.
        const float outer = main ? outerRadius * h / 100.0f : divLen / 100.0f * outerRadius * h / 100.0f;
        const float width = main ? tickWidth * h / 100.0f : divWidth / 100.0f * h * tickWidth / 100.0f;
        const int count = buildTick(points, tickShape, centre, angle, outer, inner, width);
        if (!fill) continue;
        context->setColourAt(fill, n > 0 ? float(i) / float(n) : 0.0f, 1.0f);
        context->fillPath(points, count);
    }
}
