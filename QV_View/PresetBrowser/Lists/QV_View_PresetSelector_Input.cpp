// The preset list's mouse, wheel and keys.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"

namespace {
// The edges count as inside, so an all-zero rectangle still contains the point (0, 0). That is why
// mouseDown also asks for a track width above zero.
bool isInPresetListRect(const QV_Rect& r, vecT<float> p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }
}  // namespace

void QV_View_PresetSelector::showSavedName() {
    if (!presetSaver || !list) return;
    presetSaver->showPresetName(0, list->getCurrentPresetName());
}

// Tests go from the scroll bar to the context menu, the empty area and finally the rows. Apart
// from the menu's own result, true is returned only when a thumb drag or a platform drag has
// begun.
bool QV_View_PresetSelector::mouseDown(vecT<float> point, uint32_t modifiers) {
    if (!list || !databaseReadable()) return false;
    // thumbDrag is 0 after a press, 1 while the thumb is held and -1 once a movement without the
    // thumb has been seen by mouseDrag.
    thumbDrag = 0;
    if (isInPresetListRect(trackRect, point) && trackRect.w > 0.0f) {
        if (!(pixelsPerStep > 0.0f)) return false;
        if (isInPresetListRect(thumbRect, point)) {
            grabPoint = point;
            thumbDrag = 1;
            return true;
        }
        // Beside the thumb a press moves one column sideways, or one page vertically. The page
        // comes from the thumb's length: 120 pixels at 6 pixels per row make 20 rows.
        if (horizontalLayout) {
            firstRow = point.x < thumbRect.x ? std::max(0, firstRow - 1) : firstRow + 1;
        } else {
            const int page = int(thumbRect.h / pixelsPerStep);
            firstRow = point.y < thumbRect.y ? std::max(0, firstRow - page) : firstRow + page;
        }
        redraw();
        return false;
    }
    PresetListItem* row = itemAtPoint(&point);
    // This comes before the test for a missing row, so the menu also opens over the empty area,
    // with a null row.
    if (modifiers & QV_Keys::kControl) return optionsMenu(&point, modifiers, row) != 0;
    if (!row) {
        list->clearSelection(1);
        redraw();
        return false;
    }
    const bool shift = (modifiers & QV_Keys::kShift) != 0, command = (modifiers & QV_Keys::kCommand) != 0;
    // Equal flags mean neither key or both, and both cases act as a plain click. Pressing a row
    // inside a multiple selection loads nothing, which keeps the selection whole for a drag.
    if (shift == command) {
        if (list->isSelected(row) && list->getSelectedItems().size() > 1) {
            redraw();
        } else {
            // The load may rebuild the items; the row is found again by its path for the drag below.
            const std::string path = row->getFilePath();
            std::string name = row->getName();
            list->loadPreset(row);
            redraw();
            if (presetSaver) {
                // A capacity of 32 leaves 31 for the name. Testing for a positive capacity first
                // matters, since 0 - 1 converted to size_t would become a huge limit.
                const size_t limit = list->getNameCapacity() > 0 ? size_t(list->getNameCapacity() - 1) : 0;
                name.resize(QV_MenuTable::utf8PrefixLength(name.c_str(), limit));
                presetSaver->showPresetName(0, name);
            }
            row = list->findItemByPath(path);
        }
    } else if (command) {
        // Command toggles the row. One that was just removed fails the selection test below, so no
        // drag starts from it.
        if (list->isSelected(row)) list->removeFromSelection(row, 1);
        else list->addToSelection(row, 1);
        redraw();
    } else {
        pressRange(row);
    }
    if (row && list->isSelected(row) && databaseReady()) {
        dragFlags = modifiers;
        controlHost().startDragFromControl(this, point);
        return true;
    }
    return false;
}

// Selects from the current preset, the anchor, to the pressed row, or shortens the selection if
// that row is already in it. The row must point into the list's own items, because its index is
// found by pointer subtraction.
void QV_View_PresetSelector::pressRange(PresetListItem* row) {
    // The new selection is built aside and set at once: editing it path by path scans it for every row.
    PresetListItem* anchor = list->findCurrentPresetIndex().first;
    if (!anchor) list->addToSelection(row, 0);
    const std::vector<PresetListItem>& items = list->getItems();
    std::vector<std::string> selection = list->getSelectedPaths();
    const std::string rowPath = row->getFilePath();
    if (list->isSelected(row)) {
        // Trim back to the pressed row; an entry the list no longer shows ends the trimming too.
        std::unordered_set<std::string> listed;
        listed.reserve(items.size());
        for (const PresetListItem& item : items) listed.insert(item.getFilePath());
        // The order of the selection matters, as trimming works from its end: with A, B, C, D
        // selected, pressing B removes D and then C.
        while (!selection.empty() && selection.back() != rowPath && listed.count(selection.back()) != 0)
            selection.pop_back();
    } else {
        // Without an anchor the row was added above and trimmed; here both are items.
        const long anchorIndex = anchor - items.data(), rowIndex = row - items.data();
        const long low = std::min(anchorIndex, rowIndex), high = std::max(anchorIndex, rowIndex);
        std::vector<std::string> range;
        range.reserve(size_t(high - low + 1));
        for (long i = low; i <= high; ++i) range.push_back(items[size_t(i)].getFilePath());
        const std::unordered_set<std::string> inRange(range.begin(), range.end());
        // Paths inside the range are taken out before the range is appended, so none appears
        // twice. With 7, 5, 3 selected, the anchor at 5 and row 2 pressed, only 7 remains, and the
        // reversed range makes it 7, 5, 4, 3, 2.
        selection.erase(std::remove_if(selection.begin(), selection.end(),
                                       [&inRange](const std::string& path) { return inRange.count(path) != 0; }),
                        selection.end());
        // Either way the pressed row ends the selection.
        if (rowIndex < anchorIndex) selection.insert(selection.end(), range.rbegin(), range.rend());
        else selection.insert(selection.end(), range.begin(), range.end());
    }
    list->setSelectedPaths(std::move(selection), 0);
    // The list goes along as data, which receiveMessage compares with its own pointer to recognise
    // the change.
    list->sendMessage(QV_Message_ItemsChanged, 0, list);
    redraw();
}

// The second press of a quick pair on the track scrolls again, so rapid clicking keeps paging.
// Double clicks on rows or the thumb do nothing more here.
void QV_View_PresetSelector::doubleClick(vecT<float> point, uint32_t modifiers) {
    if (pixelsPerStep > 0.0f && isInPresetListRect(trackRect, point) && !isInPresetListRect(thumbRect, point)) mouseDown(point, modifiers);
}

bool QV_View_PresetSelector::mouseDrag(vecT<float> point, uint32_t) {
    if (thumbDrag == 0) {
        thumbDrag = -1;
        return false;
    }
    if (thumbDrag != 1 || !(pixelsPerStep > 0.0f)) return false;
    if (horizontalLayout) {
        // The cast drops the fraction, and the grab point advances by whole steps only, so the
        // remainder is kept: 25 pixels at 10 per step move two columns and leave 5 for the next
        // event.
        const int steps = int((point.x - grabPoint.x) / pixelsPerStep);
        if (steps != 0) {
            firstRow = std::max(0, firstRow + steps);
            grabPoint.x += float(steps) * pixelsPerStep;
            redraw();
        }
        return false;
    }
    int steps = int((point.y - grabPoint.y) / pixelsPerStep);
    if (steps != 0) {
        // Rounds up to count a partly filled last row: 10 items in 3 columns give 12 / 3 = 4 rows.
        const int rows = (itemCount() + columns - 1) / columns;
        // With 50 rows, 20 visible and firstRow 25, a drag of 10 steps is cut to 5. The lower
        // limit must come second: when the rows all fit, the first result can be negative, and
        // this brings firstRow to 0 instead of below it.
        steps = std::min(steps, rows - rowsVisible - firstRow);
        steps = std::max(steps, -firstRow);
        firstRow += steps;
        // Advancing by the limited steps leaves the grab point at the end of the range, so a
        // pointer that overshot must come back before the list moves again.
        grabPoint.y += float(steps) * pixelsPerStep;
        redraw();
    }
    return false;
}

void QV_View_PresetSelector::mouseUp(vecT<float>, uint32_t) { redraw(); }

bool QV_View_PresetSelector::mouseWheel(vecT<float>, float dx, float dy, uint32_t, int32_t) {
    if (controlHost().isWheelInverted()) {
        dx = -dx;
        dy = -dy;
    }
    // Sideways, a two-dimensional wheel supplies dx; otherwise dy drives the columns, with its own
    // inversion. Both inversions together cancel out, turning a dy of 1 into -1 and back.
    float delta = dy;
    if (horizontalLayout) {
        if (controlHost().useTwoDimensionalWheeling()) delta = dx;
        else if (controlHost().isScrollHorizontalInverted()) delta = -dy;
    }
    // A positive delta moves towards the start. Fractions are dropped, so a delta of 0.6 moves
    // nothing.
    firstRow = std::max(0, firstRow - int(delta));
    redraw();
    return true;
}

// Neighbouring columns lie rowsVisible items apart: with 20 rows, index 45 goes to 65 on the right
// or 25 on the left. A target outside the list loads nothing and returns false. The caller must
// have checked the list pointer.
bool QV_View_PresetSelector::stepColumn(bool right) {
    const auto [item, index] = list->findCurrentPresetIndex();
    if (!item || columns < 2 || rowsVisible == 0) return false;
    const int target = right ? int(index) + rowsVisible : int(index) - rowsVisible;
    if (target < 0 || target >= itemCount()) return false;
    list->loadPreset(list->getItem(target));
    // Here firstRow counts columns. With firstRow 1, 20 rows and 3 columns, items 20 to 79 are in
    // view, so target 85 moves the view one column on and target 15 one back.
    if (firstRow * rowsVisible > target) --firstRow;
    else if ((firstRow + columns) * rowsVisible <= target) ++firstRow;
    showSavedName();
    return true;
}

bool QV_View_PresetSelector::handleKeyEvent(int character, uint32_t modifiers) {
    if (!list || !databaseReadable()) return false;
    switch (character) {
        case 28:
        case 29: return stepColumn(character == 29);
        case 30:
        case 31: {
            // A current preset that is not among the shown items gives no place to step from: 30
            // is then refused, while 31 starts with the first item.
            const bool listed = list->findCurrentPresetIndex().first != nullptr;
            if (character == 30) {
                if (!listed) return false;
                list->selectPreviousPreset();
            } else if (listed) {
                list->selectNextPreset();
            } else {
                if (list->getItems().empty()) return false;
                list->loadPreset(list->getItem(0));
                return true;
            }
            // The visible rows are counted again before scrolling, as the height may have changed:
            // 200 pixels at 16 per line give 12. A result of 0 keeps the earlier count, which
            // stepColumn relies on as well.
            if (horizontalLayout) {
                if (const int rows = horizontalRows(itemCount()); rows > 0) rowsVisible = rows;
            } else if (const int rows = int(bounds_.h / lineHeight); rows > 0) {
                rowsVisible = rows;
            }
            makeCurrentPresetVisible();
            showSavedName();
            return true;
        }
        case 'c':
        // The modifiers must equal Command exactly, so Command with Shift is not taken as a copy.
        case 'C': return modifiers == QV_Keys::kCommand && controlHost().copySelectedPresets(*list);
        case 'v':
        case 'V': return modifiers == QV_Keys::kCommand && controlHost().pasteIntoSelectedFolder(
                                                                                                               *list);
        default: return false;
    }
}
