// What the user does on the grid's cells with the mouse and the keyboard: presses select, focus and open the
// selector or the menus, drags move modules, double clicks switch them, Command-Delete removes the selection.
#include <algorithm>
#include <cmath>

#include "QV_View/Controls/Containers/QV_View_Rack.h"
#include "QV_View/Controls/ModuleGrid/QV_View_Grid.h"
#include "QV_View/Input/QV_KeyCodes.h"

namespace {

constexpr int kDeleteKey = 8;

// Cuts off the fraction and limits the result to 0 .. count - 1: with a count of 2, 2.9 gives 1
// and -0.4 gives 0. The inner max keeps the upper bound at 0 for an empty count, since std::clamp
// requires ordered bounds.
int clampIndex(float value, int count) { return std::clamp(int(std::trunc(value)), 0, std::max(count - 1, 0)); }

}  // namespace

// Moves the origin back by half a gap, so that the space between two cells is shared by both. With
// a margin of 10, a gap of 4 and a pitch of 50, column 1 starts at 58: (58 - 8) / 50 = 1. Points
// outside the cells give the nearest edge cell.
GridStructure::ModuleCoord QV_View_Grid::cellAtPoint(vecT<float> point) const {
    const float x = (point.x - bounds_.x - (marginH - distanceH / 2.0f)) / columnPitch();
    const float y = (point.y - bounds_.y - (marginV - distanceV / 2.0f)) / rowPitch();
    return {clampIndex(y, usedRows()), clampIndex(x, usedColumns())};
}

// Divides the full bounds evenly and ignores margins and gaps, so near a border it can name
// another cell than cellAtPoint. At a width of 200 with 4 columns, an offset of 120 gives 2.4 and
// so column 2. The lower limit of 1 avoids a division by zero.
GridStructure::ModuleCoord QV_View_Grid::cellAtPointProportional(vecT<float> point) const {
    const float w = std::max(bounds_.w, 1.0f);
    const float h = std::max(bounds_.h, 1.0f);
    return {clampIndex((point.y - bounds_.y) * float(usedRows()) / h, usedRows()),
            clampIndex((point.x - bounds_.x) * float(usedColumns()) / w, usedColumns())};
}

// Needs at least one used row and column. The unset coordinate {-1, -1} becomes {0, 0}.
GridStructure::ModuleCoord QV_View_Grid::clampToUsedArea(ModuleCoord coord) const {
    return {std::clamp(int(coord.row), 0, usedRows() - 1), std::clamp(int(coord.column), 0, usedColumns() - 1)};
}

// Tells the rack, clears the flag and drops the selection, but doesn't send the structure: that is
// left to the caller, as it is in switchCellOn.
void QV_View_Grid::switchCellOff(GridObject& cell) {
    const std::string name(cell.shortName());
    tellRack(cell, QV_View_Rack::kClose);
    cell.flags &= ~uint32_t(QV_Grid_Active);
    deselectModule(name.c_str());
}

// The cell doesn't know its own place, so the coordinate to select is passed beside it.
void QV_View_Grid::switchCellOn(GridObject& cell, const ModuleCoord& selectAt, bool addToSelection) {
    const std::string name(cell.shortName());
    tellRack(cell, QV_View_Rack::kOpen);
    cell.flags |= QV_Grid_Active;
    selectModule(selectAt, name.c_str(), addToSelection, false);
}

void QV_View_Grid::focusPressedModule(const ModuleCoord& coord) {
    GridObject& cell = structure.cells[coord.row][coord.column];
    if (!cell.isActive()) return;
    const std::string name(cell.shortName());
    tellRack(cell, QV_View_Rack::kSelect);
    updateClients(coord.column);
    selectModule(coord, name.c_str(), false, false);
    // This cell becomes the fixed corner for a later Shift press. Clearing rangeValid tells
    // selectRange that there is no earlier range to take back.
    rangeAnchor = coord;
    rangeEnd = {0, 0};
    rangeValid = false;
}

bool QV_View_Grid::mouseDown(vecT<float> point, uint32_t modifiers) {
    // Has to come before the selector pointer is read below, or a removed client could still be
    // used.
    dropDeadClients();
    dragged = false;
    mousePosition = point;
    const ModuleCoord coord = cellAtPoint(point);
    const QV_Rect rect = cellRect(coord);
    grabOffset = {point.x - rect.x, point.y - rect.y};
    // With a single column the grid works as a list: modifiers are ignored and the press leads
    // straight to focusing and possibly dragging a row.
    if (usedColumns() == 1) {
        pressedCell = coord;
        focusPressedModule(coord);
        return true;
    }
    QV_View_ModuleSelector* selector = clientModuleSelector;
    if (selector && selector->displayState == QV_View_ModuleSelector::kOpen) selector->hideAnimated();
    const GridObject& cell = structure.cells[coord.row][coord.column];
    if (cell.isVacant()) {
        if ((modifiers & QV_Keys::kControl) || !selector) {
            showInstallModuleMenu(coord, point, modifiers);
        } else if (selector->displayState == QV_View_ModuleSelector::kClosed) {
            // The target has to be remembered before the selector opens, because moduleChosen
            // receives nothing but the module's index.
            installTarget = coord;
            selector->showAnimated();
        } else if (selector->displayState == QV_View_ModuleSelector::kOpen) {
            installTarget = {-1, -1};
            selector->hideAnimated();
        }
        redraw();
        return false;
    }
    bool accepted = false;
    pressOccupied(coord, modifiers, &accepted);
    return accepted;
}

// Handles a press on a cell that isn't vacant. `accepted` stays false for menus, selection changes
// and the selector, and becomes true for a press that may turn into a drag.
void QV_View_Grid::pressOccupied(const ModuleCoord& coord, uint32_t modifiers, bool* accepted) {
    using namespace QV_Keys;
    pressedCell = coord;
    // Other bits are masked out so that the exact comparisons below hold.
    const uint32_t keys = modifiers & (kShift | kControl | kOption | kCommand);
    QV_View_ModuleSelector* selector = clientModuleSelector;
    if (keys == (kOption | kCommand)) {
        if (selector && selector->displayState != QV_View_ModuleSelector::kDragSource) {
            if (installTarget == coord) {
                installTarget = {-1, -1};
                selector->hideAnimated();
            } else {
                const bool hadTarget = installTarget.isValid();
                installTarget = coord;
                if (!hadTarget) selector->showAnimated();
            }
        }
        redraw();
        return;
    }
    if ((keys & kControl) && usedColumns() > 1) {
        *accepted = showSlotMenu(coord, mousePosition, modifiers);
        return;
    }
    redraw();
    if (keys == 0 || keys == kOption) {
        focusPressedModule(coord);
        *accepted = true;
    } else if (keys == kCommand) {
        toggleSelectionAt(coord);
    } else if (keys == kShift) {
        selectRange(coord);
    } else {
        // Without a pressed cell mouseUp returns at once, so a combination with no meaning here
        // neither moves nor toggles a module.
        pressedCell = {-1, -1};
        hoverCell = {-1, -1};
    }
}

// An active module is added to or taken out of the selection; an inactive one stays as it is.
// Adding also makes the cell the new range anchor, while removing keeps the old one.
void QV_View_Grid::toggleSelectionAt(const ModuleCoord& coord) {
    const GridObject& cell = structure.cells[coord.row][coord.column];
    const std::string name(cell.shortName());
    if (cell.isActive() && isModuleSelected(name)) {
        deselectModule(name.c_str());
    } else if (cell.isActive()) {
        selectModule(coord, name.c_str(), true, false);
        rangeAnchor = coord;
        rangeEnd = {0, 0};
        rangeValid = false;
    }
    updateClients(coord.column);
    pressedCell = {-1, -1};
}

void QV_View_Grid::selectRange(const ModuleCoord& coord) {
    if (!multiSelection) {
        pressedCell = {-1, -1};
        return;
    }
    // Accepts the corners in either order and clips them to the used area: {3, 1} and {1, 2} visit
    // rows 1 to 3 in columns 1 to 2. Vacant and inactive cells are passed over.
    const auto rectangle = [this](const ModuleCoord& a, const ModuleCoord& b, auto&& visit) {
        const int r0 = std::max(0, std::min(a.row, b.row)), r1 = std::min(usedRows() - 1, std::max(a.row, b.row));
        const int c0 = std::max(0, std::min(a.column, b.column));
        const int c1 = std::min(usedColumns() - 1, std::max(a.column, b.column));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const GridObject& cell = structure.cells[r][c];
                if (!cell.isVacant() && cell.isActive()) visit(ModuleCoord{r, c}, std::string(cell.shortName()));
            }
    };
    // The previous range is taken back first, so it can shrink. With the anchor in row 0 and the
    // end moving from row 3 to row 1, rows 0 to 3 are deselected and then 0 and 1 selected again.
    if (rangeValid)
        rectangle(rangeAnchor, rangeEnd, [this](const ModuleCoord&, const std::string& name) { deselectModule(name.c_str()); });
    rectangle(rangeAnchor, coord, [this](const ModuleCoord& at, const std::string& name) {
        if (!isModuleSelected(name)) selectModule(at, name.c_str(), true, false);
    });
    rangeEnd = coord;
    rangeValid = true;
    updateClients(coord.column);
    pressedCell = {-1, -1};
}

bool QV_View_Grid::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    mousePosition = point;
    hoverCell = cellAtPoint(point);
    // Stays set once the pointer has left the pressed cell, so coming back before the release no
    // longer counts as a click.
    if (hoverCell != pressedCell) dragged = true;
    redraw();
    return true;
}

// A single column shifts the rows in between, while several columns exchange two cells. In a list
// A B C D, moving row 0 to row 2 gives B C A D.
void QV_View_Grid::moveCell(const ModuleCoord& from, const ModuleCoord& to) {
    if (usedColumns() == 1) {
        // A copy is needed, as the first shift overwrites this cell.
        const GridObject taken = structure.cells[from.row][0];
        if (from.row < to.row)
            for (int r = from.row; r < to.row; ++r) structure.cells[r][0] = structure.cells[r + 1][0];
        else
            for (int r = from.row; r > to.row; --r) structure.cells[r][0] = structure.cells[r - 1][0];
        structure.cells[to.row][0] = taken;
        return;
    }
    std::swap(structure.cells[from.row][from.column], structure.cells[to.row][to.column]);
    auto pressed = std::find(selectionOrder.begin(), selectionOrder.end(), from);
    auto dropped = std::find(selectionOrder.begin(), selectionOrder.end(), to);
    // With both cells recorded, exchanging the two entries keeps each module's place in the order
    // although the modules have changed coordinates.
    if (pressed != selectionOrder.end() && dropped != selectionOrder.end()) std::iter_swap(pressed, dropped);
    else if (pressed != selectionOrder.end()) selectionOrder.erase(pressed);
    sendCustomOrder();
}

void QV_View_Grid::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    if (!pressedCell.isValid()) return;
    mousePosition = point;
    const ModuleCoord drop = cellAtPoint(point);
    GridObject& pressed = structure.cells[pressedCell.row][pressedCell.column];
    if ((pressed.flags & QV_Grid_ClickToggles) && drop == pressedCell && !dragged) {
        if (pressed.isActive()) switchCellOff(pressed);
        else switchCellOn(pressed, drop, true);
    }
    if (drop != pressedCell) moveCell(pressedCell, drop);
    // Read again after the move, because `pressed` refers to a place in the array and no longer to
    // the module that was dragged.
    GridObject& landed = structure.cells[drop.row][drop.column];
    // A module set to "Same" takes its input from the lane it stands in, so its lane bit has to
    // follow the new column: column 3 gives 0x800.
    if (landed.flags & QV_Grid_InputASame)
        landed.flags = (landed.flags & ~uint32_t(QV_Grid_InputAMask)) | (0x100u << drop.column);
    sendStructure();
    pressedCell = {-1, -1};
    hoverCell = {-1, -1};
    dragged = false;
    redraw();
}

void QV_View_Grid::doubleClick(vecT<float> point, uint32_t modifiers) {
    mousePosition = point;
    const ModuleCoord coord = cellAtPointProportional(point);
    GridObject& cell = structure.cells[coord.row][coord.column];
    if (cell.isEmpty() || (cell.flags & QV_Grid_Hidden)) return;
    if (modifiers & QV_Keys::kOption) {
        removeModule(cell);
        return;
    }
    if (cell.isActive()) switchCellOff(cell);
    else switchCellOn(cell, coord, (modifiers & QV_Keys::kCommand) != 0);
    sendStructure();
}

bool QV_View_Grid::handleKeyEvent(int character, uint32_t modifiers) {
    if (character != kDeleteKey || !(modifiers & QV_Keys::kCommand)) return false;
    // Works on a copy of the names, so that changes to `selection` during the removal can't
    // disturb the list.
    removeModules(std::vector<std::string>(selection));
    return true;
}
