// Moving period boundaries so that each period's last sample meets its first: the loop then joins without a
// step when the period is played as a single cycle.
#include <algorithm>
#include <cmath>

#include "ObjectLibrary/WavetableAnalysis/AudioToWavetable.h"

namespace WavetableAnalysis {

void refinePeriodBoundaries(const Eigen::VectorXd& y, std::vector<AudioToWavetable::Period>& periods) {
    const int64_t n = y.size();
    const double tolerance = 0.001 * y.cwiseAbs().maxCoeff();

    for (AudioToWavetable::Period& entry : periods) {
        auto [a, b] = entry;
        // An end at the very end of the signal (an alignment shift can put it there) has no sample to compare.
        if (b >= n) continue;
        bool endMoved = false;
        for (;;) {
            const double gap = std::fabs(y(a) - y(b));
            if (gap <= tolerance) break;
            bool changed = false;
            if (b < n - 1 && std::fabs(y(b + 1) - y(a)) < gap) {
                ++b;
                endMoved = true;
                changed = true;
            }
            if (a > 0 && std::fabs(y(b) - y(a - 1)) < std::fabs(y(b) - y(a))) {
                --a;
                changed = true;
            }
            if (!changed) break;
        }
        // The end goes two samples past where the search stopped, but never past the signal.
        if (endMoved) b = std::min(b + 2, n);
        entry = {a, b};
    }
}

}  // namespace WavetableAnalysis
