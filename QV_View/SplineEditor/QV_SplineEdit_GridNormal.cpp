/*
 * Works out line positions from the two division counts whenever they are asked for, so a changed
 * count takes effect at the next call without a rebuild. For x, snap weighs just two neighbouring
 * lines; for y, snapY searches all rows.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"

int UNO_Grid_NormalizedAdjustable::getNumXLines(float curveWidth) const {
    // The extra 1 counts the line at 0, and the fraction is cut off: 4 divisions over a width of
    // 1.1 give 5 lines, the last at 1.0.
    return int(float(xDivisions) * curveWidth + 1.0f);
}

float UNO_Grid_NormalizedAdjustable::getXLine(int index) const { return float(index) / float(xDivisions); }

void UNO_Grid_NormalizedAdjustable::getXLabel(int index, char* text, size_t size) const {
    if (size == 0) return;
    // With 4 divisions index 5 reads "2.2", or "6" on a cyclic curve.
    if (cyclic) std::snprintf(text, size, "%d", index + 1);
    else std::snprintf(text, size, "%d.%d", index / xDivisions + 1, index % xDivisions + 1);
}

bool UNO_Grid_NormalizedAdjustable::isMajorXLine(int index) const { return index % xDivisions == 0; }

int UNO_Grid_NormalizedAdjustable::getNumYLines() const { return yDivisions + 1; }

float UNO_Grid_NormalizedAdjustable::getYLine(int index) const { return float(index) / float(yDivisions); }

void UNO_Grid_NormalizedAdjustable::getYLabel(int index, char* text, size_t size) const {
    if (size == 0) return;
    std::snprintf(text, size, "%.2f", double(1.0f - getYLine(index)));
}

vecT<float> UNO_Grid_NormalizedAdjustable::snapY(vecT<float> position) const {
    const int count = getNumYLines();
    float nearest = 0.0f;
    // Starting from infinity lets a y outside 0 to 1 land on the nearest end row. The strict test
    // below keeps the lower row on a tie: 0.375 between 0.25 and 0.5 becomes 0.25.
    float best = std::numeric_limits<float>::infinity();
    for (int k = 0; k < count; ++k) {
        const float line = getYLine(k);
        const float distance = std::fabs(position.y - line);
        if (distance < best) {
            best = distance;
            nearest = line;
        }
    }
    position.y = nearest;
    return position;
}

vecT<float> UNO_Grid_NormalizedAdjustable::snap(bool snapX, bool snapY, vecT<float> position) const {
    if (snapX) {
        // The lines just above and just below x; a tie goes to the one below.
        const int n = getNumXLines(position.x);
        const int i = n > 0 ? n : 0;
        const float a = getXLine(i);
        const int j = (n <= 0 || position.x > a) ? i + 1 : i - 1;
        const float b = getXLine(j);
        position.x = std::fabs(position.x - a) < std::fabs(position.x - b) ? a : b;
    }
    return snapY ? this->snapY(position) : position;
}

vecT<float> UNO_Grid_NormalizedAdjustable::getReadout(int* bar, vecT<float> position) const {
    float xs = float(xDivisions) * position.x;
    const float gy = float(yDivisions) * position.y;
    // `bar` stays unwritten for a cyclic curve or a non-finite x.
    if (bar && !cyclic && std::isfinite(xs)) {
        // An envelope counts bars of xDivisions lines, both the bar and the place in it from 1.
        const float whole = std::clamp(std::floor(xs), -2.0e9f, 2.0e9f);
        // With 4 divisions x = 1.3 gives xs = 5.2 and k = 1: bar 2, and 2.2 as the place in it.
        const int k = int(whole) / xDivisions;
        if (k >= 0) {
            *bar = k + 1;
            xs -= float(xDivisions * k);
        }
    }
    return {xs + 1.0f, gy};
}
