#pragma once
// Operations that combine the edited curve with a guide curve. The active array (the one the controller edits) is
// the reference; the passive one (context.passiveArray) changes. Without a passive array they do nothing. When
// fewer than two reference points are selected, the whole reference takes part for the run.

#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOps.h"

namespace UNO_GuideOps {

// Limits the passive curve from above (maxTo) or below (minTo) by the reference.
void maxTo(UnoSpline::Array& active, UNO_CurveOpContext& context);
void minTo(UnoSpline::Array& active, UNO_CurveOpContext& context);
// Scales the passive curve towards 0 (below) or towards 1 (above) by the reference's level.
void scaleBelow(UnoSpline::Array& active, UNO_CurveOpContext& context);
void scaleAbove(UnoSpline::Array& active, UNO_CurveOpContext& context);
// Replaces the passive curve by each run of selected reference points over the run's x range.
void printTo(UnoSpline::Array& active, UNO_CurveOpContext& context);
// Replaces the passive curve by the reference where it lies above (cutAbove) or not above (cutBelow) it.
void cutAbove(UnoSpline::Array& active, UNO_CurveOpContext& context);
void cutBelow(UnoSpline::Array& active, UNO_CurveOpContext& context);
// Adds the reference's offset from 0.5 to the passive curve, then brings the result back into 0..1.
void addFitting(UnoSpline::Array& active, UNO_CurveOpContext& context);

}  // namespace UNO_GuideOps
