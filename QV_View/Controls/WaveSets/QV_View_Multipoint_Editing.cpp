/*
 * Handles mouse and menu editing of a set of waves held in two forms: points with a position and
 * two shapes, and a row of plain values per wave. mouseDown stores the press position and branches
 * on the mode; mouseDrag and mouseUp then go through dragTo, so what a drag does is settled by the
 * state left at the press: dragKind, rubberBand, dragRect and the selection. Menu choices come
 * back through performMenuCommand to runCommand. Edits change waveSet or waveValues first and then
 * send them. The selected flags follow the points of the selected wave, and selectedCount has to
 * change together with them.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/Controls/WaveSets/QV_View_Multipoint.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// The wave-set clipboard, shared by every instance for the life of the process (editor thread only).
struct WaveSetClipboard {
    QV_WaveSetBlock waveSet{};
    QV_WaveValueBlock waveValues{};
    // Paste is offered and carried out only after a copy has set this.
    bool full = false;
};
WaveSetClipboard gWaveSetClipboard;

// Packs the item into the upper 16 bits and the shared command number into the lower 16, so item 3
// becomes 0x30000 | kMenuCommand. performMenuCommand splits the code the same way, which needs
// kMenuCommand to fit in 16 bits.
int multipointCode(int item) { return (item << 16) | QV_View_Multipoint::kMenuCommand; }

void addMultipointItem(QV_ViewControl& control, int item, const char* text) {
    control.controlHost().addMenuEntry(0, multipointCode(item), text, 0, nullptr);
}

void addMultipointSeparator(QV_ViewControl& control) {
    control.controlHost().addMenuEntry(0, 0, "-", QV_IMenuBuilder::kSeparator, nullptr);
}

}  // namespace

bool QV_View_Multipoint::clipboardFull() { return gWaveSetClipboard.full; }

// Returns the nearest point whose squared pixel distance is below 59, roughly 7.7 pixels, or -1.
// The result can be n, the end point, which has no entry of its own in the wave, so callers must
// allow for that index. At equal distance the lower index wins.
int QV_View_Multipoint::hitPoint(vecT<float> point) const {
    const QV_Rect plot = plotRect();
    const int n = points();
    int hit = -1;
    float best = 60.0f;
    for (int i = 0; i <= n; ++i) {
        // The end point sits at the first point's height in both point modes.
        const float x = i == n ? 1.0f : waveSet.x[selectedWave][i];
        const float y = waveSet.y[selectedWave][i == n ? 0 : i];
        // Point heights run opposite to the plain values of valueAt: here -1 lies at plot.y and +1
        // at plot.y + plot.h.
        const float dx = plot.x + x * plot.w - point.x, dy = plot.y + (y + 1.0f) * plot.h / 2.0f - point.y;
        const float d = dx * dx + dy * dy;
        if (d < 59.0f && d < best) {
            best = d;
            hit = i;
        }
    }
    return hit;
}

// Gives +1 at plot.y, 0 at half height and -1 at the far edge, clamped beyond. In a plot 200 high,
// a point 50 below plot.y gives (100 - 50) / 100 = 0.5. A zeroing drag ignores the height, so
// dragKind must be set before this is called.
float QV_View_Multipoint::valueAt(vecT<float> point) const {
    if (dragKind == kDragZero) return 0.0f;
    const QV_Rect plot = plotRect();
    return std::clamp((plot.y + plot.h / 2.0f - point.y) / (plot.h / 2.0f), -1.0f, 1.0f);
}

bool QV_View_Multipoint::mouseDown(vecT<float> point, uint32_t modifiers) {
    // pointDragTo moves reference along with the pointer while points are dragged, but leaves it
    // in place as the fixed corner of a rubber band.
    reference = lastDrag = downPoint = point;
    downMouse = controlHost().getMousePosition();
    return mode == kValues ? valueModeDown(point, modifiers) : pointModeDown(point, modifiers);
}

bool QV_View_Multipoint::openValueMenu(vecT<float> point) {
    controlHost().beginMenu(this, &point, 0);
    addMultipointItem(*this, kBlurItem, "blur");
    addMultipointItem(*this, kSharpenItem, "sharpen");
    addMultipointItem(*this, kMaximizeItem, "maximize");
    addMultipointSeparator(*this);
    addMultipointItem(*this, kCopyItem, "copy waveset");
    if (gWaveSetClipboard.full) addMultipointItem(*this, kPasteItem, "paste waveset");
    return controlHost().showMenu(0) != 0;
}

bool QV_View_Multipoint::valueModeDown(vecT<float> point, uint32_t modifiers) {
    // -1 tells valueDragTo that there is no earlier column to join to.
    lastValueIndex = -1;
    if (modifiers & QV_Keys::kControl) return openValueMenu(point);
    // Command wins over Option when both are held.
    dragKind = (modifiers & QV_Keys::kCommand) ? kDragZero : (modifiers & QV_Keys::kOption) ? kDragLine : kDragDraw;
    const QV_Rect plot = plotRect();
    // A press outside the plot writes nothing, yet the drag still starts and draws once the
    // pointer reaches a column.
    if (point.x >= plot.x && point.x <= plot.x + plot.w && point.y >= plot.y && point.y <= plot.y + plot.h) {
        const int i = std::clamp(int((point.x - plot.x) * 127.0f / plot.w), 0, QV_WaveValueBlock::kValues - 1);
        waveValues.values[selectedWave][i] = valueAt(point);
        lastValueIndex = i;
        sendWaveValues();
    }
    return true;
}

// Builds the menu for the place that was clicked. The position or index is stored in
// insertPosition or removeIndex, because runCommand receives just the item number.
bool QV_View_Multipoint::openPointMenu(vecT<float> point, int hit) {
    const QV_Rect plot = plotRect();
    const int n = points();
    controlHost().beginMenu(this, &point, 0);
    if (hit < 0 && n <= kPoints - 1) {
        // Reverses the mapping used in hitPoint: a quarter of the way across and down the plot
        // gives x = 0.25 and y = 2 * 0.25 - 1 = -0.5.
        insertPosition = {(point.x - plot.x) / plot.w, 2.0f * (point.y - plot.y) / plot.h - 1.0f};
        addMultipointItem(*this, kInsertItem, "insert point");
        addMultipointSeparator(*this);
    } else if (hit >= 0 && n >= 5) {
        removeIndex = hit;
        addMultipointItem(*this, kRemoveItem, "remove point");
        addMultipointSeparator(*this);
    }
    // The wording mirrors setShapes, which treats an empty selection as all points.
    const bool some = selectedCount != 0;
    addMultipointItem(*this, kSmoothItem, some ? "smooth selected" : "all smooth");
    addMultipointItem(*this, kLinearItem, some ? "linear selected" : "all linear");
    addMultipointItem(*this, kPeaksItem, some ? "peaks selected" : "all peaks");
    addMultipointSeparator(*this);
    addMultipointItem(*this, kDistributeItem, "distribute all");
    // The same item does two jobs; runCommand applies the same limit of three selected points to
    // choose between them.
    addMultipointItem(*this, kLineUpItem, selectedCount >= 3 ? "line up selected" : "clear");
    addMultipointSeparator(*this);
    addMultipointItem(*this, kCopyItem, "copy waveset");
    if (gWaveSetClipboard.full) addMultipointItem(*this, kPasteItem, "paste waveset");
    addMultipointSeparator(*this);
    addLockAndLearnItems(0);
    return controlHost().showMenu(0) != 0;
}

// Tries the cases in a fixed order: the Control and Command shortcut, the Control menu, a rubber
// band on empty ground, the Shift toggle and last a drag of the selection. Returns true when a
// band or drag starts and false when the click was complete in itself; the menu case returns
// whether showMenu gave a result.
bool QV_View_Multipoint::pointModeDown(vecT<float> point, uint32_t modifiers) {
    const QV_Rect plot = plotRect();
    const int n = points();
    dragKind = 0;
    const int h = hitPoint(point);
    const bool shortcut = (modifiers & QV_Keys::kControl) && (modifiers & QV_Keys::kCommand);
    // Point 0 is left out here and can be removed through the menu only. A shortcut that doesn't
    // apply falls through to the Control menu below.
    if (shortcut && h > 0 && n >= 5) {
        removePoint(h);
        return false;
    }
    if (shortcut && h < 0 && n <= kPoints - 1) {
        insertPoint((point.x - plot.x) / plot.w, 2.0f * (point.y - plot.y) / plot.h - 1.0f);
        sendWaveSet();
        markAllWavesChanged();
        return false;
    }
    if (modifiers & QV_Keys::kControl) return openPointMenu(point, h);
    if (h < 0) {
        // With Shift the old selection stays, and the band adds to it in mouseUp.
        if (!(modifiers & QV_Keys::kShift)) {
            std::fill(std::begin(selected), std::end(selected), 0);
            selectedCount = 0;
        }
        rubberBand = true;
        dragRect = {point.x, point.y, 0.0f, 0.0f};
        redraw();
        return true;
    }
    if (modifiers & QV_Keys::kShift) {
        selected[h] = !selected[h];
        selectedCount += selected[h] ? 1 : -1;
        redraw();
        return false;
    }
    // Pressing a point that is already selected keeps the whole selection, so that a group can be
    // dragged by one of its members.
    if (!selected[h]) {
        std::fill(std::begin(selected), std::end(selected), 0);
        selected[h] = 1;
        selectedCount = 1;
    }
    // Bit 1 edits the incoming shape and bit 2 the outgoing one. Both can be set together, and 0
    // means that the points themselves move.
    if (modifiers & QV_Keys::kOption) dragKind |= 1;
    if (modifiers & QV_Keys::kCommand) dragKind |= 2;
    // Finds how far the selection can move before one of its points leaves the x range 0 to 1 or
    // the y range -1 to 1. Selected points at x = 0.2 and 0.7 leave -0.2 to 0.3.
    float dxMin = -1.0f, dxMax = 1.0f, dyMin = -2.0f, dyMax = 2.0f;
    for (int p = 0; p < n; ++p) {
        if (!selected[p]) continue;
        const float x = waveSet.x[selectedWave][p], y = waveSet.y[selectedWave][p];
        // Point 0 doesn't move sideways in pointDragTo, so it sets no horizontal limit.
        if (p >= 1) {
            dxMin = std::max(dxMin, -x);
            dxMax = std::min(dxMax, 1.0f - x);
        }
        dyMin = std::max(dyMin, -(y + 1.0f));
        dyMax = std::min(dyMax, 1.0f - y);
    }
    // The limits become a pixel rectangle around the press position, to which pointDragTo clamps
    // the pointer. The group thus stops as a whole instead of being squashed against an edge. With
    // a plot 200 wide, -0.2 to 0.3 allows 40 pixels left and 60 right.
    dragRect = {reference.x + dxMin * plot.w, reference.y + dyMin * plot.h / 2.0f, (dxMax - dxMin) * plot.w,
                (dyMax - dyMin) * plot.h / 2.0f};
    rubberBand = false;
    redraw();
    return true;
}

// The modifiers are ignored, since the keys held at the press have already chosen the kind of
// drag.
bool QV_View_Multipoint::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // mouseUp comes through here too, so a release without further movement doesn't send the data
    // again.
    if (point.x == lastDrag.x && point.y == lastDrag.y && !rubberBand) return true;
    lastDrag = point;
    dragTo(point, true);
    return true;
}

void QV_View_Multipoint::dragTo(vecT<float> point, bool send) {
    if (mode == kValues)
        valueDragTo(point, send);
    else
        pointDragTo(point, send);
}

// Writes the column under the pointer and fills the columns between it and the last one, so that a
// fast stroke leaves no gaps.
void QV_View_Multipoint::valueDragTo(vecT<float> point, bool send) {
    const QV_Rect plot = plotRect();
    const float column = (point.x - plot.x) * 128.0f / plot.w;
    // Written as a negated range test so that a NaN, as 0 / 0 gives in a plot of no width, is
    // rejected before the cast to int.
    if (!(column >= 0.0f && column < 128.0f)) return;
    const int i = int(column);
    float* values = waveValues.values[selectedWave];
    const float v = valueAt(point);
    values[i] = v;
    if (lastValueIndex < 0) {
        lastValueIndex = i;
    } else {
        const int from = lastValueIndex, step = i > from ? 1 : -1;
        const float start = values[from];
        // Interpolates strictly between the two columns: from column 10 at 0.2 to column 14 at
        // 1.0, columns 11 to 13 get 0.4, 0.6 and 0.8. When both are the same column, k would start
        // beside i and walk away from it, hence the second test.
        for (int k = from + step; k != i && from != i; k += step)
            values[k] = start + (v - start) * float(k - from) / float(i - from);
    }
    // A line drag keeps its first column as the anchor, so each movement draws the line anew from
    // there.
    if (dragKind != kDragLine) lastValueIndex = i;
    if (send) sendWaveValues();
}

// Exchanges two points of the selected wave along with their selection flags. The marks in
// pointDragTo are a separate array and must be swapped by the caller.
void QV_View_Multipoint::swapPoints(int a, int b) {
    const int w = selectedWave;
    std::swap(waveSet.x[w][a], waveSet.x[w][b]);
    std::swap(waveSet.y[w][a], waveSet.y[w][b]);
    std::swap(waveSet.inShape[w][a], waveSet.inShape[w][b]);
    std::swap(waveSet.outShape[w][a], waveSet.outShape[w][b]);
    std::swap(selected[a], selected[b]);
}

// Resizes the rubber band, bends the shapes of the selected points or moves those points,
// depending on rubberBand and dragKind. In the last two cases each call applies just the movement
// since the previous one.
void QV_View_Multipoint::pointDragTo(vecT<float> point, bool send) {
    const QV_Rect plot = plotRect();
    if (rubberBand) {
        // One pixel is added on each side, so even a band without movement has an area.
        dragRect = {std::min(reference.x, point.x) - 1.0f, std::min(reference.y, point.y) - 1.0f,
                    std::fabs(reference.x - point.x) + 2.0f, std::fabs(reference.y - point.y) + 2.0f};
        if (send) redraw();
        return;
    }
    const int n = points();
    const int w = selectedWave;
    if (dragKind != 0) {
        // A hundred pixels change a shape by 1.0; moving 20 pixels towards smaller y lowers it by
        // 0.2.
        const float c = (reference.y - point.y) * 0.01f;
        for (int p = 0; p < n; ++p) {
            if (!selected[p]) continue;
            if (dragKind & 1) waveSet.inShape[w][p] = std::clamp(waveSet.inShape[w][p] - c, -1.0f, 1.0f);
            if (dragKind & 2) waveSet.outShape[w][p] = std::clamp(waveSet.outShape[w][p] - c, -1.0f, 1.0f);
        }
    } else {
        point.x = std::clamp(point.x, dragRect.x, dragRect.x + dragRect.w);
        point.y = std::clamp(point.y, dragRect.y, dragRect.y + dragRect.h);
        // These are previous minus current positions and are subtracted below. Moving 20 pixels
        // right in a plot 200 wide gives dxAll = -0.1, which raises x by 0.1.
        const float dxAll = (reference.x - point.x) / plot.w, dy = 2.0f * (reference.y - point.y) / plot.h;
        // Works on a copy of the flags, because points change index while they are re-sorted.
        // Clearing a mark when its point is taken ensures that each selected point moves once.
        int marked[kPoints + 1] = {};
        for (int p = 0; p < n; ++p) marked[p] = selected[p];
        for (int round = 0; round < selectedCount; ++round) {
            int p = 0;
            while (p < n && !marked[p]) ++p;
            // A selected end point is counted in selectedCount but has no mark here, so the marks
            // can run out before the rounds do.
            if (p >= n) break;
            marked[p] = 0;
            const float dx = p == 0 ? 0.0f : dxAll;
            float x = waveSet.x[w][p] - dx;
            if (dx < 0.0f) {
                x = std::min(x, 1.0f);
                // Steps past neighbours that now lie further left, which keeps the points sorted
                // by x. A point dragged from 0.4 to 0.55 changes places with one at 0.5.
                while (p + 1 < n && waveSet.x[w][p + 1] < x) {
                    swapPoints(p, p + 1);
                    // The neighbour may still be waiting for its turn, so its mark has to travel
                    // with it.
                    std::swap(marked[p], marked[p + 1]);
                    ++p;
                }
            } else if (dx > 0.0f) {
                x = std::max(x, 0.0f);
                while (p > 0 && waveSet.x[w][p - 1] > x) {
                    swapPoints(p, p - 1);
                    std::swap(marked[p], marked[p - 1]);
                    --p;
                }
            }
            waveSet.x[w][p] = x;
            waveSet.y[w][p] = std::clamp(waveSet.y[w][p] - dy, -1.0f, 1.0f);
        }
    }
    dragging = true;
    if (send) sendWaveSet();
    // Stores the clamped pointer position when points were moved, so overshoot beyond dragRect
    // doesn't build up.
    reference = point;
}

void QV_View_Multipoint::mouseUp(vecT<float> point, uint32_t modifiers) {
    // The last movement must be applied first, since it also brings dragRect up to date for the
    // test below.
    mouseDrag(point, modifiers);
    dragging = false;
    if (mode != kValues && rubberBand) {
        const QV_Rect plot = plotRect();
        const int n = points();
        for (int i = 0; i <= n; ++i) {
            const float x = i == n ? 1.0f : waveSet.x[selectedWave][i];
            const float y = waveSet.y[selectedWave][i == n ? 0 : i];
            const float sx = plot.x + x * plot.w, sy = plot.y + (y + 1.0f) * plot.h / 2.0f;
            // The end point shares the height of point 0, so catching it in the band selects point
            // 0. The test for an unset flag keeps selectedCount from counting that point twice.
            const int flag = i == n ? 0 : i;
            if (sx >= dragRect.x && sx <= dragRect.x + dragRect.w && sy >= dragRect.y &&
                sy <= dragRect.y + dragRect.h && !selected[flag]) {
                selected[flag] = 1;
                ++selectedCount;
            }
        }
    } else {
        markWaveChanged(selectedWave);
    }
    rubberBand = false;
    dragKind = 0;
    redraw();
}

// Adds a point at the same x to all waves and makes it the sole selection. The callers send the
// set and mark the waves as changed. A full set is left untouched, and an x outside 0 to 1 is
// moved just inside.
void QV_View_Multipoint::insertPoint(float x, float y) {
    const int n = points();
    if (n >= kPoints) return;
    if (x > 1.0f) x = 0.999f;
    if (x < 0.0f) x = 0.001f;
    std::fill(std::begin(selected), std::end(selected), 0);
    // The flag starts at the last index and is carried along by the sort in the selected wave.
    selected[n] = 1;
    waveSet.pointCount = n + 1;
    selectedCount = 1;
    if (n == 0) {
        for (int w = 0; w < kWaves; ++w) {
            waveSet.x[w][0] = x;
            waveSet.y[w][0] = y;
            waveSet.inShape[w][0] = waveSet.outShape[w][0] = 0.0f;
        }
        return;
    }
    // The waves share a single point count, so each has to gain a point.
    for (int w = 0; w < kWaves; ++w) {
        int k = n;
        waveSet.x[w][k] = x;
        waveSet.y[w][k] = y;
        waveSet.inShape[w][k] = waveSet.outShape[w][k] = 0.0f;
        // Sorts the new point down from the end but not past point 0. With x values 0, 0.2, 0.5
        // and 0.8, a new 0.4 passes two points and ends at index 2.
        while (k > 1 && waveSet.x[w][k - 1] > x) {
            std::swap(waveSet.x[w][k], waveSet.x[w][k - 1]);
            std::swap(waveSet.y[w][k], waveSet.y[w][k - 1]);
            std::swap(waveSet.inShape[w][k], waveSet.inShape[w][k - 1]);
            std::swap(waveSet.outShape[w][k], waveSet.outShape[w][k - 1]);
            if (w == selectedWave) std::swap(selected[k], selected[k - 1]);
            --k;
        }
        // The other waves keep their shape: the new point lies on their curve.
        const bool cramped = k == 1 && waveSet.x[w][0] > x;
        // If x lies left of point 0, no pair of neighbours encloses it, and the given height
        // stays.
        if (w != selectedWave && !cramped) waveSet.y[w][k] = curveValueAt(k - 1, k + 1, w, x);
    }
}

// Takes a point out of all waves, which share one count, and sends the set itself, unlike
// insertPoint. At least four points remain, and an index of n is accepted for the end point.
void QV_View_Multipoint::removePoint(int index) {
    const int n = points();
    if (index < 0 || index > n || n <= 4) return;
    if (selected[index]) {
        selected[index] = 0;
        --selectedCount;
    }
    // The end point stands for the last point; the removed values go to the first entry no longer used.
    const int taken = std::min(index, n - 1);
    for (int w = 0; w < kWaves; ++w) {
        for (auto* array : {&waveSet.x, &waveSet.y, &waveSet.inShape, &waveSet.outShape})
            QV_moveRow((*array)[w], 1, taken, n - 1);
        markWaveChanged(w);
    }
    QV_moveRow(selected, 1, taken, n - 1);
    selected[n - 1] = 0;
    waveSet.pointCount = n - 1;
    sendWaveSet();
}

// With nothing selected, the shape goes to all kPoints entries, including those beyond the current
// count.
void QV_View_Multipoint::setShapes(float shape) {
    const int w = selectedWave;
    for (int i = 0; i < kPoints; ++i)
        if (selectedCount == 0 || selected[i]) waveSet.inShape[w][i] = waveSet.outShape[w][i] = shape;
    sendWaveSet();
}

// Puts the selected points on the straight line from the first selected point to the last; their x
// values stay. Between (0.2, 0) and (0.8, 0.6) the slope is 1, so a selected point at x = 0.5 gets
// 0.3.
void QV_View_Multipoint::lineUp() {
    const int n = points(), w = selectedWave;
    int s = 0;
    while (s < n && !selected[s]) ++s;
    if (s >= n) {
        QV_STD::printMessage("damn, havn't found selected start...");
        return;
    }
    int t = s;
    for (int i = s; i < kPoints; ++i)
        if (selected[i]) t = i;
    // The flag at index n belongs to the end point, which has no stored position, so the last real
    // point takes its place.
    t = std::min(t, n - 1);
    float slope = 0.0f;
    // If the selection begins with point 0 the slope stays 0, and the other selected points take
    // its height.
    if (s != 0) {
        float dx = waveSet.x[w][t] - waveSet.x[w][s];
        // Two points at the same x would otherwise divide by zero; the clamp below bounds the
        // steep result.
        if (dx == 0.0f) dx = 1e-9f;
        slope = (waveSet.y[w][t] - waveSet.y[w][s]) / dx;
    }
    for (int p = s + 1; p < n; ++p)
        if (selected[p])
            waveSet.y[w][p] =
                std::clamp(waveSet.y[w][s] + (waveSet.x[w][p] - waveSet.x[w][s]) * slope, -1.0f, 1.0f);
    sendWaveSet();
}

// Runs a three-value filter twice over the selected wave and then restores its former peak.
// Blurring a lone 1.0 gives 0.375 in the middle with 0.25 and 0.0625 beside it, which rescales to
// 1, about 0.67 and about 0.17.
void QV_View_Multipoint::filterValues(float side, float centre) {
    constexpr int n = QV_WaveValueBlock::kValues;
    float* values = waveValues.values[selectedWave];
    float before = 0.0f;
    for (int k = 0; k < n; ++k) before = std::max(before, std::fabs(values[k]));
    for (int pass = 0; pass < 2; ++pass) {
        // The copy is needed because each result uses neighbours from before this pass.
        float previous[n];
        std::memcpy(previous, values, sizeof previous);
        // Indices wrap round, so the first and last values are neighbours, as in a repeating wave.
        for (int k = 0; k < n; ++k)
            values[k] = side * previous[(k + n - 1) % n] + centre * previous[k] + side * previous[(k + 1) % n];
    }
    float after = 0.0f;
    for (int k = 0; k < n; ++k) after = std::max(after, std::fabs(values[k]));
    // A wave that is all zero has no peak to scale and stays as it is.
    if (after > 0.0f)
        for (int k = 0; k < n; ++k) values[k] *= before / after;
    sendWaveValues();
}

void QV_View_Multipoint::maximize() {
    float* values = waveValues.values[selectedWave];
    float largest = 0.0f, smallest = 0.0f;
    for (int k = 0; k < QV_WaveValueBlock::kValues; ++k) {
        largest = std::max(largest, values[k]);
        smallest = std::min(smallest, values[k]);
    }
    if (largest > smallest)
        for (int k = 0; k < QV_WaveValueBlock::kValues; ++k)
            values[k] = (values[k] - (largest + smallest) / 2.0f) * 2.0f / (largest - smallest);
    sendWaveValues();
}

void QV_View_Multipoint::runCommand(int item) {
    const int n = points(), w = selectedWave;
    switch (item) {
        case kCopyItem:
            gWaveSetClipboard.waveSet = waveSet;
            gWaveSetClipboard.waveValues = waveValues;
            gWaveSetClipboard.full = true;
            return;
        case kPasteItem:
            if (!gWaveSetClipboard.full) return;
            waveSet = gWaveSetClipboard.waveSet;
            waveValues = gWaveSetClipboard.waveValues;
            sendWaveSet();
            sendWaveValues();
            // The old flags referred to points that the paste has just replaced.
            std::fill(std::begin(selected), std::end(selected), 0);
            selectedCount = 0;
            return;
        case kInsertItem:
            // insertPoint would refuse as well, but then the unchanged set would still be sent and
            // marked.
            if (n >= kPoints) return;
            insertPoint(insertPosition.x, insertPosition.y);
            sendWaveSet();
            markAllWavesChanged();
            return;
        case kRemoveItem:
            removePoint(removeIndex);
            return;
        case kSmoothItem:
            setShapes(1.0f / 3.0f);
            return;
        case kLinearItem:
            setShapes(0.0f);
            return;
        case kPeaksItem:
            setShapes(-1.0f);
            return;
        case kDistributeItem:
            // Spreads the points evenly up to the end point at 1: with four points, numbers 1 to 3
            // go to 0.25, 0.5 and 0.75, and point 0 stays where it is.
            if (n >= 2)
                for (int i = 1; i < n; ++i) waveSet.x[w][i] = float(i) / float(n);
            sendWaveSet();
            return;
        case kLineUpItem:
            if (selectedCount >= 3) {
                lineUp();
                return;
            }
            // Brings the other points to the height of point 0, which makes the wave flat.
            if (n >= 2)
                for (int i = 1; i < n; ++i) waveSet.y[w][i] = waveSet.y[w][0];
            sendWaveSet();
            return;
        case kBlurItem:
            filterValues(0.25f, 0.5f);
            return;
        case kSharpenItem:
            // Negative side weights subtract the neighbours and so exaggerate differences;
            // filterValues makes up for the lost level.
            filterValues(-0.1f, 0.8f);
            return;
        case kMaximizeItem:
            maximize();
            return;
        default:
            return;
    }
}

bool QV_View_Multipoint::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // A menu closed without a choice counts as handled and changes nothing.
    if (kind == 0 && !chosen) return true;
    const uint32_t code = item ? uint32_t(item->id) : 0;
    const int entry = int(code >> 16);
    static constexpr int kItems[] = {kCopyItem,   kPasteItem,  kInsertItem,     kRemoveItem,
                                     kSmoothItem, kLinearItem, kPeaksItem,      kDistributeItem,
                                     kLineUpItem, kBlurItem,   kSharpenItem,    kMaximizeItem};
    // Both halves of the code must match; anything else, including a null item, whose code is 0,
    // goes on to the base class.
    if (kind == 0 && (code & 0xFFFFu) == uint32_t(kMenuCommand) &&
        std::find(std::begin(kItems), std::end(kItems), entry) != std::end(kItems)) {
        runCommand(entry);
        redraw();
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}
