/*
 * Changes the passive curve by the level or the shape of the active one. The four level rules go
 * through followReference, which pairs passive points with the reference segments over them;
 * printTo inserts whole runs of reference points, the two cuts leave the work to combineWithGuide,
 * and addFitting adds sampled offsets. The TemporarySelection on the active array has to be in
 * place before that array is copied, because the copy carries the selection flags that are tested
 * later.
 */
#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_GuideOps.h"

#include <algorithm>

#include "ObjectLibrary/SplineEditing/UnoSpline_Selection.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Transforms.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Guide.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"

namespace UNO_GuideOps {

using UnoSpline::Array;
using UNO_CurveOps::TemporarySelection;
namespace PointFlag = UnoSpline::PointFlag;

namespace {

constexpr double kGuideSolveTolerance = 1e-10;

enum class PointRule { maxTo, minTo, scaleBelow, scaleAbove };

// g is the reference level. For y = 0.4 and g = 0.5, scaleBelow shrinks the distance from 0 and
// gives 0.2, while scaleAbove shrinks the distance from 1 and gives 1 - 0.6 * 0.5 = 0.7.
float applyRule(PointRule rule, float y, float g) {
    switch (rule) {
        case PointRule::maxTo: return y > g ? g : y;
        case PointRule::minTo: return y < g ? g : y;
        case PointRule::scaleBelow: return y * g;
        case PointRule::scaleAbove: return 1.0f - (1.0f - y) * (1.0f - g);
    }
    return y;
}

// Takes the curve parameter, not an x position; followReference solves for it first, because the
// handles can make x advance unevenly along t.
float guideLevelAt(const UnoSpline::BezierSegment& s, double t) {
    const double u = 1.0 - t;
    return float(u * u * u * s.start.y + 3.0 * u * u * t * s.c1.y + 3.0 * u * t * t * s.c2.y + t * t * t * s.end.y);
}

// Every passive point within a selected reference segment is changed by that segment's level at its x; a point on a
// reference point shared by two segments is changed by both, one after the other.
void followReference(Array& active, UNO_CurveOpContext& context, PointRule rule) {
    Array* passive = context.passiveArray;
    if (!passive) return;
    TemporarySelection selection(active, 2);
    // A copy, so that fitting the reference to the passive curve's x range leaves the edited curve
    // alone.
    Array reference = active;
    UnoSpline::matchXRange(reference, *passive);
    const int n = reference.validCount();
    if (n < 2 || passive->rangeBegin() >= passive->rangeEnd()) return;
    for (int q = passive->rangeBegin(); q < passive->rangeEnd(); ++q) {
        UnoSpline::Point& point = passive->Points[q];
        for (int i = 0; i + 1 < n; ++i) {
            const UnoSpline::Point& left = reference.Points[i];
            const UnoSpline::Point& right = reference.Points[i + 1];
            if (!left.has(PointFlag::selected) || !right.has(PointFlag::selected)) continue;  // a selected segment
            if (!(left.XY.x <= point.XY.x && point.XY.x <= right.XY.x)) continue;
            const UnoSpline::BezierSegment segment = UnoSpline::segmentBetween(left, right);
            const double t = UnoSpline::solveBezierT(segment, nullptr, nullptr, point.XY.x, -1.0, kGuideSolveTolerance);
            point.XY.y = applyRule(rule, point.XY.y, guideLevelAt(segment, t));
        }
    }
}

void cutWithGuide(Array& active, UNO_CurveOpContext& context, bool keepUpper) {
    if (!context.passiveArray) return;
    TemporarySelection selection(active, 2);
    UnoSpline::combineWithGuide(*context.passiveArray, active, keepUpper);
}

}  // namespace

void maxTo(Array& active, UNO_CurveOpContext& context) { followReference(active, context, PointRule::maxTo); }
void minTo(Array& active, UNO_CurveOpContext& context) { followReference(active, context, PointRule::minTo); }
void scaleBelow(Array& active, UNO_CurveOpContext& context) {
    followReference(active, context, PointRule::scaleBelow);
}
void scaleAbove(Array& active, UNO_CurveOpContext& context) {
    followReference(active, context, PointRule::scaleAbove);
}

void printTo(Array& active, UNO_CurveOpContext& context) {
    Array* passive = context.passiveArray;
    if (!passive) return;
    TemporarySelection selection(active, 2);
    Array reference = active;
    UnoSpline::matchXRange(reference, *passive);
    Array piece;
    for (int i = reference.rangeBegin(); i < reference.rangeEnd(); ++i) {
        // An unselected point ends the run collected so far, and the count test passes over
        // further unselected ones. With points 1, 2 and 4 of 0 to 4 selected, 1 and 2 are inserted
        // on reaching point 3, and 4 after the loop.
        if (reference.Points[i].has(PointFlag::selected)) {
            UnoSpline::addPoint(piece, reference.Points[i], -1);
        } else if (piece.count > 0) {
            UnoSpline::insertPoint(*passive, piece, true);
            piece = Array{};
        }
    }
    // A run that reaches the end has no unselected point behind it to trigger its insertion.
    if (piece.count > 0) UnoSpline::insertPoint(*passive, piece, true);
}

// The guide wins where the curve lies above it: the lower of the two remains.
void cutAbove(Array& active, UNO_CurveOpContext& context) { cutWithGuide(active, context, false); }
void cutBelow(Array& active, UNO_CurveOpContext& context) { cutWithGuide(active, context, true); }

void addFitting(Array& active, UNO_CurveOpContext& context) {
    Array* passive = context.passiveArray;
    if (!passive || passive->validCount() == 0) return;
    TemporarySelection selection(active, 2);
    const int begin = passive->rangeBegin();
    const int end = passive->rangeEnd();
    for (int q = begin; q < end; ++q) {
        float v = 0.0f;
        // A level of 0.5 changes nothing and 0.7 raises the point by 0.2; where no selected value
        // is found, the point keeps its level.
        if (UnoSpline::getSelectedValueAt(active, &v, passive->Points[q].XY.x)) passive->Points[q].XY.y += v - 0.5f;
    }
    float lo = passive->Points[0].XY.y;
    float hi = lo;
    for (int q = begin; q < end; ++q) {
        lo = std::min(lo, passive->Points[q].XY.y);
        hi = std::max(hi, passive->Points[q].XY.y);
    }
    if (!(hi > 1.0f || lo < 0.0f)) return;
    for (int q = begin; q < end; ++q) {
        float& y = passive->Points[q].XY.y;
        // A span of at most 1 can leave 0..1 on one side only, so a shift is enough: -0.2..0.6
        // becomes 0..0.8. A larger span is centred on 0.5 and scaled: in -0.5..1.5 the top becomes
        // (1.5 - 0.5) / 2 + 0.5 = 1.
        if (hi - lo <= 1.0f) y = lo < 0.0f ? y - lo : y - (hi - 1.0f);
        else y = (y - (hi + lo) * 0.5f) / (hi - lo) + 0.5f;
    }
}

}  // namespace UNO_GuideOps
