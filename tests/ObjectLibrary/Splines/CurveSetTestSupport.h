#pragma once
// A curve set filled with its defaults, and short ways to store curves and positions into it.

#include <initializer_list>
#include <memory>
#include <utility>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveSet.h"

namespace curvesettest {

inline std::unique_ptr<QV_UnorderedSpline_CurveSet> defaultSet(int curves = 16, int guides = 3) {
    auto set = std::make_unique<QV_UnorderedSpline_CurveSet>(curves, guides);
    for (int i = 0; i < set->numIndexes(); ++i) set->storeDefault(i);
    set->takeChanged();
    return set;
}

inline bool store(QV_UnorderedSpline_CurveSet& set, int index, const UnoSpline::Array& curve) {
    return set.storeComplex(index, &curve, int32_t(sizeof(curve)));
}

// Only the listed curves are active, at the given positions.
inline void activate(QV_UnorderedSpline_CurveSet& set, std::initializer_list<std::pair<int, float>> entries) {
    std::unique_ptr<QV_CurvePosition[]> list(new QV_CurvePosition[size_t(set.numCurves())]);
    for (int i = 0; i < set.numCurves(); ++i) list[i] = {float(i), 0};
    for (auto [index, position] : entries) list[index] = {position, QV_CurvePosition::kActive};
    set.storeComplex(set.positionsIndex(), list.get(), int32_t(sizeof(QV_CurvePosition)) * set.numCurves());
}

}  // namespace curvesettest
