/*
 * Keeps four rows of eight switches in step with four mask parameters, and lets mouse, keys,
 * parameter changes and four row buttons alter them. Incoming masks are unpacked into cellOn; an
 * edit flips cells there and sendRow() packs the row back into its parameter. Pointer events go
 * through hitCell() and paintAt(), which obey allRows and selectedRow, the pair that the row
 * buttons set. The timer reads the meters into meterStep and moves cellLevel towards its targets,
 * and drawing reads these arrays.
 */
#include "QV_View/Controls/Envelopes/QV_View_SegmentSelector.h"

#include <cmath>
#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr int32_t kSegmentSelectorMaskStyles[] = {QV_ParamStyle::k_integer};
constexpr int32_t kSegmentSelectorMeterStyles[] = {QV_ParamStyle::k_meter};
// The order matters: port r is the mask of row r, since sendRow() passes the row as the port, and
// port 4 + r is that row's meter.
const QV_PortDescriptor kSegmentSelectorPorts[] = {
    {0, "Select A", 1, kSegmentSelectorMaskStyles}, {1, "Select B", 1, kSegmentSelectorMaskStyles},
    {2, "Select C", 1, kSegmentSelectorMaskStyles}, {3, "Select D", 1, kSegmentSelectorMaskStyles},
    {4, "Meter A", 1, kSegmentSelectorMeterStyles}, {5, "Meter B", 1, kSegmentSelectorMeterStyles},
    {6, "Meter C", 1, kSegmentSelectorMeterStyles}, {7, "Meter D", 1, kSegmentSelectorMeterStyles}};
constexpr int32_t kSegmentSelectorRowButtonStyles[] = {QV_ParamStyle::k_integer, QV_ParamStyle::k_float};
const QV_PortDescriptor kSegmentSelectorRowButtonPorts[] = {{0, "Row 1", 2, kSegmentSelectorRowButtonStyles},
                                                            {1, "Row 2", 2, kSegmentSelectorRowButtonStyles},
                                                            {2, "Row 3", 2, kSegmentSelectorRowButtonStyles},
                                                            {3, "Row 4", 2, kSegmentSelectorRowButtonStyles}};
// Drawing finds colours and graphics by position, so a new slot in the middle of either list
// shifts the row slots.
const QV_ViewControl::SlotName kSegmentSelectorColours[] = {"Background", "Border", "SelectFrame", "Row1",
                                                     "Row2",       "Row3",   "Row4"};
const QV_ViewControl::SlotName kSegmentSelectorGraphics[] = {"Background", "Row1", "Row2", "Row3", "Row4"};

constexpr int kSelectorMeterPort = 4;
constexpr int kSelectorBackspace = 8;

}  // namespace

// The position of a name is the value stored in layout, on which getCellRect() branches.
const QV_View_Property::NameCell QV_View_SegmentSelector::layoutNames[3] = {"rows", "2x2", ""};
const QV_View_Property::NameCell QV_View_SegmentSelector::handleShapeNames[3] = {"square", "circle", ""};

QV_View_SegmentSelector::QV_View_SegmentSelector(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds) {
    // The counts 8, 4, 7 and 5 must match the lengths of the tables passed with them.
    initControl(0, 8, kSegmentSelectorPorts, 4, kSegmentSelectorRowButtonPorts, 7, kSegmentSelectorColours, 5,
                kSegmentSelectorGraphics, true);
    setNumberedName("SegmentSelector");
}

QV_ViewControl* QV_View_SegmentSelector::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_SegmentSelector(host, bounds);
}

// Fills out from index 0 and returns the count, so the caller's array needs room for twelve
// entries. Each entry carries the address of a field of this control.
int QV_View_SegmentSelector::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::integer("layout", &layout, 0, 1, 1, layoutNames);
    out[n++] = P::integer("handle shape", &handleShape, 0, 1, 0, handleShapeNames);
    // Declared at the size a new control starts with, so that a script reloads what it wrote.
    out[n++] = P::floatValue("handle width", &handleWidth, 10, 100, 100, 1);
    out[n++] = P::floatValue("handle height", &handleHeight, 10, 100, 100, 1);
    out[n++] = P::floatValue("handle x off", &handleXOff, -50, 50, 0, 1);
    out[n++] = P::floatValue("handle y off", &handleYOff, -50, 50, 0, 1);
    out[n++] = P::floatValue("pinch X", &pinchX, -50, 50, 0, 1);
    out[n++] = P::floatValue("pinch Y", &pinchY, -50, 50, 0, 1);
    out[n++] = P::floatValue("mouse over inset", &mouseOverInset, -2, 2, 0.5f, 0.1f);
    out[n++] = P::floatValue("value high", &valueHigh, 0, 1, 0.7f, 0.01f);
    out[n++] = P::floatValue("value low", &valueLow, 0, 1, 0.1f, 0.01f);
    out[n++] = P::floatValue("soft fade", &softFade, 0, 0.3f, 0.1f, 0.01f);
    return n;
}

void QV_View_SegmentSelector::setParameterValue(int port, const void* value) {
    // The meters are polled by the timer.
    if (port >= kSelectorMeterPort) return;
    if (port >= 0 && value) {
        float v = 0.0f;
        std::memcpy(&v, value, sizeof v);
        // Rounds to the nearest whole mask, so 4.9999 counts as 5 and switches on columns 0 and 2.
        // NaN and infinity have no integer value and clear the row instead.
        const int mask = std::isfinite(v) ? int(std::floor(v + 0.5f)) : 0;
        bool changed = false;
        for (int c = 0; c < kColumns; ++c) {
            const int on = (mask >> c) & 1;
            changed = changed || cellOn[port][c] != on;
            cellOn[port][c] = on;
        }
        if (changed) redraw();
    }
    QV_ViewControl::setParameterValue(port, value);
}

// Column c adds 1 << c, the reverse of the unpacking in setParameterValue(): columns 0 and 2 give
// 5, a full row 255. A float holds each of these sums exactly.
void QV_View_SegmentSelector::sendRow(int row) {
    float mask = 0.0f;
    for (int c = 0; c < kColumns; ++c)
        if (cellOn[row][c] > 0) mask += float(1 << c);
    ParameterValueSet(row, &mask);
}

void QV_View_SegmentSelector::timer() {
    bool changed = false;
    for (int r = 0; r < kRows; ++r) {
        // A row without a meter parameter keeps its last meterStep.
        if (!getParamInfo(kSelectorMeterPort + r)) continue;
        // A step outside 0 to 7 matches no column, so the row then shows no running step.
        const int step = int(std::floor(getValue(kSelectorMeterPort + r) + 0.5f));
        if (step != meterStep[r]) {
            meterStep[r] = step;
            changed = true;
        }
    }
    // stepFade() has to stand first: with changed on the left, the short circuit would skip the
    // fade on each tick where a meter moved.
    changed = stepFade() || changed;
    if (changed) redraw();
}

// Levels rise to their target at once and fall by softFade per tick. With the initial settings, a
// switched-on cell that the meter leaves goes from 1 through about 0.9 and 0.8 to 0.7, while a
// switched-off one sinks on to 0.1. The fmax() stops the last step from passing the target.
bool QV_View_SegmentSelector::stepFade() {
    // Without a fade the levels stay untouched, and paintCell() works out the brightness from the
    // cell state itself.
    if (softFade == 0.0f) return false;
    bool changed = false;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const float target = meterStep[r] == c ? 1.0f : cellOn[r][c] > 0 ? valueHigh : valueLow;
            float& level = cellLevel[r][c];
            const float before = level;
            if (level > target)
                level = std::fmax(level - softFade, target);
            else if (level < target)
                level = target;
            changed = changed || level != before;
        }
    return changed;
}

QV_Rect QV_View_SegmentSelector::getCellRect(int column, int row, bool withHandle) {
    float x = bounds_.x, y = bounds_.y, w = bounds_.w, h = bounds_.h;
    if (withHandle) {
        // The vertical pinch squeezes the whole grid about its middle before it is divided: pinchY
        // 50 gives p = -0.25 h, so the grid starts a quarter lower and has half the height.
        const float p = pinchY * -0.005f * h;
        y -= p;
        h += 2.0f * p;
    }
    float cw = w, ch = h;
    if (layout == 0) {
        cw = w / 8.0f;
        ch = h / 4.0f;
        x += float(column) * cw;
        y += float(row) * ch;
    } else if (layout == 1) {
        // Each column is a block two cells wide and two high, with rows 0 and 1 on top and 2 and 3
        // below. Column 3, row 2 therefore starts at 6/16 of the width and half the height.
        cw = w / 16.0f;
        ch = h / 2.0f;
        x += float(2 * column + row % 2) * cw;
        y += float(row / 2) * ch;
    }
    if (!withHandle) return {x, y, cw, ch};
    // Both sides get the same width, but the sign of the pinch shifts their start. With
    // handleWidth 100 and pinchX 20 the handle is 80% of the cell wide, starting 10% inside a left
    // cell and 10% before a right one.
    const float pinch = isLeftCell(row) ? pinchX : -pinchX;
    return {x + cw * (((100.0f - handleWidth) + pinch) / 2.0f + handleXOff) / 100.0f,
            y + ch * ((100.0f - handleHeight) / 2.0f + handleYOff) / 100.0f, (handleWidth - pinchX) / 100.0f * cw,
            handleHeight / 100.0f * ch};
}

// Tests the full cells, not the handles, so gaps left by small handles still respond. Edges count
// for both neighbours, and the first in row and column order wins. column and row are written only
// on a hit.
bool QV_View_SegmentSelector::hitCell(vecT<float> point, bool followSelection, int* column, int* row) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const QV_Rect cell = getCellRect(c, r, false);
            if (point.x < cell.x || point.x > cell.x + cell.w || point.y < cell.y || point.y > cell.y + cell.h)
                continue;
            *column = c;
            *row = followSelection && !allRows ? selectedRow : r;
            return true;
        }
    return false;
}

void QV_View_SegmentSelector::hoverMove(vecT<float> point) {
    const int previousRow = hoverRow, previousColumn = hoverColumn;
    // Cleared first, so that a point outside the cells removes the frame.
    hoverRow = hoverColumn = -1;
    int c = 0, r = 0;
    if (hitCell(point, false, &c, &r)) {
        hoverColumn = c;
        hoverRow = allRows ? r : selectedRow;
    }
    lastMousePoint = point;
    if (hoverRow != previousRow || hoverColumn != previousColumn) redraw();
}

void QV_View_SegmentSelector::paintAt(vecT<float> point) {
    // Comes before the early returns, so the hover follows the pointer even where nothing is
    // painted.
    hoverMove(point);
    int c = 0, r = 0;
    if (!hitCell(point, true, &c, &r) || r < 0 || r >= kRows) return;
    const int value = paintValue ? 1 : 0;
    // A drag reports the same cell many times; only a real change is sent on.
    if (cellOn[r][c] == value) return;
    cellOn[r][c] = value;
    sendRow(r);
    redraw();
}

bool QV_View_SegmentSelector::mouseDown(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    int c = 0, r = 0;
    if (hitCell(point, true, &c, &r) && r >= 0 && r < kRows) {
        // The first cell hit fixes the value for the whole stroke: starting on a lit cell erases,
        // starting on a dark one lights, whatever the later cells held.
        paintValue = !(cellOn[r][c] > 0);
        paintAt(point);
    }
    return true;
}

bool QV_View_SegmentSelector::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    paintAt(point);
    return true;
}

void QV_View_SegmentSelector::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    paintAt(point);
}

bool QV_View_SegmentSelector::mouseEnter(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    hoverMove(point);
    return true;
}

void QV_View_SegmentSelector::mouseHover(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    hoverMove(point);
}

void QV_View_SegmentSelector::mouseLeave() {
    // The exit point lies outside every cell.
    hoverMove({bounds_.x - 1.0f, bounds_.y - 1.0f});
}

bool QV_View_SegmentSelector::mouseWheel(vecT<float>, float, float, uint32_t, int32_t) { return true; }

// While all rows are open every button is lit, so switching one off picks that row. For example,
// switching off the button of chosen row 2 sets selectedRow to -1 and opens all rows; switching
// off button 0 next chooses row 0 alone.
void QV_View_SegmentSelector::listenerValueChanged(int index, void* value, QV_ListenerRecord* record) {
    (void)record;
    // Drops the notices that validateRowSelect() causes while it sets the buttons, which would
    // otherwise be taken for clicks and change the selection again.
    if (reflectBusy || index < 0 || index >= kRows) return;
    float v = 0.0f;
    if (value) std::memcpy(&v, value, sizeof v);
    if (v != 0.0f) {
        if (index != selectedRow) {
            selectedRow = index;
            allRows = false;
        } else {
            QV_STD::printMessage("switching on the row that's switched on...");
        }
    } else if (index == selectedRow) {
        selectedRow = -1;
        allRows = true;
    } else {
        selectedRow = index;
        allRows = false;
    }
    validateRowSelect();
}

void QV_View_SegmentSelector::validateRowSelect() {
    QV_STD::printMessage("validateRowSelect()");
    reflectBusy = true;
    for (int k = 0; k < kRows; ++k) {
        QV_ListenerRecord* listener = getListener(k);
        // A row port may have no button connected.
        if (!listener || !listener->source) continue;
        const float on = k == selectedRow || allRows ? 1.0f : 0.0f;
        listener->source->setParameterValue(listener->sourcePortIndex(), &on);
    }
    reflectBusy = false;
}

bool QV_View_SegmentSelector::handleKeyEvent(int character, uint32_t modifiers) {
    if (character == kSelectorBackspace || character == '+' || character == '-') {
        if (!controlHost().undoSteps().isUndoStepOpen()) {
            for (int port = 0; port < kRows; ++port) pushParameterUndo(port);
            controlHost().undoSteps().setUndoStepOpen(true);
        }
        if (character != kSelectorBackspace) redraw();
        return true;
    }
    if (character >= '1' && character <= '8') {
        // Opening all rows leaves selectedRow at -1, which must not index cellOn, so the digits
        // fall back to row 0.
        if (selectedRow < 0 || selectedRow >= kRows) selectedRow = 0;
        // The digit counts from 1 and the columns from 0: '3' toggles column 2.
        int& cell = cellOn[selectedRow][character - '1'];
        cell = cell > 0 ? 0 : 1;
        sendRow(selectedRow);
        redraw();
        return QV_ViewControl::handleKeyEvent(character, modifiers);
    }
    // Chooses the row for the digit keys, 'c' giving row 2, and leaves allRows as it is.
    if (character >= 'a' && character <= 'd') {
        selectedRow = character - 'a';
        redraw();
        return true;
    }
    return QV_ViewControl::handleKeyEvent(character, modifiers);
}
