// How the module grid paints itself: cells in their states with graphic and colour fallbacks, labels, pins, the
// connections between modules and the floating image of a dragged cell.
#include <algorithm>
#include <cmath>
#include <string>

#include "QV_View/Controls/ModuleGrid/QV_View_Grid.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Graphics/QV_View_StackElement.h"
#include "QV_View/Graphics/QV_View_StackGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"

namespace {

// Slot numbers handed to getColour. A slot may yield null, so the painting code pairs most slots
// with a fallback or skips that part. kLineChannelColour is the first of four consecutive slots,
// 17 to 20, one for each of lanes 0 to 3, so no other colour may take 18, 19 or 20.
enum GridColour : int {
    kBackgroundColour = 0,
    kBorderColour = 1,
    kLineColour = 3,
    kTextColour = 4,
    kModulebackColour = 5,
    kModuleborderColour = 6,
    kModuleshadeColour = 7,
    kModuleSelectColour = 8,
    kTextSelectColour = 9,
    kTextOffColour = 10,
    kModulebackOffColour = 11,
    kSideChainLineColour = 12,
    kNumberColour = 14,
    kNumberSelectedColour = 15,
    kLineChannelColour = 17,
};
// Slot numbers handed to getGraphic. Where a cell graphic is absent, drawModuleCell tries a
// related one or paints with colours instead.
enum GridGraphic : int {
    kBackgroundGraphic = 0,
    kModuleGraphic = 1,
    kModuleSelectedGraphic = 2,
    kModuleOffGraphic = 3,
    kModuleOffSelectedGraphic = 4,
    kModuleEmptyGraphic = 5,
    kModuleEmptySelectedGraphic = 6,
    kPinInputGraphic = 7,
    kPinOutputGraphic = 8,
};
// Marks "no second choice" in drawModuleCell. It must stay outside the real slot numbers, which
// start at 0.
constexpr int kNoSlot = -1;
// A target with any of these flags is never joined by a straight line in planConnections, even
// when its source lies directly above it.
constexpr uint32_t kPlainInputMask = QV_Grid_NoInput | QV_Grid_TwoInputs | QV_Grid_FourInputs;

// Input pins are spread around the cell centre by pin distance.
float pinSpread(int count, float distance) {
    // The result is the offset of pin 0 from the centre; getPinPosition adds one distance per
    // further pin. With distance 10, four pins land at -15, -5, 5 and 15, three at -10, 0 and 10,
    // and a single pin on the centre itself.
    switch (count) {
        case 2: return -distance / 2.0f;
        case 3: return -distance;
        case 4: return -1.5f * distance;
        default: return 0.0f;
    }
}

// With four inputs, pin k reads lane k. Otherwise the first pin follows the cell's lane A and the
// second its lane B, so two pins may read lanes in any order, for example 3 and 0.
int inputLane(const GridObject& cell, int input) {
    if (cell.flags & QV_Grid_FourInputs) return input;
    if (input == 0) return cell.laneA();
    if (input == 1) return cell.laneB();
    return -1;
}

}  // namespace

// One digit at most is split off: "Osc3" gives "Osc" and 3, "Osc12" gives "Osc1" and 2, while
// "Osc0" and "Osc9" stay whole with number 1.
void QV_View_Grid::splitLabel(std::string_view name, bool numbered, std::string& text, int& number) {
    text.assign(name);
    number = 1;
    if (!numbered || text.empty()) return;
    const char last = text.back();
    if (last >= '1' && last <= '8') {
        number = last - '0';
        text.pop_back();
    }
}

// Evaluates a cubic in t from 0 to 1 for each axis. The start point is left out, so a caller that
// strokes the curve has to put it in front.
void QV_View_Grid::curvePoints(vecT<float> start, vecT<float> end, float handle, std::vector<vecT<float>>& out) {
    out.clear();
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    // The division is cut to a whole number: a distance of 9 gives 4 segments. Below two pixels
    // the count is 0, the list stays empty, and the early return also keeps the division by n away
    // from zero.
    const int n = int(std::sqrt(dx * dx + dy * dy) / 2.0f);
    if (n < 1) return;
    const float y0 = start.y;
    const float y1 = end.y;
    for (int i = 1; i <= n; ++i) {
        const float t = float(i) / float(n);
        // This polynomial has zero slope at t = 0 and t = 1, so the curve leaves and meets the
        // pins vertically.
        const float x = start.x + dx * (3.0f * t * t - 2.0f * t * t * t);
        // The handle terms cancel at both ends, so y runs exactly from y0 to y1. The slope at
        // either end is half of (y1 - y0 - handle): a large handle makes the curve rise out of the
        // target's input and also rise into the source's output, even if the source is in the same
        // row or lower on screen.
        const float y = y0 + 0.5f * (y1 - y0 - handle) * t + 1.5f * (y1 - y0 + handle) * t * t +
                        (y0 - y1 - handle) * t * t * t;
        out.push_back({x, y});
    }
}

// Also places the pseudo rows. Real rows start one pin width below the margin, which leaves room
// for the input pins of row 0. With module height 20, pin width 4 and vertical distance 6 the
// pitch is 34, so row 2 starts 68 below row 0.
QV_Rect QV_View_Grid::cellRect(const ModuleCoord& coord) const {
    QV_Rect rect{bounds_.x + marginH + float(coord.column) * columnPitch(), 0.0f, moduleWidth, moduleHeight};
    // Row -1 ends exactly at the top edge and the row after the last used one starts at the bottom
    // edge. Their pins therefore reach inside the bounds and coincide with the edge pins that draw
    // paints.
    if (coord.row < 0) rect.y = bounds_.y - moduleHeight;
    else if (coord.row >= usedRows()) rect.y = bounds_.y + bounds_.h;
    else rect.y = bounds_.y + marginV + pinWidth + float(coord.row) * rowPitch();
    return rect;
}

// Returns the outer end of the pin, one pin width away from the module, which is where connection
// lines attach. For row -1 the output pin ends at pinWidth below the grid's top edge.
vecT<float> QV_View_Grid::getPinPosition(const ModuleCoord& coord, int pin, int count, bool input) const {
    const QV_Rect rect = cellRect(coord);
    const float x = rect.x + moduleWidth / 2.0f + pinSpread(count, pinDistance) + float(pin) * pinDistance;
    const float y = input ? rect.y - pinWidth : rect.y + moduleHeight + pinWidth;
    return {x, y};
}

// Walks backwards from the target, right to left within a row and then upwards, and stops at the
// first cell that supplies the lane. For target row 3, column 2 and lane 0 it tries columns 1 and
// 0 of row 3, then row 2 from the last column.
GridStructure::ModuleCoord QV_View_Grid::findSource(const ModuleCoord& target, int lane, int* pin) const {
    if (pin) *pin = 0;
    const int lastColumn = usedColumns() - 1;
    int row = target.row - 1;
    int column = lastColumn;
    // Only a lane left of the target can be fed from within the target's own row. For the target's
    // own lane or one further right the search begins in the row above.
    if (lane >= 0 && lane < target.column) {
        row = target.row;
        column = target.column - 1;
    }
    // The column is reset in the loop's step, so only the first row visited starts part of the way
    // in.
    for (; row >= 0; --row, column = lastColumn) {
        // The pseudo row below the grid can be the starting row when its lane lies left of the
        // target column. It holds no source and must not be used to index the cells here.
        if (row >= usedRows()) continue;
        for (; column >= 0; --column) {
            const GridObject& cell = structure.cells[row][column];
            // Empty, inactive and hidden cells are passed over, so the line reaches through them
            // to the next module above.
            if (cell.isEmpty() || !cell.isActive() || (cell.flags & QV_Grid_Hidden)) continue;
            const int outputs = cell.numOutputs();
            // A four-output cell supplies all lanes from whichever column it stands in, and the
            // lane number picks the pin. A one-output cell supplies just the lane of its own
            // column; cells with other output counts are no source.
            if (outputs == 4) {
                if (pin) *pin = lane;
                return {row, column};
            }
            if (column == lane && outputs == 1) return {row, column};
        }
    }
    // In an effect, a lane without a module above it comes from the grid's own input, expressed as
    // row -1. Callers must accept -1 as a source and reject only rows below it.
    if (isEffect && lane >= 0 && lane < GridStructure::kColumns) return {-1, lane};
    return {-2, -2};
}

// Computes the lines without painting, so drawConnections needs to know nothing about routing. A
// target yields one line per input that has a source, plus one for its side chain.
std::vector<QV_View_Grid::Connection> QV_View_Grid::planConnections() const {
    std::vector<Connection> plan;
    const int rs = usedRows();
    const int cs = usedColumns();
    // Lanes 0 to 3 map to slots 17 to 20; a number outside that range gets the general line
    // colour.
    const auto lineSlot = [](int lane) { return lane >= 0 && lane < 4 ? kLineChannelColour + lane : kLineColour; };
    // The loop includes row rs on purpose: that pseudo row stands for the grid's outputs, and its
    // cells are targets like modules.
    for (int r = 0; r <= rs; ++r)
        for (int c = 0; c < cs; ++c) {
            const ModuleCoord target{r, c};
            const GridObject* cell = getGridObject(target);
            if (!cell || cell->isEmpty() || !cell->isActive() || (cell->flags & QV_Grid_Hidden)) continue;
            const int inputs = cell->numInputs();
            for (int k = 0; k < inputs; ++k) {
                int pin = 0;
                const ModuleCoord source = findSource(target, inputLane(*cell, k), &pin);
                if (source.row < -1) continue;
                const GridObject* from = getGridObject(source);
                // At least one output is assumed, so a source at the grid's input, with or without
                // a cell behind it, gets one centred pin.
                const int outputs = from ? std::max(1, from->numOutputs()) : 1;
                Connection line;
                line.source = source;
                line.target = target;
                // Single pins in the same column share the centre x, so a vertical line is enough.
                // A source in row -1 takes the curved branch even when it is in the same column.
                if (!(cell->flags & kPlainInputMask) && outputs == 1 && source.column == c && source.row >= 0) {
                    const float x = cellRect(target).x + moduleWidth / 2.0f;
                    line.style = Connection::kStraight;
                    line.from = {x, cellRect(source).y + moduleHeight + pinWidth};
                    line.to = {x, cellRect(target).y - pinWidth};
                    line.colourSlot = lineSlot(source.column);
                } else {
                    line.style = Connection::kCurved;
                    line.from = getPinPosition(target, k, inputs, true);
                    line.to = getPinPosition(source, pin, outputs, false);
                    // The handle grows with the sideways distance, so that longer links swing out
                    // further. The row directly above in the same column gives 2 module heights,
                    // the same column further up 5, and a source two columns away 9.
                    const bool adjacent = source.column == c && r - source.row == 1;
                    const float g = adjacent ? 2.0f : 2.0f * float(std::abs(source.column - c)) + 5.0f;
                    line.handle = g * moduleHeight;
                    // A one-output source is coloured by its column. With four outputs the column
                    // says nothing about the signal, so the pin, which equals the lane, decides.
                    line.colourSlot = lineSlot(outputs == 1 ? source.column : pin);
                }
                plan.push_back(line);
            }
            // The side chain is read from lane B and has its own pin, one pin distance beside the
            // centre on the side facing the source; a source in the same column counts as left.
            // drawGridObject repeats this side rule for the pin graphic, so both must change
            // together.
            if (cell->flags & QV_Grid_SideChain) {
                int pin = 0;
                const ModuleCoord source = findSource(target, cell->laneB(), &pin);
                // This leaves the rest of the cell's pass, so anything added below the side-chain
                // part would be skipped when no source is found.
                if (source.row < -1) continue;
                const GridObject* from = getGridObject(source);
                const int outputs = from ? std::max(1, from->numOutputs()) : 1;
                const QV_Rect rect = cellRect(target);
                const float side = source.column > c ? pinDistance : -pinDistance;
                Connection line;
                line.style = Connection::kSideChain;
                line.source = source;
                line.target = target;
                line.from = {rect.x + moduleWidth / 2.0f + side, rect.y - pinWidth};
                line.to = getPinPosition(source, pin, outputs, false);
                line.handle = 5.0f * moduleHeight;
                line.colourSlot = lineSlot(outputs == 1 ? source.column : pin);
                plan.push_back(line);
            }
        }
    return plan;
}

void QV_View_Grid::drawConnections(QV_Context* context) {
    std::vector<vecT<float>> points;
    for (const Connection& line : planConnections()) {
        QV_Colour* colour = nullptr;
        // If the side-chain colour is set, it is used for every curve, plain ones included, and
        // lane colours then show on straight lines alone. Otherwise the line's own slot is tried,
        // then the general line colour; with none of them the line is left out.
        if (line.style != Connection::kStraight) colour = getColour(kSideChainLineColour);
        if (!colour) colour = getColour(line.colourSlot);
        if (!colour) colour = getColour(kLineColour);
        if (!colour) continue;
        context->setColour(colour);
        if (line.style == Connection::kStraight) {
            context->drawLine(line.from, line.to, 1.0f);
            continue;
        }
        // One stroke for the whole curve: its steps are two pixels long, and a fill per step cost most of a frame.
        curvePoints(line.from, line.to, line.handle, points);
        // An empty list means the ends are less than two pixels apart, and nothing is drawn. The
        // vector is shared by all lines to reuse its memory, as curvePoints clears it first.
        if (points.empty()) continue;
        points.insert(points.begin(), line.from);
        context->strokePath(points, false, 1.0f);
    }
}

namespace {

// The result tells whether a graphic existed, and callers rely on it to decide on their fallback.
bool paintGraphic(QV_Context* context, QV_Graphic* graphic, const QV_Rect& rect) {
    if (!graphic) return false;
    graphic->paintInRect(context, &rect, 1.0f);
    return true;
}

// A graphic stack holds one picture per module: the image element named after the module. A stack without one
// counts as no graphic, so the next graphic or the colours take over.
bool paintCellGraphic(QV_Context* context, QV_Graphic* graphic, const QV_Rect& rect, const char* moduleName) {
    // A null graphic also passes through here: the cast yields null and paintGraphic then reports
    // false.
    if (auto* stack = dynamic_cast<QV_View_StackGraphic*>(graphic)) {
        auto* image = dynamic_cast<QV_View_StackImage*>(stack->findElement(moduleName));
        graphic = image ? image->getGraphic() : nullptr;
    }
    return paintGraphic(context, graphic, rect);
}

void fillIn(QV_Context* context, QV_Colour* colour, const QV_Rect& rect) {
    if (!colour) return;
    context->setColour(colour);
    context->fillRect(rect);
}

void frameIn(QV_Context* context, QV_Colour* colour, const QV_Rect& rect) {
    if (!colour) return;
    context->setColour(colour);
    context->strokeRect(rect, 1.0f);
}

}  // namespace

// Chooses one of five looks: vacant, vacant and selected, active and highlighted, active, or
// switched off. Each tries its graphics first and fills with colours only if none was painted.
// Vacant looks return early and so carry no label. Of the kind values, only 2 has an effect here:
// it forces a vacant look.
void QV_View_Grid::drawModuleCell(QV_Context* context, const QV_Rect& rect, const GridObject& cell, int state,
                                  bool selected, int kind) {
    const auto slot = [this](int index) { return index == kNoSlot ? nullptr : getColour(index); };
    const std::string name(cell.shortName());
    // The second slot is tried only if the first painted nothing, so two graphics are never laid
    // over each other.
    const auto graphics = [&](int first, int second) {
        return paintCellGraphic(context, getGraphic(first), rect, name.c_str()) ||
               (second != kNoSlot && paintCellGraphic(context, getGraphic(second), rect, name.c_str()));
    };
    const bool vacant = kind == 2 || (cell.flags & QV_Grid_Hidden);
    if (vacant && (!selected || state == kDrawPressed)) {
        if (!graphics(kModuleEmptyGraphic, kNoSlot)) {
            fillIn(context, slot(kBackgroundColour), rect);
            frameIn(context, slot(kModuleborderColour), rect);
        }
        return;
    }
    // The selector's button for a module already shown in the grid ends up here, because
    // drawModuleButton passes kind 2 together with selected.
    if (vacant) {
        if (!graphics(kModuleEmptySelectedGraphic, kNoSlot)) fillIn(context, slot(kBackgroundColour), rect);
        return;
    }
    QV_Colour* text = nullptr;
    QV_Colour* number = nullptr;
    // The floating image of an active module takes the highlighted look whether or not it is
    // selected. An inactive one keeps the switched-off look while it is dragged.
    if (cell.isActive() && (selected || state == kDrawFloating)) {
        if (!graphics(kModuleSelectedGraphic, kModuleGraphic))
            fillIn(context, getColour(kModuleSelectColour) ? getColour(kModuleSelectColour) : getColour(kModulebackColour), rect);
        text = getColour(kTextSelectColour) ? getColour(kTextSelectColour) : getColour(kTextColour);
        number = getColour(kNumberSelectedColour);
    } else if (cell.isActive()) {
        if (!graphics(kModuleGraphic, kNoSlot)) {
            fillIn(context, getColour(kModulebackColour), rect);
            frameIn(context, getColour(kModuleborderColour), rect);
        }
        text = getColour(kTextColour);
        number = getColour(kNumberColour);
    } else {
        // A selected inactive module falls back to the plain off graphic before colours are used.
        // In colours, the frame alone tells the two apart: shade colour when selected, module
        // background colour when not.
        if (!graphics(selected ? kModuleOffSelectedGraphic : kModuleOffGraphic, selected ? kModuleOffGraphic : kNoSlot)) {
            fillIn(context, getColour(kModulebackOffColour), rect);
            frameIn(context, getColour(selected ? kModuleshadeColour : kModulebackColour), rect);
        }
        text = getColour(kTextOffColour) ? getColour(kTextOffColour) : getColour(kTextColour);
        number = text;
    }
    QV_Rect labelRect = rect;
    labelRect.y -= 1.0f;
    drawModuleLabel(context, cell, labelRect, text, number);
}

void QV_View_Grid::drawModuleLabel(QV_Context* context, const GridObject& cell, const QV_Rect& rect, QV_Colour* text,
                                   QV_Colour* number) {
    // A number font size of 1 or less counts as not set. The digit is cut from the text if either
    // the cell's flag or a number font size asks for it.
    const bool numbered = (cell.flags & QV_Grid_NumberLabel) || numberFontSize > 1.0f;
    std::string name;
    int digit = 1;
    splitLabel(cell.shortName(), numbered, name, digit);
    // The context is shared with the painting that follows, so its font size is put back at the
    // end.
    const float savedSize = context->getFontSize();
    context->setFont(getFont());
    context->setFontSize(textFontSize > 1.0f ? textFontSize : getFontSize());
    if (text) {
        context->setColour(text);
        // The number's strip on the right is kept free of text. In a cell 60 wide with inset 2 and
        // number width 10, the text gets 46 and the strip starts at 50.
        const QV_Rect inner{rect.x + labelInsetH, rect.y + labelInsetV,
                            rect.w - 2.0f * labelInsetH - numberWidth, rect.h - 2.0f * labelInsetV};
        context->drawText(name.c_str(), &inner, textAlign, 1);
    }
    if (numberFontSize > 1.0f) {
        QV_Colour* colour = number ? number : text;
        if (colour) {
            context->setColour(colour);
            context->setFontSize(numberFontSize);
            const std::string digits = std::to_string(digit);
            const QV_Rect strip{rect.x + rect.w - numberWidth, rect.y, numberWidth, rect.h};
            context->drawText(digits.c_str(), &strip, 1, 1);
        }
    }
    context->setFontSize(savedSize);
}

// Paints a cell and, in the normal state, the pins of an active module. The pressed cell and its
// floating image go without pins.
void QV_View_Grid::drawGridObject(QV_Context* context, const QV_Rect& rect, const ModuleCoord& coord, int state) {
    const GridObject* cell = getGridObject(coord);
    if (!cell) return;
    const bool hidden = (cell->flags & QV_Grid_Hidden) != 0;
    const bool selected = !hidden && !cell->isEmpty() && isModuleSelected(cell->shortName());
    const int kind = cell->isEmpty() ? 2 : int(cell->flags & 3u);
    drawModuleCell(context, rect, *cell, state, selected, kind);
    if (state != kDrawNormal || !cell->isActive() || cell->isVacant()) return;
    // The names are turned round in use: pinHeight is the horizontal size and pinWidth the
    // vertical one.
    const QV_Rect pinRect{0.0f, 0.0f, pinHeight, pinWidth};
    const auto paintPin = [&](int graphic, vecT<float> point, bool input) {
        QV_Rect r = pinRect;
        r.x = point.x - pinHeight / 2.0f;
        // The point is the pin's outer end, which is the top edge of an input pin but the bottom
        // edge of an output pin.
        r.y = input ? point.y : point.y - pinWidth;
        paintGraphic(context, getGraphic(graphic), r);
    };
    const int inputs = cell->numInputs();
    for (int k = 0; k < inputs; ++k) paintPin(kPinInputGraphic, getPinPosition(coord, k, inputs, true), true);
    if (cell->flags & QV_Grid_SideChain) {
        const ModuleCoord source = findSource(coord, cell->laneB(), nullptr);
        // Without a source the side-chain pin still appears in an effect. findSource then returns
        // column -2, which places the pin on the left.
        if (source.row >= -1 || isEffect) {
            const float side = source.column > coord.column ? pinDistance : -pinDistance;
            paintPin(kPinInputGraphic, {rect.x + moduleWidth / 2.0f + side, rect.y - pinWidth}, true);
        }
    }
    const int outputs = cell->numOutputs();
    for (int k = 0; k < outputs; ++k) paintPin(kPinOutputGraphic, getPinPosition(coord, k, outputs, false), false);
}

// Paints from back to front: background, edge pins, cells, connections, and last the floating
// image, so that a dragged module covers everything else.
void QV_View_Grid::draw(QV_Context* context) {
    const QV_Rect& b = bounds_;
    if (QV_Colour* background = getColour(kBackgroundColour)) {
        context->setColour(background);
        context->fillRect(b);
    }
    if (QV_Colour* border = getColour(kBorderColour)) {
        context->setColour(border);
        context->strokeRect({b.x + 0.5f, b.y + 0.5f, b.w - 1.0f, b.h - 1.0f}, 0.8f);
    }
    paintGraphic(context, getGraphic(kBackgroundGraphic), b);
    const int cs = usedColumns();
    for (int c = 0; c < cs; ++c) {
        const float x = b.x + marginH + float(c) * columnPitch() + moduleWidth / 2.0f - pinHeight / 2.0f;
        // The pin kinds are swapped at the edges: the grid's input acts as a source for the
        // modules and shows output pins at the top, while its outputs receive signals and show
        // input pins at the bottom.
        if (isEffect) paintGraphic(context, getGraphic(kPinOutputGraphic), {x, b.y, pinHeight, pinWidth});
        paintGraphic(context, getGraphic(kPinInputGraphic), {x, b.y + b.h - pinWidth, pinHeight, pinWidth});
    }
    // Without a parameter on the structure port there are no cells to show, and the painting ends
    // with the background and edge pins.
    if (!getParamInfo(kStructurePort)) return;
    context->saveState();
    // Curves with long handles and cells in partly visible rows can reach past the bounds; the
    // clip cuts them off. It is lifted before the floating image, which is held inside by
    // clamping.
    context->setClipRect(b);
    const int rs = usedRows();
    const bool oneColumnDrag = cs == 1 && dragged && pressedCell.isValid() && hoverCell.isValid();
    for (int r = 0; r < rs; ++r)
        for (int c = 0; c < cs; ++c) {
            const ModuleCoord coord{r, c};
            QV_Rect rect = cellRect(coord);
            if (oneColumnDrag) {
                // The column makes room where the dragged module would land.
                const int a = pressedCell.row;
                const int h = hoverCell.row;
                // Dragging row 3 over row 1 moves rows 1 and 2 down by one pitch; dragging row 1
                // over row 3 moves rows 2 and 3 up. The pressed row itself stays put.
                if (h <= r && r < a) rect.y += rowPitch();
                else if (a < r && r <= h) rect.y -= rowPitch();
            }
            if (rect.x > b.x + b.w || rect.y > b.y + b.h) continue;
            drawGridObject(context, rect, coord, coord == pressedCell ? kDrawPressed : kDrawNormal);
            if (coord == hoverCell) {
                if (QV_Colour* shade = getColour(kModuleshadeColour)) {
                    context->setColour(shade);
                    // The frame uses the unshifted rectangle, so it marks the slot the module
                    // would land in and not the cell that moved aside.
                    context->strokeRect(cellRect(hoverCell), targetFrameSize);
                }
            }
        }
    drawConnections(context);
    context->restoreState();
    // The image is two pixels larger than the cell on each side, hence the offset of 2. The lower
    // limit is applied last, so in a grid smaller than the image it sticks to the left and top
    // edges.
    if (pressedCell.isValid()) {
        const float w = moduleWidth + 4.0f;
        const float h = moduleHeight + 4.0f;
        float x = mousePosition.x - grabOffset.x - 2.0f;
        float y = mousePosition.y - grabOffset.y - 2.0f;
        x = std::max(b.x, std::min(x, b.x + b.w - w));
        y = std::max(b.y, std::min(y, b.y + b.h - h));
        drawGridObject(context, {x, y, w, h}, pressedCell, kDrawFloating);
    }
}

// Gives a selector button the look of the module's own cell in the grid. A module the engine or
// the grid does not know leaves the button unpainted.
void QV_View_Grid::drawModuleButton(QV_Context* context, const QV_Rect* bounds, int moduleIndex) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    const QV_ModuleInfo* info = engine ? engine->getModuleInfo(moduleIndex) : nullptr;
    if (!info || !bounds) return;
    // The length is bounded by the array, so a name that fills it without a terminating zero is
    // still read correctly.
    const std::string name(info->shortName, strnlen(info->shortName, sizeof info->shortName));
    const GridObject* cell = findGridObjectForModule(name.c_str());
    if (!cell) return;
    if (cell->flags & QV_Grid_Hidden) {
        // A hidden module is offered as available: a copy with the hidden flag cleared and the
        // active flag set gets the normal active look. Working on a copy keeps the grid's record
        // unchanged by painting.
        GridObject shown = *cell;
        shown.flags = (shown.flags & ~uint32_t(QV_Grid_Hidden)) | QV_Grid_Active;
        drawModuleCell(context, *bounds, shown, kDrawNormal, false, 1);
    } else {
        drawModuleCell(context, *bounds, *cell, kDrawNormal, true, 2);
    }
}
