#pragma once
// Small helpers of the frame-selection tests.
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ObjectLibrary/WavetableAnalysis/AnalysisEigen.h"

namespace FrameSelectionTestSupport {

inline const std::string kEigenFailure = "Eigen assertion failed: ";

// The message of what the call throws; empty when it returns.
inline std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

// One bin per period holding 2^x: with weight 1 the distance of two periods is 2^|x_i - x_j|.
inline Eigen::MatrixXd spectraOf(const std::vector<double>& x) {
    Eigen::MatrixXd S(1, static_cast<Eigen::Index>(x.size()));
    for (size_t i = 0; i < x.size(); ++i) S(0, static_cast<Eigen::Index>(i)) = std::exp2(x[i]);
    return S;
}

}  // namespace FrameSelectionTestSupport
