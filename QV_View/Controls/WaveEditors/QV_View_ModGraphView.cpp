/*
 * Draws a routing graph from a binary record that the timer polls out of parameter 0. The timer
 * copies the record and asks for a redraw only when its bytes differ; drawing and hit testing then
 * read that copy, not the parameter. Each draw rebuilds the connections: ids are mapped to rows,
 * masks become target lists, and spans claim lanes in row order as the cells are visited. Drawing
 * and hit testing share columnLeft and cellTop, so the cell found under the pointer matches what
 * is on screen.
 */
#include "QV_View/Controls/WaveEditors/QV_View_ModGraphView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace ModGraphTables {

const int32_t kModGraphStyles[] = {4};
const QV_PortDescriptor kModGraphPorts[] = {{0, "ModGraph Record", 1, kModGraphStyles}};
const QV_ViewControl::SlotName kModGraphColours[] = {"Background", "CellBackground", "CellBorder",
                                                    "Text",       "Arrow Down",     "Arrow Up"};
const QV_ViewControl::SlotName kModGraphGraphics[] = {"ModGraphViewBackground"};

// These values index kModGraphColours through getColour, so the two lists must keep the same
// order, and the constructor passes their length, 6, by hand.
enum Colour : int { kBackground, kCellBackground, kCellBorder, kText, kArrowDown, kArrowUp };

}  // namespace ModGraphTables


// Who feeds whom, and the lanes the spans took.
struct QV_View_ModGraphView::Connections {
    struct Cell {
        // Left unset on construction; just the first numTargets entries hold rows. Targets above
        // and below the cell are mixed, so drawDown and drawUp each filter the list.
        std::array<int8_t, ModGraphRecord::kMaxCells> targets;
        int numTargets = 0;
        // Topmost and bottommost row reached, counting the cell's own row. Thus hi > k means there
        // is a connector down from row k, and lo < k one up.
        int lo = 0, hi = 0;
        int downLane = kSharedLane, upLane = kSharedLane;
    };
    std::array<Cell, ModGraphRecord::kMaxCells> cells;
};

QV_View_ModGraphView::QV_View_ModGraphView(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_FontControl(host, bounds) {
    using namespace ModGraphTables;
    initControl(0, 1, kModGraphPorts, 0, nullptr, 6, kModGraphColours, 1, kModGraphGraphics, true);
    setNumberedName("ModGraphView");
}

QV_ViewControl* QV_View_ModGraphView::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_ModGraphView(host, bounds);
}

// Appends six entries after those of the base class, so `out` needs room for both. The values 20,
// 120, 2, 10, 2 and 15 repeat the initial values in the header; change them together.
int QV_View_ModGraphView::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    const int n = QV_FontControl::getAttributeNames(out);
    P* a = out + n;
    a[0] = P::floatValue("Cell Height", &cellHeight, 10, 30, 20, 1);
    a[1] = P::floatValue("Cell Width", &cellWidth, 80, 300, 120, 1);
    a[2] = P::floatValue("Cell Border", &cellBorder, 0, 5, 2, 1);
    a[3] = P::floatValue("Cell Distance", &cellDistance, 1, 30, 10, 1);
    a[4] = P::floatValue("Line Width", &lineWidth, 0.1f, 5, 2, 0.1f);
    a[5] = P::floatValue("Line Distance", &lineDistance, 2, 30, 15, 1);
    return n + 6;
}

bool QV_View_ModGraphView::wantsDoubleClick(vecT<float>, uint32_t) {
    QV_STD::printMessage("NO");
    return false;
}

void QV_View_ModGraphView::timer() {
    const QV_ParameterInfo* parameter = getParamInfo(0);
    if (!parameter) return;
    // The parameter's maximum doubles as its size in bytes. Unless it equals 3080 the value is not
    // touched, because the compare and copy below read that many bytes.
    if (parameter->maxValue != float(kRecordSize)) {
        // Every tick would log it: the first time, then once in every 101.
        if (wrongTypeCount_++ % 101 == 0)
            QV_STD::printMessage("wrong parameter type for ModGraphRecord? %s", parameter->longName);
        return;
    }
    const void* value = QV_ViewControl::getParameterValue(0);
    // With no value the last record stays on show. The compare covers the whole record, so a
    // change in an unused field also causes a redraw.
    if (!value || std::memcmp(&record, value, sizeof record) == 0) return;
    std::memcpy(&record, value, sizeof record);
    redraw();
}

void QV_View_ModGraphView::mouseHover(vecT<float> point, uint32_t) {
    const int cell = cellAt(point);
    // Redraws on a change of cell, not on each pointer movement within one.
    if (cell == hoveredCell) return;
    hoveredCell = cell;
    redraw();
}

void QV_View_ModGraphView::mouseLeave() {
    if (hoveredCell == -1) return;
    hoveredCell = -1;
    redraw();
}

// The count comes from raw parameter data. Clamping it to 0..64 keeps the loops here inside
// record.cells and the arrays sized by kMaxCells.
int QV_View_ModGraphView::cellCount() const { return std::clamp(int(record.count), 0, int(ModGraphRecord::kMaxCells)); }

float QV_View_ModGraphView::columnLeft() const { return std::floor(bounds_.x + bounds_.w / 2.0f - cellWidth / 2.0f); }

// Centres the whole column vertically. With bounds at y 0 and 200 high, three cells of height 20
// and distance 10 have a pitch of 30 and tops at 60, 90 and 120, leaving 60 free above and below.
float QV_View_ModGraphView::cellTop(int index) const {
    const float pitch = cellHeight + cellDistance;
    const float cy = bounds_.y + bounds_.h / 2.0f;
    return std::floor(cy - pitch * float(cellCount() - 1) / 2.0f - cellHeight / 2.0f + float(index) * pitch);
}

// Edges count as inside; the gaps between cells, where the pointer is over no row, give -1.
int QV_View_ModGraphView::cellAt(vecT<float> point) const {
    const float left = columnLeft();
    if (point.x < left || point.x > left + cellWidth) return -1;
    for (int i = 0; i < cellCount(); ++i) {
        const float top = cellTop(i);
        if (point.y >= top && point.y <= top + cellHeight) return i;
    }
    return -1;
}

void QV_View_ModGraphView::drawCells(QV_Context* context) {
    const float left = columnLeft();
    for (int i = 0; i < cellCount(); ++i) {
        const QV_Rect cell{left, cellTop(i), cellWidth, cellHeight};
        if (QV_Colour* fill = getColour(ModGraphTables::kCellBackground)) {
            context->setColour(fill);
            context->fillRect(cell);
        }
        if (cellBorder > 0.0f) {
            QV_Colour* border = getColour(ModGraphTables::kCellBorder);
            context->setColour(border ? border : controlHost().drawingResources().findColour("black"));
            const float b = cellBorder;
            // The rectangle is inset by half the line width, so a stroke centred on it stays
            // inside the cell: a border of 2 moves each side in by 1.
            context->strokeRect({cell.x + b / 2.0f, cell.y + b / 2.0f, cell.w - b, cell.h - b}, b);
        }
        QV_Colour* text = getColour(ModGraphTables::kText);
        context->setColour(text ? text : controlHost().drawingResources().findColour("black"));
        if (font_) context->setFont(font_);
        context->setFontSize(fontSize_);
        char name[32];
        // Stopping at 31 leaves room for the terminator in the 32-byte buffer, even when the
        // record's name fills its field without one.
        const size_t length = strnlen(record.cells[i].name, 31);
        std::memcpy(name, record.cells[i].name, length);
        name[length] = 0;
        context->drawText(name, &cell, fontAlignment_, fontVAlignment_);
    }
}

// A hovered connector takes the "Arrow Up" colour in either direction, falling back to white;
// otherwise the given slot is used, falling back to black.
void QV_View_ModGraphView::setArrowColour(QV_Context* context, int slot, bool hovered) {
    QV_Colour* colour = getColour(hovered ? ModGraphTables::kArrowUp : slot);
    context->setColour(colour ? colour : controlHost().drawingResources().findColour(hovered ? "white" : "black"));
}

// Draws one trunk for all targets below row k, with a branch and an arrow head for each. The
// cell's lane must have been claimed first, and cell.hi must be greater than k.
void QV_View_ModGraphView::drawDown(QV_Context* context, const Connections& c, int k, bool hovered) {
    const Connections::Cell& cell = c.cells[size_t(k)];
    setArrowColour(context, ModGraphTables::kArrowDown, hovered);
    // Lane 0 runs one lineDistance left of the column and lane 2 three, so 45 at the default 15.
    const float x = columnLeft(), d = float(cell.downLane + 1) * lineDistance;
    // Connectors leave 2 above the cell's bottom and arrive 2 below the target's top, which keeps
    // a cell's incoming and outgoing lines apart on the same side.
    const float y = cellTop(k) + cellHeight - 2.0f;
    context->drawLine({x, y}, {x - d, y}, lineWidth);
    context->drawLine({x - d, y}, {x - d, cellTop(cell.hi) + 2.0f}, lineWidth);
    for (int i = 0; i < cell.numTargets; ++i) {
        const int t = cell.targets[size_t(i)];
        if (t <= k) continue;
        const float ty = cellTop(t) + 2.0f;
        context->drawLine({x - d, ty}, {x - 6.0f, ty}, lineWidth);
        const vecT<float> head[3] = {{x, ty}, {x - 6.0f, ty + 3.0f}, {x - 6.0f, ty - 3.0f}};
        context->fillPath(head, 3);
    }
}

// The mirror of drawDown: it runs along the right edge, leaves near the cell's top and arrives
// near the target's bottom. It needs cell.lo less than k.
void QV_View_ModGraphView::drawUp(QV_Context* context, const Connections& c, int k, bool hovered) {
    const Connections::Cell& cell = c.cells[size_t(k)];
    setArrowColour(context, ModGraphTables::kArrowUp, hovered);
    const float r = columnLeft() + cellWidth, d = float(cell.upLane + 1) * lineDistance;
    const float y = cellTop(k) + 2.0f;
    context->drawLine({r, y}, {r + d, y}, lineWidth);
    context->drawLine({r + d, y}, {r + d, cellTop(cell.lo) + cellHeight - 2.0f}, lineWidth);
    for (int i = 0; i < cell.numTargets; ++i) {
        const int t = cell.targets[size_t(i)];
        if (t >= k) continue;
        const float ty = cellTop(t) + cellHeight - 2.0f;
        context->drawLine({r + d, ty}, {r + 6.0f, ty}, lineWidth);
        const vecT<float> head[3] = {{r, ty}, {r + 6.0f, ty - 3.0f}, {r + 6.0f, ty + 3.0f}};
        context->fillPath(head, 3);
    }
}

void QV_View_ModGraphView::draw(QV_Context* context) {
    if (QV_Graphic* background = getGraphic(0)) {
        background->paint(context, &bounds_, 0, 0, 0.0f, 0.0f, 1.0f);
    } else if (QV_Colour* colour = getColour(ModGraphTables::kBackground)) {
        context->setColour(colour);
        context->fillRect(bounds_);
    }
    drawCells(context);

    const int n = cellCount();
    std::array<int, ModGraphRecord::kMaxCells> indexOfId;
    indexOfId.fill(-1);
    for (int i = 0; i < n; ++i) {
        const int id = record.cells[size_t(i)].id;
        // Ids outside 0..63 cannot be targets. If two cells share an id, the later row receives
        // the connectors.
        if (id >= 0 && id < ModGraphRecord::kMaxCells) indexOfId[size_t(id)] = i;
    }
    Connections c;
    bool downTaken[kSharedLane][ModGraphRecord::kMaxCells] = {};
    bool upTaken[kSharedLane][ModGraphRecord::kMaxCells] = {};
    // The lowest of the fifteen lanes free over rows [from, to); marked for the span. Shared when none is.
    auto claimLane = [](bool (&taken)[kSharedLane][ModGraphRecord::kMaxCells], int from, int to) {
        // Spans are half-open, so a connector over [0, 3) and one over [3, 5) can share a lane:
        // the first ends at the top of row 3 and the second starts at its bottom.
        for (int lane = 0; lane < kLanes; ++lane) {
            bool free = true;
            for (int row = from; row < to && free; ++row) free = !taken[lane][row];
            if (!free) continue;
            for (int row = from; row < to; ++row) taken[lane][row] = true;
            return lane;
        }
        return int(kSharedLane);
    };
    for (int k = 0; k < n; ++k) {
        Connections::Cell& cell = c.cells[size_t(k)];
        const uint64_t mask = record.cells[size_t(k)].mask;
        cell.lo = cell.hi = k;
        for (int bit = 0; bit < n; ++bit) {
            const int target = indexOfId[size_t(bit)];
            // Skips ids that no cell carries and connectors from a cell to itself. With ids 0, 1,
            // 2 in order, a mask of 5 in row 1 gives targets 0 and 2, so lo is 0 and hi is 2.
            if (!(mask >> bit & 1u) || target < 0 || target == k) continue;
            cell.targets[size_t(cell.numTargets++)] = int8_t(target);
            cell.lo = std::min(cell.lo, target);
            cell.hi = std::max(cell.hi, target);
        }
        if (cell.numTargets == 0) continue;
        if (cell.hi > k) cell.downLane = claimLane(downTaken, k, cell.hi);
        if (cell.lo < k) cell.upLane = claimLane(upTaken, cell.lo + 1, k + 1);
        // The hovered cell has claimed its lanes by now and only its drawing is put off, so
        // hovering does not shift the other connectors.
        if (k == hoveredCell) continue;
        if (cell.hi > k) drawDown(context, c, k, false);
        if (cell.lo < k) drawUp(context, c, k, false);
    }
    // The hovered row can lie past the end when a new record has fewer cells, as the timer does
    // not reset it.
    if (hoveredCell >= 0 && hoveredCell < n && c.cells[size_t(hoveredCell)].numTargets > 0) {
        const Connections::Cell& cell = c.cells[size_t(hoveredCell)];
        if (cell.hi > hoveredCell) drawDown(context, c, hoveredCell, true);
        if (cell.lo < hoveredCell) drawUp(context, c, hoveredCell, true);
    }
}
