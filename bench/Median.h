#pragma once
// The middle of a benchmark's repeated figures: on a shared machine one slow round moves a mean, not the median.
#include <algorithm>
#include <vector>

inline double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}
