/*
 * Finds room for cell blocks in a grid of fixed width whose rows are added on demand. placeBlock
 * picks a place and records it through mark, which keeps the occupancy bytes, the free count of
 * each row and the first open row in step; the searches use those counts to skip rows. Cells below
 * the stored rows count as free, which is what ends the open searches.
 */
#include "QV_View/Controls/Palette/QV_PaletteGrid.h"

#include <algorithm>

PaletteGrid::PaletteGrid(int columns) : columns_(std::max(1, columns)) {}

bool PaletteGrid::blockFree(int column, int row, int w, int h) const {
    for (int r = row; r < row + h; ++r)
        for (int c = column; c < column + w; ++c)
            if (!isFree(c, r)) return false;
    return true;
}

void PaletteGrid::mark(int column, int row, int w, int h) {
    const size_t needed = size_t(row + h) * size_t(columns_);
    if (cells_.size() < needed) {
        cells_.resize(needed, 0);
        freeInRow_.resize(size_t(row + h), columns_);
    }
    for (int r = row; r < row + h; ++r)
        for (int c = column; c < column + w && c < columns_; ++c) {
            uint8_t& cell = cells_[size_t(r) * size_t(columns_) + size_t(c)];
            // A block placed unchecked may overlap taken cells, so a cell is counted only once.
            if (cell == 0) --freeInRow_[size_t(r)];
            cell = 1;
        }
    while (size_t(firstOpenRow_) < freeInRow_.size() && freeInRow_[size_t(firstOpenRow_)] == 0) ++firstOpenRow_;
}

// The free cells need not adjoin, so blockFree still decides.
bool PaletteGrid::rowsCanHold(int row, int w, int h) const {
    for (int r = row; r < row + h; ++r)
        if (size_t(r) < freeInRow_.size() && freeInRow_[size_t(r)] < w) return false;
    return true;
}

int PaletteGrid::firstFreeRow() const {
    int row = firstOpenRow_;
    while (!isFree(0, row)) ++row;
    return row;
}

int PaletteGrid::usedColumns() const {
    int used = 0;
    while (used < columns_ && !isFree(used, 0)) ++used;
    return used;
}

PaletteGrid::Cell PaletteGrid::placeBlock(int spanX, int spanY, int band) {
    const int firstFree = firstFreeRow();
    const int w = std::max(1, std::min(spanX, columns_));
    const int h = std::max(1, spanY);
    band = std::max(1, band);
    const int inBand = firstFree % band;
    Cell cell{0, firstFree};
    // With band 2 and first free row 1, a block of height 1 stays in the band (1 + 1 is not above
    // 2) and goes straight to column 0, row 1; height 2 would cross it and is searched for.
    if (inBand == 0 || band < inBand + h) {
        bool found = false;
        // Holes left beside taller blocks are filled before the rows grow.
        // Only rows with room for the block are tried: full rows above the free ones cost nothing.
        if (h < firstFree && w < columns_) {
            std::vector<int> tops;
            for (int t = firstOpenRow_; t <= firstFree - h; ++t)
                if (rowsCanHold(t, w, h)) tops.push_back(t);
            // Above firstFree every cell of column 0 is taken, so holes start at column 1.
            for (int c = 1; c <= columns_ - w && !found; ++c)
                for (size_t i = 0; i < tops.size() && !found; ++i)
                    if (blockFree(c, tops[i], w, h)) cell = {c, tops[i]}, found = true;
        }
        for (int t = firstOpenRow_; !found; ++t) {
            if (!rowsCanHold(t, w, h)) continue;
            for (int c = 0; c + w <= columns_ && !found; ++c)
                if (blockFree(c, t, w, h)) cell = {c, t}, found = true;
        }
    }
    mark(cell.column, cell.row, w, h);
    return cell;
}
