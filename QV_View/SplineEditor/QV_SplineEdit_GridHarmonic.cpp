/*
 * Places harmonic n at x = log2(n) / 10, so each octave takes a tenth of the width. updateXLines
 * builds the ascending table that the line, label and snap methods read; until it has run, the
 * count is 0 and x snaps to 0. getReadout applies the inverse formula directly and needs no table.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
constexpr int kHarmonicOctaves = 10;  // harmonics 1 to 1024
constexpr size_t kMostLines = 1025;
}  // namespace

// Without thinning a build stores 1024 lines, so push_back never has to reallocate.
UNO_Grid_LogarithmicX::UNO_Grid_LogarithmicX() { lines.reserve(kMostLines); }

void UNO_Grid_LogarithmicX::updateXLines(float minSpacing, float curveWidth) {
    lines.clear();
    // Another width is only logged; the table still spans 0 to 1.
    if (curveWidth != 1.0f) QV_STD::printMessage("UNO_Grid_LogarithmicX expects noramlized Curvewoidth of 1.0");
    lines.push_back(0.0f);
    int step = 1;
    for (int octave = 1; octave < kHarmonicOctaves; ++octave) {
        const int first = 1 << octave;
        for (int n = first; n < 2 * first; n += step) lines.push_back(float(std::log(double(n)) * 0.1 / std::log(2.0)));
        // Every octave holds at least two lines: the step at most doubles once per octave.
        const float gap = lines[lines.size() - 1] - lines[lines.size() - 2];
        // At an unchanged step the next octave's gaps would be about half as wide, hence the
        // factor 2. With minSpacing 0.03, harmonics 2 and 3 lie 0.0585 apart, 0.06 reaches that,
        // and the next octave gets only 4 and 6.
        if (2.0f * minSpacing >= gap) step *= 2;
    }
    // Harmonic 1024; the loop ends below it.
    lines.push_back(1.0f);
}

int UNO_Grid_LogarithmicX::getNumXLines(float) const { return int(lines.size()); }

float UNO_Grid_LogarithmicX::getXLine(int index) const {
    if (index < 0) return -1.0f;
    if (size_t(index) >= lines.size()) return 1000.0f;
    return lines[size_t(index)];
}

void UNO_Grid_LogarithmicX::getXLabel(int index, char* text, size_t size) const {
    if (size == 0) return;
    if (!inLines(index)) {
        std::snprintf(text, size, "n/a");
        return;
    }
    // Rounding removes the float error of the stored position: 0.1585 gives about 3.0003 and reads
    // 3.
    const double harmonic = std::floor(std::pow(2.0, 10.0 * double(lines[size_t(index)])) + 0.5);
    std::snprintf(text, size, "%d", int(harmonic));
}

bool UNO_Grid_LogarithmicX::isMajorXLine(int index) const {
    if (!inLines(index)) return false;
    // Powers of two are major. The tolerance absorbs float error yet excludes 1023, which is
    // 0.0014 away from 10.
    const double scaled = 10.0 * double(lines[size_t(index)]);
    return std::fabs(scaled - std::round(scaled)) <= 0.0001;
}

vecT<float> UNO_Grid_LogarithmicX::snap(bool snapX, bool snapY, vecT<float> position) const {
    if (snapX) {
        // A line must lie nearer than x lies to 0; otherwise the result is 0.
        float nearest = 0.0f;
        // A negative x also ends at 0, as no distance is smaller than it.
        float best = position.x;
        for (float line : lines) {
            const float distance = std::fabs(position.x - line);
            if (distance < best) {
                best = distance;
                nearest = line;
            }
        }
        position.x = nearest;
    }
    return snapY ? this->snapY(position) : position;
}

vecT<float> UNO_Grid_LogarithmicX::getReadout(int*, vecT<float> position) const {
    const float x = position.x > 0.0f ? std::min(position.x, 1.0f) : 0.0f;  // NaN fails the test and gives 0
    return {float(std::pow(2.0, 10.0 * double(x))), float(yDivisions) * position.y};
}
