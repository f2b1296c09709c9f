// The preset list's layouts: drawing the rows and the bar, keeping a row in view, and the hit test.
#include <algorithm>
#include <cmath>

#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/Controls/Sliders/QV_Scrollbar.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
// Rounds up, so 11 items at 4 per column need (11 + 3) / 4 = 3 columns. A divisor of zero or less
// gives 0 instead of a division by zero.
int presetListCeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }
}  // namespace

// A list without a database counts as readable. Both this test and databaseReady dereference list,
// so the caller must have checked it first.
bool QV_View_PresetSelector::databaseReadable() const { return !list->hasDatabase() || list->getDatabase(0); }

bool QV_View_PresetSelector::databaseReady() const { return !list->hasDatabase() || list->getDatabase(1); }

// Picks the text in order of precedence: a database waiting for another program comes first, then
// a recorded failure. With neither, or with no library at all, it reports an update in progress.
std::string QV_View_PresetSelector::unreadableLibraryText() {
    QV_Presets::PresetListDatabase* library = list->getLibrary();
    QV_Presets::Database* database = library ? library->asDatabase() : nullptr;
    const std::string failure = database ? database->getFailure() : std::string();
    if (database && database->waitsForAnotherProgram())
        return localize("Preset Database not accessible") + ": " +
               localize("Another program is using the preset library and does not respond. It opens here when freed.");
    if (failure.empty()) return localize("updating database...");
    return localize("Preset Database not accessible") + ": " + failure;
}

// A missing list counts as zero items, so the scroll arithmetic can run without one.
int QV_View_PresetSelector::itemCount() const { return list ? int(list->getItems().size()) : 0; }

// Counts the rows that fit above the horizontal bar. With height 100 and lines of 20 there are 5
// rows; two columns then hold 10 items, so under kHorizontal an 11th item costs one row for the
// bar and 4 are left. kAuto gives up that row whatever the count.
int QV_View_PresetSelector::horizontalRows(int count) const {
    int rows = int(bounds_.h / lineHeight);
    // A height below one line keeps the row count of an earlier draw instead of dropping to zero.
    if (rows == 0) return rowsVisible;
    if ((scrollType == kHorizontal && columns * rows < count) || scrollType == kAuto) --rows;
    return rows;
}

// Items run down one column before the next begins, and a column is at least one window high. With
// 7 items, 2 columns and 10 visible rows the result is 10, not 4, so the first column takes them
// all.
int QV_View_PresetSelector::verticalRowsTotal(int count) const {
    return std::max(presetListCeilDiv(count, columns), rowsVisible);
}

// Besides painting, the two layout calls at the end store the geometry (rowsVisible, rowsTotal,
// firstRow, track and thumb) that scrolling and the hit test read later.
void QV_View_PresetSelector::draw(QV_Context* context) {
    if (!list) return;
    context->setFontSize(fontSize);
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &bounds_, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Colour* background = getColour(kBackground)) {
        context->setColour(background);
        context->fillRect(bounds_);
    }
    // The background fill has left its own colour set, so a text colour must be chosen even when
    // the theme has none, or the state text would be drawn in the background's colour.
    if (QV_Colour* text = getColour(kText)) context->setColour(text);
    else context->setColour(0x000000FFu);
    std::string state;
    // The library is tested before the item count, so an unreadable one is not reported as an
    // empty folder.
    if (list->hasDatabase() && !list->getDatabase(0)) state = unreadableLibraryText();
    else if (list->getItems().empty()) state = localize("folder empty");
    if (!state.empty()) {
        drawStateText(context, state);
        return;
    }
    if (horizontalLayout) drawHorizontal(context, list->getItems());
    else drawVertical(context, list->getItems());
}

void QV_View_PresetSelector::drawStateText(QV_Context* context, const std::string& state) {
    // The measured width is divided by the context's scale to compare it with bounds_, which is
    // unscaled.
    const float width = context->measureText(state.c_str()) / context->getScale();
    if (width <= bounds_.w) {
        context->drawText(state.c_str(), &bounds_, 1, 1);
        return;
    }
    // Why a library cannot be read is often wider than the list: one line would run past both its edges and lose
    // its end, so it wraps, about centred (a line more for the breaks at blanks).
    const float lines = std::ceil(width / bounds_.w) + 1.0f;
    // A text 450 wide in a list 200 wide gives ceil(2.25) + 1 = 4 lines, 64 high at a line height
    // of 16. The block never grows taller than the list.
    const float height = std::min(bounds_.h, lines * lineHeight);
    const QV_Rect block{bounds_.x, bounds_.y + (bounds_.h - height) / 2.0f, bounds_.w, height};
    context->drawTextBlock(state.c_str(), &block, 1, lineHeight);
}

// In this layout firstRow counts columns, not rows: it is the first column shown, and the list
// scrolls sideways by whole columns.
void QV_View_PresetSelector::drawHorizontal(QV_Context* context, const std::vector<PresetListItem>& items) {
    const int count = int(items.size());
    const int rows = horizontalRows(count);
    // A height of one row leaves none once the bar took its row; nothing fits then.
    if (rows <= 0) {
        pixelsPerStep = 0.0f;
        return;
    }
    // Stored before anything is drawn because the index arithmetic in scrollToIndex, indexVisible,
    // itemAtPoint and dragPosition must use the row count of the picture on screen.
    rowsVisible = rows;
    const bool scrolls = columns * rows < count;
    if (scrolls) {
        totalColumns = presetListCeilDiv(count, rows);
        // Keeps the last page full: 11 items in 4 rows make 3 columns, so with 2 columns shown
        // firstRow can be at most 1.
        if (firstRow + columns > totalColumns) firstRow = totalColumns - columns;
    } else {
        firstRow = 0;
        totalColumns = 1;
    }
    firstRow = std::max(firstRow, 0);
    rowsTotal = rows;
    // The last page may be short. With 11 items, 4 rows and firstRow 1, min(8, 11 - 4) leaves 7
    // cells, which keeps the index below within the items.
    const int shown = std::min(columns * rows, count - firstRow * rows);
    const int colWidth = int(bounds_.w) / columns;
    for (int i = 0; i < shown; ++i) {
        // Integer division picks the column and the remainder picks the row: with 4 rows, i = 5
        // lands in column 1, row 1.
        const QV_Rect cell{bounds_.x + float(i / rows * colWidth), bounds_.y + textOffset + float(i % rows) * lineHeight,
                           float(colWidth), lineHeight};
        context->saveState();
        // Clipping keeps a long name out of the next column; the saved state is restored so that
        // the clip does not carry over to the next cell.
        context->setClipRect(cell);
        drawRow(context, items[size_t(firstRow * rows + i)], cell);
        context->restoreState();
    }
    // Without a bar the step and both widths are zeroed, otherwise the geometry of an earlier,
    // longer list would remain.
    if (!scrolls) {
        pixelsPerStep = 0.0f;
        trackRect.w = 0.0f;
        thumbRect.w = 0.0f;
        return;
    }
    // The track lies in the bottom 12 units. The half-unit offsets centre the one-unit outline on
    // whole units.
    trackRect = {bounds_.x + 0.5f, bounds_.y + bounds_.h - 12.0f + 0.5f, bounds_.w - 1.0f, 11.0f};
    if (QV_Colour* border = getColour(kScrollBorder)) context->setColour(border);
    context->strokeRect(trackRect, 1.0f);
    // One step is one column's share of the inner track. With an inner width of 300 and 3 columns
    // a step is 100, so a thumb for 2 columns is 200 wide and at firstRow 1 ends flush with the
    // track at 300.
    pixelsPerStep = (trackRect.w - 1.0f) / float(totalColumns);
    thumbRect = {trackRect.x + 0.5f + float(firstRow) * pixelsPerStep, trackRect.y + 0.5f,
                 float(columns) * pixelsPerStep, 10.0f};
    fillRoundedBar(*context, getColour(kScrollBar), thumbRect, true, true);
}

void QV_View_PresetSelector::drawVertical(QV_Context* context, const std::vector<PresetListItem>& items) {
    const int count = int(items.size());
    // The bar's width is taken off whether or not a bar is shown, so the columns keep their width
    // when one appears.
    const int colWidth = int((std::floor(bounds_.w) - scrollBarWidth) / float(columns));
    rowsVisible = int(bounds_.h / lineHeight);
    // Must follow the update of rowsVisible, which verticalRowsTotal uses as its minimum.
    rowsTotal = verticalRowsTotal(count);
    // Pulls the view back after the list shrank or the window grew: 30 rows with 10 visible allow
    // a firstRow of at most 20.
    if (rowsTotal - firstRow < rowsVisible) firstRow = std::max(0, rowsTotal - rowsVisible);
    // The y of row 0, which lies above the bounds once the list is scrolled.
    const float top = bounds_.y + textOffset - float(firstRow) * lineHeight;
    // Only rows near the window are visited: the items of a column before its first visible row are skipped.
    const int firstVisible = std::max(0, firstRow - 2 - int(std::max(0.0f, textOffset) / lineHeight));
    for (int column = 0; column < columns; ++column) {
        for (int row = firstVisible; row < rowsTotal; ++row) {
            const int index = column * rowsTotal + row;
            // Ends this column at the last item; later columns start at even higher indices and
            // end at once.
            if (index >= count) break;
            const QV_Rect cell{bounds_.x + float(column * colWidth), top + float(row) * lineHeight, float(colWidth),
                               lineHeight};
            // A row cut off at the bottom is drawn only if more than 8 units of it lie inside; the
            // next line likewise skips rows that begin 8 units or more above the top.
            if (cell.y >= bounds_.y + bounds_.h - 8.0f) break;
            if (cell.y <= bounds_.y - 8.0f) continue;
            drawRow(context, items[size_t(index)], cell);
        }
    }
    if (rowsTotal <= rowsVisible) {
        pixelsPerStep = 0.0f;
        trackRect.w = 0.0f;
        thumbRect.w = 0.0f;
        return;
    }
    trackRect = {bounds_.x + float(colWidth * columns) + 2.0f + 0.5f, bounds_.y + 2.0f + 0.5f, 11.0f,
                 bounds_.h - 5.0f};
    if (QV_Colour* border = getColour(kScrollBorder)) context->setColour(border);
    context->strokeRect(trackRect, 1.0f);
    // The thumb covers the visible share of the track, and a step is the remaining travel divided
    // by the number of scroll positions. With 300 units, 30 rows and 10 visible, the thumb is 100
    // and a step 200 / 20 = 10. The early return above keeps that divisor positive.
    const float thumbHeight = float(rowsVisible) / float(rowsTotal) * (trackRect.h - 1.0f);
    pixelsPerStep = (trackRect.h - 1.0f - thumbHeight) / float(rowsTotal - rowsVisible);
    thumbRect = {trackRect.x + 0.5f, trackRect.y + 0.5f + float(firstRow) * pixelsPerStep, 10.0f, thumbHeight};
    fillRoundedBar(*context, getColour(kScrollBar), thumbRect, true, false);
}

// Paints in layers: background, outline of the menu's row, name, mark icon. A mark of 0 is junk,
// above 0 a favourite and -1 none; a missing theme colour falls back to the more general one.
void QV_View_PresetSelector::drawRow(QV_Context* context, const PresetListItem& item, const QV_Rect& cell) {
    const int fav = item.getFavourite();
    const bool selected = list->isSelected(&item);
    auto slot = [this](int index) { return getColour(index); };
    QV_Colour* back = nullptr;
    if (selected) {
        back = slot(kHiliteBack);
        if (fav > 0 && slot(kFavHiliteBack)) back = slot(kFavHiliteBack);
        if (fav == 0 && slot(kJunkHiliteBack)) back = slot(kJunkHiliteBack);
    }
    // Also reached by a selected row when the theme has no highlight colour, which then gets the
    // background of its mark.
    if (!back) {
        if (fav > 0 && slot(kFavBack)) back = slot(kFavBack);
        else if (fav == 0 && slot(kJunkBack)) back = slot(kJunkBack);
    }
    const QV_Rect highlight{cell.x, cell.y + 3.0f, cell.w, lineHeight - 2.0f};
    if (back) {
        context->setColour(back);
        context->fillRect(highlight);
    }
    // Outlines the row whose context menu is open but which is not selected. The comparison is by
    // address, so menuItem must point into the list's current items.
    if (!selected && &item == menuItem && slot(kHiliteBack)) {
        context->setColour(slot(kHiliteBack));
        context->strokeRect(highlight, 2.0f);
    }
    QV_Colour* text = slot(kText);
    // Replaces the text colour only if the slot is filled, so the last filled slot wins and the
    // calls below run from general to specific.
    auto prefer = [&](int index) {
        if (QV_Colour* colour = slot(index)) text = colour;
    };
    if (selected) {
        prefer(kHiliteText);
        if (fav > 0) prefer(kFavHiliteText);
        if (fav == 0) prefer(kJunkHiliteText);
    } else {
        if (fav > 0) prefer(kFavText);
        if (fav == 0) prefer(kJunkText);
    }
    if (text) context->setColour(text);
    else context->setColour(0x000000FFu);
    // A strip one line height wide is kept free on the left for the icon, even on rows without a
    // mark, so the names line up.
    const QV_Rect textBox{cell.x + lineHeight, cell.y, cell.w - lineHeight, cell.h};
    // drawHorizontal has already clipped to the cell; the vertical layout sets no clip, so the
    // name is clipped here.
    if (horizontalLayout) {
        context->drawText(item.getDisplayName().c_str(), &textBox, textAlign, textVAlign);
    } else {
        context->saveState();
        context->setClipRect(textBox);
        context->drawText(item.getDisplayName().c_str(), &textBox, textAlign, textVAlign);
        context->restoreState();
    }
    // The mark is the index into the icons, with the junk icon at 0. Marks without a loaded icon
    // are left bare.
    if (fav != -1 && fav >= 0 && size_t(fav) < favouriteIcons.size() && favouriteIcons[size_t(fav)]) {
        const QV_Rect icon{cell.x, cell.y + 3.0f, lineHeight - 2.0f, lineHeight - 2.0f};
        favouriteIcons[size_t(fav)]->paint(context, &icon, 0, 0, 1.0f, 0.0f, 1.0f);
    }
}

// Brings firstRow back into range after the item count changed. Before the first layout
// rowsVisible is 0 and there is nothing to limit, nor a divisor to use.
void QV_View_PresetSelector::limitScrollPosition() {
    if (rowsVisible == 0) return;
    const int count = itemCount();
    if (horizontalLayout) {
        // With 11 items, 4 rows, 2 columns and firstRow 5, 4 * 7 reaches past the end, so firstRow
        // becomes 11 / 4 - 2 + 1 = 1.
        if (rowsVisible * (columns + firstRow) >= count) firstRow = std::max(0, count / rowsVisible - columns + 1);
        return;
    }
    rowsTotal = presetListCeilDiv(count, columns);
    if (rowsTotal < rowsVisible) firstRow = 0;
    else if (rowsTotal < rowsVisible + firstRow - 1) firstRow = rowsTotal - rowsVisible;
}

// Moves the view only if the item is outside it. Until a draw has set rowsVisible it merely asks
// for a redraw.
void QV_View_PresetSelector::scrollToIndex(int index) {
    if (rowsVisible == 0) {
        redraw();
        return;
    }
    if (horizontalLayout) {
        // The item's column becomes the first one: index 9 with 4 rows gives column 2. If that
        // runs past the end, drawHorizontal pulls it back.
        if (firstRow * rowsVisible > index || (firstRow + columns) * rowsVisible <= index) firstRow = index / rowsVisible;
    } else {
        const int row = index % verticalRowsTotal(itemCount());
        // Scrolls down just far enough to make the item the last full row: row 15 with 10 visible
        // gives firstRow 6. An item above the view becomes the first row instead.
        if (row >= firstRow + rowsVisible) firstRow = row - rowsVisible + 1;
        if (row < firstRow) firstRow = row;
    }
    redraw();
}

void QV_View_PresetSelector::makeCurrentPresetVisible() {
    if (!list) return;
    const auto [item, index] = list->findCurrentPresetIndex();
    // The current preset need not be in the list shown; then the scroll position stays as it is.
    if (!item) {
        QV_STD::printMessage("makeCurrentPresetVisible failed. name: %s%s (%s:%d)",
                             list->getCurrentPresetName().c_str(), list->getCurrentPresetExtension().c_str(),
                             __FILE__, __LINE__);
        redraw();
        return;
    }
    scrollToIndex(int(index));
}

namespace {
// Gets the index by pointer subtraction, which relies on findItemByPath returning an element of
// the vector behind getItems. A path not in the list gives -1.
int presetIndexOfPath(ModulePresetList& list, const std::string& path) {
    const PresetListItem* item = list.findItemByPath(path);
    return item ? int(item - list.getItems().data()) : -1;
}
}  // namespace

void QV_View_PresetSelector::makePathVisible(const std::string& path) {
    if (!list) return;
    const int index = presetIndexOfPath(*list, path);
    if (index < 0) {
        QV_STD::printMessage("makeCurrentPresetVisible failed. name: %s%s (%s:%d)", path.c_str(), "", __FILE__,
                             __LINE__);
        redraw();
        return;
    }
    scrollToIndex(index);
}

// Uses the same arithmetic as scrollToIndex, so both agree on what is in view. While rowsVisible
// is 0 no index counts as visible.
bool QV_View_PresetSelector::indexVisible(int index) const {
    if (horizontalLayout) return firstRow * rowsVisible <= index && index < (firstRow + columns) * rowsVisible;
    const int total = verticalRowsTotal(itemCount());
    const int row = total > 0 ? index % total : index;
    return firstRow <= row && row < firstRow + rowsVisible;
}

// Stops at the first visible path. Paths missing from the list are passed over, and an empty
// vector gives false.
bool QV_View_PresetSelector::isAnyPathVisible(const std::vector<std::string>& paths) {
    if (!list) return false;
    return std::any_of(paths.begin(), paths.end(), [this](const std::string& path) {
        const int index = presetIndexOfPath(*list, path);
        return index >= 0 && indexVisible(index);
    });
}

// Reverses the drawing arithmetic with the firstRow and rowsVisible of the last layout, and
// returns null where no item lies.
PresetListItem* QV_View_PresetSelector::itemAtPoint(const vecT<float>* point) {
    if (!list || !point) return nullptr;
    const int count = itemCount();
    int index = -1;
    if (horizontalLayout) {
        // With 2 columns over a width of 200, firstRow 1 and x at 150, 1 + 2 * 0.75 = 2.5 gives
        // column 2; row 3 of 4 then makes index 2 * 4 + 3 = 11.
        const int column = int(float(firstRow) + float(columns) * (point->x - bounds_.x) / bounds_.w);
        const int row = int((point->y - bounds_.y) / lineHeight);
        index = column * rowsVisible + row;
    } else {
        // The strip on the right belongs to the bar only while there is something to scroll;
        // otherwise it is not cut off from the rows.
        const float bar = rowsTotal > rowsVisible ? scrollBarWidth : 0.0f;
        if (!(point->x < bounds_.x + bounds_.w - bar) || count == 0) return nullptr;
        // Must stay the same formula as in drawVertical, or clicks would drift into a neighbouring
        // column.
        const int colWidth = int((std::floor(bounds_.w) - scrollBarWidth) / float(columns));
        if (colWidth <= 0) return nullptr;
        const int column = int((point->x - bounds_.x) / float(colWidth));
        const int row = int((point->y - bounds_.y) / lineHeight) + firstRow;
        index = column * std::max(presetListCeilDiv(count, columns), int(bounds_.h / lineHeight)) + row;
    }
    // Rejects points above the first item as well as the blank space after the last one.
    return index >= 0 && index < count ? list->getItem(index) : nullptr;
}
