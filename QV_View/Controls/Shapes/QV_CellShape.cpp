/*
 * Evolves a wrapping grid of grey cells and paints it. paintShape drives everything: it refills
 * the grid on a restart request, runs update when the shared countdown has run out, then draws
 * each cell. update works in passes, from a copy of the grid to running sums, to a weighted total
 * per cell, and last to the new cells, so that no cell sees a neighbour's new value. The buffers
 * are sized once in the constructor and reused.
 */
#include "QV_View/Controls/Shapes/QV_CellShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/DSP/QV_FastRandom.h"

namespace {

constexpr int kCellCount = QV_CellShape::kCells;
// Three copies of a row plus a leading zero, 769 entries, so that the sum of a range is the
// difference of two entries.
constexpr size_t kRowSumLength = 3 * kCellCount + 1;
// Paints left until the next update, over all cell shapes (main thread only).
int gCellCountdown = 0;

// The remainder of a negative number is negative or zero in C++, hence the second step: -1 gives
// -1 + 256 = 255, and 256 gives 0.
int wrapCell(int index) { return ((index % kCellCount) + kCellCount) % kCellCount; }

// The largest a >= 0 with a * a <= v; -1 when v is negative.
int integerRoot(int v) {
    if (v < 0) return -1;
    // The floating-point root is only a first guess; the two loops correct it if rounding put it
    // one off. For 10 the result is 3.
    int a = int(std::sqrt(double(v)));
    while (a * a > v) --a;
    while ((a + 1) * (a + 1) <= v) ++a;
    return a;
}

}  // namespace

QV_CellShape::QV_CellShape(QV_GuiObjectHost* host, int32_t setting)
    : QV_Shape(host, setting),
      grid_(kCellCount, std::vector<float>(kCellCount)),
      before_(kCellCount, std::vector<float>(kCellCount)),
      rowSums_(kCellCount * kRowSumLength),
      totals_(size_t(kCellCount) * kCellCount) {
    refill();
}

int QV_CellShape::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    out[0] = P::floatValue("radius1", &radius1, 1.0f, 50.0f, 10.0f, 1.0f);
    out[1] = P::floatValue("radius2", &radius2, 1.0f, 50.0f, 20.0f, 1.0f);
    out[2] = P::floatValue("weight1", &weight1, 1.0f, 50.0f, 1.0f, 1.0f);
    out[3] = P::floatValue("weight2", &weight2, 1.0f, 50.0f, 1.0f, 1.0f);
    out[4] = P::floatValue("offset", &offset, -10.0f, 10.0f, 0.0f, 0.1f);
    out[5] = P::floatValue("restart", &restart, -10.0f, 10.0f, 0.0f, 0.1f);
    return 6;
}

const char* QV_CellShape::getTypeName() const { return "Cell Shape"; }

int QV_CellShape::getNumColours() const { return 1; }

void QV_CellShape::readProperty(const char* name, int32_t id, const char* value) {
    QV_Shape::readProperty(name, id, value);
    // Larger radii would cost (2R)^2 per cell and weights beyond the editor's range mean nothing.
    for (float* field : {&radius1, &radius2, &weight1, &weight2}) *field = std::clamp(*field, 1.0f, 50.0f);
}

void QV_CellShape::resetSharedCountdown() { gCellCountdown = 0; }

void QV_CellShape::refill() {
    for (auto& row : grid_)
        for (float& cell : row) cell = QV_FastRandom::nextUnit();
}

// update does not call this but applies the same weights as column ranges, so the two must change
// together. The square is half open: with radii 10 and 20, column offset -30 in row 0 weighs
// -weight2 and +30 weighs 0. Offset 10 still belongs to the inner disc, 11 to the ring.
float QV_CellShape::weightAt(int k, int l) const {
    const int reach = int(radius1 + radius2);
    const int inner = int(radius1 * radius1);
    const int distance = k * k + l * l;
    if (k < -reach || k >= reach || l < -reach || l >= reach || distance > reach * reach) return 0.0f;
    return distance <= inner ? weight1 : -weight2;
}

void QV_CellShape::update() {
    for (int row = 0; row < kCellCount; ++row) before_[size_t(row)] = grid_[size_t(row)];
    // Reading limits both radii to 50; the sums below need reach <= 100 (the column ranges then wrap once).
    const int reach = int(std::clamp(radius1 + radius2, 0.0f, 100.0f));
    const int inner = int(std::clamp(radius1 * radius1, 0.0f, 10000.0f));
    // Each row of the neighbourhood is one column range of the outer disc with one of the inner disc inside it:
    // running sums along the rows give each range at once.
    for (int row = 0; row < kCellCount; ++row) {
        double* sums = &rowSums_[size_t(row) * kRowSumLength];
        sums[0] = 0.0;
        for (size_t c = 0; c + 1 < kRowSumLength; ++c)
            sums[c + 1] = sums[c] + double(before_[size_t(row)][c % kCellCount]);
    }
    const auto rangeSum = [this](int row, int column, int from, int to) {
        if (to < from) return 0.0;
        const double* sums = &rowSums_[size_t(row) * kRowSumLength];
        // Adding kCellCount moves the range into the middle copy, so it may run over either edge.
        // For column 0 and offsets -3 to 2 the result is sums[259] - sums[253], which covers cells
        // 253 to 255 and 0 to 2.
        const int start = column + from + kCellCount;
        return sums[size_t(column + to + kCellCount + 1)] - sums[size_t(start)];
    };
    double sum = 0.0;
    for (int i = 0; i < kCellCount; ++i) {
        for (int j = 0; j < kCellCount; ++j) {
            double total = 0.0;
            for (int l = -reach; l < reach && reach >= 1; ++l) {
                const int row = wrapCell(i + l);
                const int outerReach = integerRoot(reach * reach - l * l);
                // The root is -1 in rows that the inner disc does not reach, and the inner sum is
                // then taken as zero.
                const int innerReach = integerRoot(inner - l * l);
                // Leaves out the offset +reach, as weightAt does; only the row l = 0 is wide
                // enough for this to matter.
                const int outerHigh = std::min(reach - 1, outerReach);
                const double outerSum = rangeSum(row, j, -outerReach, outerHigh);
                const double innerSum = innerReach >= 0 ? rangeSum(row, j, -innerReach, std::min(outerHigh, innerReach))
                                                        : 0.0;
                // The ring is the outer range without the inner one. In row l = 0 with radii 10
                // and 20, weights of 1 and all cells at 1, the outer range holds 59 cells and the
                // inner 21, giving 21 - 38 = -17.
                total += double(weight1) * innerSum - double(weight2) * (outerSum - innerSum);
            }
            totals_[size_t(i) * kCellCount + size_t(j)] = float(total);
            sum += double(float(total));
        }
    }
    // The factor is one over 256 * 256, so the threshold is the mean total plus offset. It has to
    // change along with kCells.
    const float threshold = offset + float(sum * (1.0 / 65536.0));
    for (int i = 0; i < kCellCount; ++i)
        for (int j = 0; j < kCellCount; ++j) {
            float& cell = grid_[size_t(i)][size_t(j)];
            // A step of 1 clamped to 0..1 takes a cell already in that range straight to 1 or 0:
            // 0.3 becomes 1 if it grows and 0 if not. A tie does not grow, so a grid of all ones
            // with offset 0 drops to all zeros.
            const bool grows = totals_[size_t(i) * kCellCount + size_t(j)] > threshold;
            cell = std::min(1.0f, std::max(0.0f, grows ? cell + 1.0f : cell - 1.0f));
        }
}

void QV_CellShape::paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour*, QV_Colour*, float, float) {
    // restart acts as a trigger: a value other than the reference refills the grid once and is
    // then set back. As it starts at 1, the first paint normally refills what the constructor had
    // filled.
    if (restart != restartReference_) {
        refill();
        restart = restartReference_;
    }
    // An update sets the count to 5, the next five paints use it up, and the sixth updates again.
    // This comes before the context check, so a call without a context also counts.
    if (gCellCountdown <= 0) {
        update();
        gCellCountdown = 5;
    } else {
        --gCellCountdown;
    }
    if (!context) return;
    const float cw = rect.w / float(kCellCount), ch = rect.h / float(kCellCount);
    float y = rect.y;
    // Each paint issues 65536 rectangle fills, whether or not the grid has changed.
    for (int row = 0; row < kCellCount; ++row, y += ch) {
        float x = rect.x;
        for (int column = 0; column < kCellCount; ++column, x += cw) {
            const float v = grid_[size_t(row)][size_t(column)];
            context->setColour(v, v, v, 1.0f);
            context->fillRect({x, y, cw, ch});
        }
    }
}
