/*
 * Draws two test figures from five points that both take from a common base. The base describes
 * the points and the line width as properties and, at each painting, turns the percentages into
 * positions in points_, which the painting code reads afterwards. The ring test then strokes a
 * circle around one of these points, while the miter test sends all of them through the stroke
 * outliner, fills the result and outlines that result again. collectPoints() therefore has to run
 * before any use of points_, and the stroke outline before its contour.
 */
#include "QV_View/Controls/Shapes/QV_StrokeTestShapes.h"

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Drawing/QV_StrokeOutliner.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
// x and y alternate, so point i finds its names at 2 * i and 2 * i + 1, the same places its two
// entries take in describePoints().
constexpr QV_View_Property::NameCell kStrokeTestNames[2 * QV_StrokeTestShape::kPoints] = {
    "x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4", "x5", "y5"};
}  // namespace

QV_StrokeTestShape::QV_StrokeTestShape(QV_GuiObjectHost* host, int32_t setting, float width)
    : QV_Shape(host, setting), lineWidth(width) {}

int QV_StrokeTestShape::getNumColours() const { return 2; }

int QV_StrokeTestShape::describePoints(QV_View_Property* out, float widthDefault, float widthStep) {
    for (int i = 0; i < kPoints; ++i) {
        // The defaults 0, 25, 50, 75 and 100 lie on the rectangle's diagonal and match the initial
        // values in the header.
        const float fallback = 25.0f * float(i);
        out[2 * i] = QV_View_Property::floatValue(kStrokeTestNames[2 * i], &x[i], 0.0f, 100.0f, fallback, 1.0f);
        out[2 * i + 1] =
            QV_View_Property::floatValue(kStrokeTestNames[2 * i + 1], &y[i], 0.0f, 100.0f, fallback, 1.0f);
    }
    out[2 * kPoints] = QV_View_Property::floatValue("Line Width", &lineWidth, 1.0f, 100.0f, widthDefault, widthStep);
    // The count is also the index of the first free entry, where QV_RingTest adds its radius.
    return 2 * kPoints + 1;
}

void QV_StrokeTestShape::collectPoints(const QV_Rect& rect) {
    // Emptied first, or each painting would add five more points. With rect.x = 10 and rect.w =
    // 200 an x of 25 lands at 10 + 25 * 200 * 0.01 = 60.
    points_.clear();
    for (int i = 0; i < kPoints; ++i) points_.push_back({rect.x + x[i] * rect.w * 0.01f, rect.y + y[i] * rect.h * 0.01f});
}

QV_RingTest::QV_RingTest(QV_GuiObjectHost* host, int32_t setting) : QV_StrokeTestShape(host, setting, 1.4f) {}

int QV_RingTest::getAttributeNames(QV_View_Property* out) {
    const int count = describePoints(out, 1.4f, 0.1f);
    out[count] = QV_View_Property::floatValue("Radius", &radius, 1.0f, 100.0f, 1.0f, 0.1f);
    return count + 1;
}

const char* QV_RingTest::getTypeName() const { return "ring test"; }

void QV_RingTest::paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour*, float,
                             float alpha) {
    Opacity opacity(context, alpha);
    if (!context || opacity.drawsNothing()) return;
    QV_Colour* stroke = opacity.apply(colour ? colour : colours_[0]);
    collectPoints(rect);
    if (!stroke) return;
    logRect("painting Ring Test", rect);
    context->setColour(stroke);
    // The middle point is index 2; the other four do not affect the ring. Radius and line width
    // are passed on as they are, not scaled with the rectangle as the points are.
    context->strokeCircle(points_[2], radius, lineWidth);
}

QV_MiterTest::QV_MiterTest(QV_GuiObjectHost* host, int32_t setting) : QV_StrokeTestShape(host, setting, 10.0f) {}

int QV_MiterTest::getAttributeNames(QV_View_Property* out) { return describePoints(out, 10.0f, 1.0f); }

const char* QV_MiterTest::getTypeName() const { return "miter test"; }

void QV_MiterTest::paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour*, float,
                              float alpha) {
    Opacity opacity(context, alpha);
    if (!context || opacity.drawsNothing()) return;
    QV_Colour* stroke = opacity.apply(colour ? colour : colours_[0]);
    collectPoints(rect);
    if (!stroke) return;
    logRect("painting Miter Test", rect);
    context->setColour(stroke);
    // One style serves both outliner calls, so the contour is joined in the same way as the stroke
    // it surrounds.
    QV_StrokeStyle style;
    style.joinStyle = 2;
    style.miterFactor = 3.0f;
    QV_StrokeOutliner::outlinePolyline(style, points_.data(), int(points_.size()), outline_, false, lineWidth);
    context->fillPath(outline_);
    bool nearOrigin = false;
    // The outline can hold separator entries that are not positions, so they are left out of this
    // test. One real point with x and y both below 20 is enough to print the whole outline,
    // separators included.
    for (const vecT<float>& p : outline_)
        nearOrigin = nearOrigin || (!QV_Geometry::isSeparator(p) && p.x < 20.0f && p.y < 20.0f);
    if (nearOrigin)
        for (const vecT<float>& p : outline_) QV_STD::printMessage("%f %f", double(p.x), double(p.y));
    context->setColour(1.0f, 0.5f, 0.0f, 1.0f);
    // The filled outline becomes the input here, and a second vector takes the result so that the
    // input is not overwritten while it is read.
    QV_StrokeOutliner::outlinePolyline(style, outline_.data(), int(outline_.size()), contour_, true, 1.0f);
    context->fillPath(contour_);
}
