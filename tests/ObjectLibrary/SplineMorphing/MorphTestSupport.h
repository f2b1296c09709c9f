#pragma once
// A morph work area with a chosen logic, and readers of its pairs.

#include <memory>
#include <utility>
#include <vector>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"

namespace morphtest {

using Pairs = std::vector<std::pair<int, int>>;

inline Pairs pairs(const UnoSpline::UNO_MorphLogic::morphData& data) {
    Pairs out;
    for (int i = 0; i < data.numInterConnects; ++i)
        out.emplace_back(data.interConnects[i].sourceIndex, data.interConnects[i].targetIndex);
    return out;
}

// The block is large; tests keep it on the heap.
template <typename Logic>
struct Morph {
    std::unique_ptr<UnoSpline::UNO_MorphLogic::morphData> data = std::make_unique<UnoSpline::UNO_MorphLogic::morphData>();
    Logic logic;

    Morph(const UnoSpline::Array& source, const UnoSpline::Array& target) {
        data->setCurves(source, target);
        logic.set(data.get());
        logic.createInterconnections();
    }
    std::unique_ptr<UnoSpline::Array> at(float position) {
        auto out = std::make_unique<UnoSpline::Array>();
        logic.morph(*out, position);
        return out;
    }
};

}  // namespace morphtest
