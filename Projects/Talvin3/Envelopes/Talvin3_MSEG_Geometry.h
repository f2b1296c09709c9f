#pragma once
// The multi-segment envelope's curve set: eight envelope curves and three guides.

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Geometry.h"

class Talvin3_MSEG_Geometry : public QV_UnorderedSpline_Geometry {
public:
    static constexpr int kNumCurves = 8;
    static constexpr int kNumGuides = 3;

    Talvin3_MSEG_Geometry(QV_AudioManServices* audioMan, const char* name)
        : QV_UnorderedSpline_Geometry(audioMan, name, kNumCurves, kNumGuides) {}
};
