/*
 * Shows a value as an arc around a centre. paintShape picks one of two painters by shapeOption:
 * paintArc moves start, sweep and radii between their Min and Max settings and blends colour slots
 * 0 to 2, while paintRoundedRing grows a band out of the Min settings and optionSize, built as a
 * Bezier path. Both read the shape's own colour slots, not the colours passed in. writeScriptLines
 * and readProperty share one numbering of angles and radii, which has to stay the same on both
 * sides.
 */
#include "QV_View/Controls/Shapes/QV_ShapeCirc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace {

constexpr float kCircDegrees = 0.017453292f;
// Indexed by colour slot: paintArc blends slots 0 to 2 along the value and draws the pointer line
// in slot 3.
constexpr QV_View_Property::NameCell kArcColourNames[4] = {"Start", "Mid", "End", "Pip"};
constexpr QV_View_Property::NameCell kRingColourNames[4] = {"Outer", "Inner", "none", "none"};

// Sine goes to x and negated cosine to y because y grows downwards: 0 lies straight above the
// centre, and a quarter turn lies to its right.
vecT<float> pointAt(vecT<float> centre, float radius, float radians) {
    return {centre.x + radius * std::sin(radians), centre.y - radius * std::cos(radians)};
}

// A ring segment with round ends from angle s to e (degrees) around the centre, as a closed Bezier path.
void appendRoundedSegment(std::vector<SplineSegment>& path, vecT<float> centre, float s, float e, float ringRadius,
                          float width) {
    constexpr float kRadians = 3.1415927f / 180.0f;
    const float sweep = e - s;
    // The caps turn the same way as the sweep, so that both ends bulge outwards; with the opposite
    // sign they would cut into the band.
    const float cap = sweep < 0.0f ? -180.0f : 180.0f;
    // Each arc starts at the point where the one before it really ended, so rounding leaves no
    // gaps between them. The fallback serves while the path is still empty.
    const auto lastPoint = [&path](vecT<float> fallback) { return path.empty() ? fallback : path.back().end; };
    const vecT<float> first = pointAt(centre, ringRadius + width / 2.0f, s * kRadians);
    QV_Geometry::appendArcSplines(path, centre, first, sweep);
    QV_Geometry::appendArcSplines(path, pointAt(centre, ringRadius, e * kRadians), lastPoint(first), cap);
    QV_Geometry::appendArcSplines(path, centre, lastPoint(first), -sweep);
    QV_Geometry::appendArcSplines(path, pointAt(centre, ringRadius, s * kRadians), lastPoint(first), cap);
    // Closes the path exactly. This takes the front of the path as the segment's own start, so the
    // path must be empty on entry.
    if (!path.empty()) path.back().end = path.front().start;
}

}  // namespace

QV_ShapeCirc::QV_ShapeCirc(QV_GuiObjectHost* host, int32_t setting) : QV_Shape(host, setting) {
    setNumberedName("Circ");
    // Slot numbers start at 0 and the colour names at 1: slot 0 takes defaultCirc1, slot 8 takes
    // defaultCirc9.
    for (int i = 0; i < 9; ++i) {
        char name[32];
        QV_STD::snprintf(name, sizeof name, "defaultCirc%d", i + 1);
        colours_[i] = findViewColour(name);
    }
}

// Writes ten entries, so out needs room for ten. They point straight at the fields, and so are of
// use only while this shape lives.
int QV_ShapeCirc::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    // Defaults equal the constructor values, so that a value at its default reloads as itself.
    out[0] = P::floatValue("Rotate Min", &rotateMin, -360.0f, 360.0f, -135.0f, 1.0f);
    out[1] = P::floatValue("Angle Min", &angleMin, -360.0f, 360.0f, 1.0f, 1.0f);
    out[2] = P::floatValue("Inner Min", &innerMin, 0.0f, 1.0f, 0.4f, 0.01f);
    out[3] = P::floatValue("Outer Min", &outerMin, 0.0f, 1.0f, 0.4f, 0.01f);
    out[4] = P::floatValue("Rotate Max", &rotateMax, -360.0f, 360.0f, -135.0f, 1.0f);
    out[5] = P::floatValue("Angle Max", &angleMax, -360.0f, 360.0f, 270.0f, 1.0f);
    out[6] = P::floatValue("Inner Max", &innerMax, 0.0f, 1.0f, 0.45f, 0.01f);
    out[7] = P::floatValue("Outer Max", &outerMax, 0.0f, 1.0f, 0.45f, 0.01f);
    out[8] = P::floatValue("OptionSize", &optionSize, 0.0f, 100.0f, 50.0f, 1.0f);
    out[9] = P::integer("Shape Option", &shapeOption, 0.0f, 4.0f, 0.0f);
    out[9].step = 1.0f;
    return 10;
}

const char* QV_ShapeCirc::getTypeName() const { return "circ"; }

int QV_ShapeCirc::getNumColours() const { return 4; }

void QV_ShapeCirc::getColourName(int index, char* buffer, int size) const {
    // An index out of range leaves the buffer as it was.
    if (!buffer || size <= 0 || index < 0 || index >= 4) return;
    if (shapeOption == 0) QV_STD::snprintf(buffer, size_t(size), "%s", kArcColourNames[index]);
    else if (shapeOption == 1) QV_STD::snprintf(buffer, size_t(size), "%s", kRingColourNames[index]);
    else QV_Shape::getColourName(index, buffer, size);
}

void QV_ShapeCirc::writeScriptLines(FILE* file) {
    if (!file) return;
    QV_Shape::writeScriptLines(file);
    // The position in these arrays is the id in the script. It differs from the attribute order,
    // and readProperty has to list the fields in the same way.
    const float angles[4] = {rotateMin, angleMin, rotateMax, angleMax};
    const float radii[4] = {innerMin, outerMin, innerMax, outerMax};
    for (int i = 0; i < 4; ++i)
        std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='angles' id='%d' value='%.2f'", name_, i,
                     double(angles[i]));
    for (int i = 0; i < 4; ++i)
        std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='radius' id='%d' value='%.2f'", name_, i,
                     double(radii[i]));
}

void QV_ShapeCirc::readProperty(const char* name, int32_t id, const char* value) {
    QV_Shape::readProperty(name, id, value);
    // The id is checked before it indexes the arrays below; the base class has already seen the
    // property by then.
    if (!name || !value || id < 0 || id > 3) return;
    float* const angles[4] = {&rotateMin, &angleMin, &rotateMax, &angleMax};
    float* const radii[4] = {&innerMin, &outerMin, &innerMax, &outerMax};
    if (std::strcmp(name, "angles") == 0) scanFinite(value, *angles[id]);
    else if (std::strcmp(name, "radius") == 0) scanFinite(value, *radii[id]);
}

void QV_ShapeCirc::paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour*, QV_Colour*, float value,
                              float alpha) {
    if (!context) return;
    if (shapeOption == 1) paintRoundedRing(context, rect, value);
    else paintArc(context, rect, value, alpha);
}

void QV_ShapeCirc::paintArc(QV_Context* context, const QV_Rect& rect, float v, float alpha) {
    if (alpha == 0.0f) return;
    const vecT<float> centre{rect.x + centreX * rect.w, rect.y + centreY * rect.h};
    const float m = std::min(rect.w, rect.h);
    // Radii are fractions of the shorter side: 0.45 in a rectangle of 100 by 80 is 36 pixels, and
    // 0.5 reaches the nearer edges when the centre is in the middle.
    const float inner = (innerMin + (innerMax - innerMin) * v) * m;
    const float outer = (outerMin + (outerMax - outerMin) * v) * m;
    const float start = rotateMin + (rotateMax - rotateMin) * v;
    // angleMin and angleMax are sweeps added to the start, not end angles. With the default
    // settings the end goes from -134 at value 0 through 0.5 at value 0.5 to 135 at value 1.
    const float end = start + angleMin + (angleMax - angleMin) * v;

    // Each half of the value range blends one pair of slots: 0.25 is midway between slots 0 and 1,
    // 0.5 is slot 1 alone, and 1 is slot 2 alone.
    QV_Colour* first = v < 0.5f ? colours_[0] : colours_[1];
    QV_Colour* second = v < 0.5f ? colours_[1] : colours_[2];
    const float f = v < 0.5f ? 2.0f * v : 2.0f * (v - 0.5f);
    // With one colour of the pair missing, the other is used unblended.
    if (!first) {
        first = second;
        second = nullptr;
    }
    if (!first) {
        context->setColour(0.0f, 0.0f, 0.0f, 1.0f);
    } else if (!second) {
        context->setColour(first->getRed(), first->getGreen(), first->getBlue(), first->getAlpha() * alpha);
    } else {
        const auto mix = [f](float a, float b) { return a + (b - a) * f; };
        context->setColour(mix(first->getRed(), second->getRed()), mix(first->getGreen(), second->getGreen()),
                           mix(first->getBlue(), second->getBlue()),
                           mix(first->getAlpha() * alpha, second->getAlpha() * alpha));
    }
    // The sweep may be negative, so the two angles are put in ascending order here.
    context->fillArc(centre, inner, outer, std::min(start, end), std::max(start, end));

    if (QV_Colour* pip = colours_[3]) {
        context->setColour(pip->getRed(), pip->getGreen(), pip->getBlue(), pip->getAlpha() * alpha);
        // Uses the unsorted end, so the pointer stays at the moving end even when the arc runs
        // anticlockwise.
        const float radians = end * kCircDegrees;
        context->drawLine(pointAt(centre, inner, radians), pointAt(centre, outer, radians), 1.0f);
    }
}

void QV_ShapeCirc::paintRoundedRing(QV_Context* context, const QV_Rect& rect, float v) {
    const vecT<float> centre{rect.x + 0.5f * rect.w, rect.y + 0.5f * rect.h};
    const float m = std::min(rect.w, rect.h);
    const float r1 = innerMin * m, r2 = outerMin * m;
    const float ringRadius = (r1 + r2) / 2.0f;
    const float width = std::fabs(r2 - r1);
    // Here angleMin is the angle reached at value 1, not a sweep: from -135 to 135, value 0.5 ends
    // at 0.
    const float end = rotateMin + (angleMin - rotateMin) * v;
    std::vector<SplineSegment> path;
    // Both bands share the middle radius, and slot 1 is painted over slot 0: a ring 20 wide with
    // optionSize 50 gets an inner band 10 wide.
    const float widths[2] = {width, width * optionSize * 0.01f};
    for (int slot = 0; slot < 2; ++slot) {
        if (!colours_[slot]) continue;
        context->setColourAt(colours_[slot], v, 1.0f);
        // The path is reused for the second band and must be emptied first, as
        // appendRoundedSegment closes it to its first point.
        path.clear();
        appendRoundedSegment(path, centre, rotateMin, end, ringRadius, widths[slot]);
        context->fillSplines(path);
    }
}
