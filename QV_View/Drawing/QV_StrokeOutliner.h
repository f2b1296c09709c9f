#pragma once
// Turns polylines into outline polygons: the software renderer has no line primitive, so every stroke is filled
// as the polygon this outliner produces (an open sub-path gives one closed polygon, a closed one two rings that
// the non-zero fill draws as a band).

#include <cstdint>
#include <vector>

#include "VoxarumFrame/Geometry/vecT.h"

// The outliner's parameters and work lists. Callers set the three style fields; the rest is set by each call and
// the lists keep their capacity between calls.
struct QV_StrokeStyle {
    int32_t capStyle = 0;   // 0 butt, 1 square, 2 round
    int32_t joinStyle = 0;  // 0 miter, 1 bevel, 2 round
    float miterFactor = 3.0f;  // miter limit in half widths
    float halfWidthX = 0.0f;
    float halfWidthY = 0.0f;
    float miterLimit = 0.0f;
    std::vector<vecT<float>> sideA;
    std::vector<vecT<float>> sideB;
};

namespace QV_StrokeOutliner {

// Clears out and fills it with the outlines of all sub-paths (separated by the separator point); sub-paths of
// one point are skipped. Fewer than two points in all: logged, out stays empty.
void outlinePolyline(QV_StrokeStyle& style, const vecT<float>* points, int count, std::vector<vecT<float>>& out,
                     bool closed, float width);
// Appends the outline of one sub-path without separators inside.
void outlineSubPath(QV_StrokeStyle& style, const vecT<float>* points, int count, std::vector<vecT<float>>& out,
                    bool closed, float width);
// Appends point - hw*normal, the cap's points, then point + hw*normal. The cap points away from the stroke:
// backwards at a start, forwards at an end. Extended caps are square caps that reach miterFactor/2 half widths.
void addCap(QV_StrokeStyle& style, std::vector<vecT<float>>& list, bool extended, bool atEnd, vecT<float> point,
            vecT<float> normal);
// Appends from, the points of the shorter arc around centre, then to.
void addRoundJoin(QV_StrokeStyle& style, std::vector<vecT<float>>& list, bool clockwise, vecT<float> centre,
                  vecT<float> from, vecT<float> to);

}  // namespace QV_StrokeOutliner
