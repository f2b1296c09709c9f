#pragma once
// The generic EQ view's work area for morphing two artwork frames (large; one per view, reused every draw).
#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"
#include "QV_View/Controls/EQ/QV_GenericEQ_View.h"

struct QV_View_GenericEQ_View::MorphBlock {
    UnoSpline::UNO_MorphLogic::morphData data;
};
