// The morph controller's drawing: both curves, the point pairs between them, the morphed curve and the morph
// vectors.
#include <algorithm>
#include <cmath>

#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_MorphController.h"
#include "QV_View/SplineEditor/Drawing/QV_SplineDraw_Layer.h"

namespace {

constexpr float kMorphPairWidth = 1.0f;
constexpr float kMorphPairHoverWidth = 3.0f;
constexpr float kMorphVectorLineWidth = 1.0f;

}  // namespace

// Paints from back to front: backgrounds, both curves, pair lines, points, the morphed curve and
// last the morph vectors. Later layers cover earlier ones, so moving a step changes what stays
// visible. The areas must have been placed by setFrame.
void UNO_Curve_MorphController::draw(QV_Context* context) {
    if (!context) return;
    UnoSpline::Array* source = sourceArea.curve;
    UnoSpline::Array* target = targetArea.curve;
    chooseLogic();
    if (source && target) {
        // Points may have moved since setFrame, so the data is refreshed at each draw before the
        // pairs are rebuilt from it.
        data.setCurves(*source, *target);
        if (currentLogic) currentLogic->createInterconnections();
    }
    if (curveStyle.backgroundColour) {
        context->setColour(curveStyle.backgroundColour);
        context->fillRect(sourceArea.bounds);
        context->fillRect(targetArea.bounds);
    }
    UNO_CurveLayer::drawCurvePath(curveStyle, context, sourceArea, -1, -1);
    UNO_CurveLayer::drawCurvePath(curveStyle, context, targetArea, -1, -1);

    // The null test is needed because a null hoverCurve would otherwise equal a missing source.
    const bool onSource = source && hoverCurve == source;
    const bool onTargetPoint = target && hoverCurve == target && hoverKind == UNO_HoverKind::point;
    // Hovering a morph vector counts as hovering its source point, so the pair lines of that point
    // widen too.
    const int hoveredSource =
        onSource && (hoverKind == UNO_HoverKind::point || hoverKind == UNO_HoverKind::morphVector) ? hoverIndex : -1;
    const int hoveredTarget = onTargetPoint ? hoverIndex : -1;
    if (currentLogic && source && target) drawInterconnections(context, hoveredSource, hoveredTarget);

    UNO_CurveLayer::drawPointsAndHandles(curveStyle, context, sourceArea, onSource ? hoverIndex : -1,
                                         onSource ? hoverKind : UNO_HoverKind::none);
    UNO_CurveLayer::drawPointsAndHandles(curveStyle, context, targetArea, onTargetPoint ? hoverIndex : -1,
                                         onTargetPoint ? UNO_HoverKind::point : UNO_HoverKind::none);

    // Without a logic (a morph type no logic serves, none chosen before) there is nothing to morph.
    if (currentLogic && source && target) {
        computeMorph(position);
        UnoSpline::Array& morphed = morphVectorTool.workCurve;
        // Done after computeMorph, so that the marks land on the points just computed.
        for (int i = 0; i < morphed.validCount(); ++i) morphed.Points[i].setFlag(UnoSpline::PointFlag::selected, true);
        UNO_CurveLayer::drawCurvePath(morphStyle, context, morphArea, -1, -1);
        UNO_CurveLayer::drawPointsAndHandles(morphStyle, context, morphArea, -1, UNO_HoverKind::none);
    }
    // Uses the morph style but the source frame, since the vectors belong to source points; it
    // needs neither a logic nor a target.
    drawMorphVectors(morphStyle, context, sourceArea, onSource ? hoverIndex : -1,
                     onSource ? hoverKind : UNO_HoverKind::none);
}

void UNO_Curve_MorphController::drawInterconnections(QV_Context* context, int hoveredSource, int hoveredTarget) {
    const UnoSpline::Array* source = sourceArea.curve;
    const UnoSpline::Array* target = targetArea.curve;
    if (!context || !source || !target) return;
    const float sourceWidth = UnoSpline::xExtent(*source);
    const float targetWidth = UnoSpline::xExtent(*target);
    // Without ease the path between two paired points is straight, so one line is enough.
    const bool straight = source->easeIn == 0.0f && source->easeOut == 0.0f;
    const float offset = targetArea.bounds.y - sourceArea.bounds.y;
    context->setColour(kPairColour);
    // Keeps the loop within the fixed capacity of interConnects, whatever the count says.
    const int pairs = std::clamp(data.numInterConnects, 0, UnoSpline::kMaxInterConnects);
    for (int k = 0; k < pairs; ++k) {
        const UnoSpline::InterConnect& pair = data.interConnects[k];
        // Skips pairs whose indices do not fit the current curves. No negative index gets past
        // this, so a hovered index of -1 matches nothing below.
        if (pair.sourceIndex < 0 || pair.sourceIndex >= source->validCount() || pair.targetIndex < 0 ||
            pair.targetIndex >= target->validCount())
            continue;
        const vecT<float> s = source->Points[pair.sourceIndex].XY;
        const vecT<float> t = target->Points[pair.targetIndex].XY;
        const float width =
            pair.sourceIndex == hoveredSource || pair.targetIndex == hoveredTarget ? kMorphPairHoverWidth : kMorphPairWidth;
        if (straight || s.x == t.x || !currentLogic) {
            context->drawLine(UNO_FrameMapping::toScreen(sourceArea, sourceWidth, s),
                              UNO_FrameMapping::toScreen(targetArea, targetWidth, t), width);
            continue;
        }
        const vecT<float> a = UNO_FrameMapping::toScreen(sourceArea, sourceWidth, s);
        // Both ends are mapped in the source frame; the way down to the target area is added
        // separately, as step * offset.
        const vecT<float> b = UNO_FrameMapping::toScreen(sourceArea, sourceWidth, t);
        // One point for every two pixels of horizontal distance, held within 3 to 62: 81.6 pixels
        // give 81 / 2 = 40, 5 pixels give 2 and so 3, 300 give 150 and so 62. The minimum also
        // keeps count - 1 from being zero.
        const int count = std::clamp(int(std::floor(std::fabs(b.x - a.x))) / 2, kMinEasedPathPoints, kMaxEasedPathPoints);
        pathPoints.clear();
        for (int j = 0; j < count; ++j) {
            const float step = float(j) / float(count - 1);
            const float u = currentLogic->getEasedPosition(step);
            // The eased u moves between the two points while the plain step moves down, the same
            // split setFrame uses for the width and height of the morph area's travel.
            pathPoints.push_back({a.x + u * (b.x - a.x), a.y + u * (b.y - a.y) + step * offset});
        }
        context->strokePath(pathPoints.data(), int(pathPoints.size()), false, width);
    }
}

void UNO_Curve_MorphController::drawMorphVectors(const CurveDrawStyle& drawStyle, QV_Context* context,
                                                 const CurveFrame& frame, int hoveredIndex, int hoveredKind) {
    const UnoSpline::Array* curve = frame.curve;
    if (!context || !curve) return;
    const float width = UnoSpline::xExtent(*curve);
    for (int i = 0; i < curve->validCount(); ++i) {
        const UnoSpline::Point& p = curve->Points[i];
        if (!p.has(UnoSpline::PointFlag::hasMorphVector)) continue;
        const vecT<float> from = UNO_FrameMapping::toScreen(frame, width, p.XY);
        // MV is a position in curve coordinates, not an offset from XY, so it maps like a point.
        const vecT<float> to = UNO_FrameMapping::toScreen(frame, width, p.MV);
        if (drawStyle.pointColour) context->setColour(drawStyle.pointColour);
        context->drawLine(from, to, kMorphVectorLineWidth);
        context->fillCircle(to, drawStyle.dotRadius);
        // hoveredIndex can also name a hovered point, so the kind is checked too. The ring scales
        // with the dot: a dotRadius of 2 gives 4 and 1.
        if (hoveredKind == UNO_HoverKind::morphVector && i == hoveredIndex)
            context->strokeCircle(to, 2.0f * drawStyle.dotRadius, 0.5f * drawStyle.dotRadius);
    }
}
