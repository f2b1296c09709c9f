#include "QV_View/Controls/Palette/QV_PaletteGrid.h"

#include <algorithm>

PaletteGrid::PaletteGrid(int columns) : columns_(std::max(1, columns)) {}

bool PaletteGrid::isFree(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_) return false;
    const size_t index = size_t(row) * size_t(columns_) + size_t(column);
    return index >= cells_.size() || cells_[index] == 0;
}

bool PaletteGrid::blockFree(int column, int row, int w, int h) const {
    for (int r = row; r < row + h; ++r)
        for (int c = column; c < column + w; ++c)
            if (!isFree(c, r)) return false;
    return true;
}

void PaletteGrid::mark(int column, int row, int w, int h) {
    const size_t needed = size_t(row + h) * size_t(columns_);
    if (cells_.size() < needed) cells_.resize(needed, 0);
    for (int r = row; r < row + h; ++r)
        for (int c = column; c < column + w && c < columns_; ++c) cells_[size_t(r) * size_t(columns_) + size_t(c)] = 1;
}

int PaletteGrid::firstFreeRow() const {
    int row = 0;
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
    if (inBand == 0 || band < inBand + h) {
        bool found = false;
        // Holes left beside taller blocks are filled before the rows grow.
        if (h < firstFree && w < columns_)
            for (int c = 1; c <= columns_ - w && !found; ++c)
                for (int t = 0; t <= firstFree - h && !found; ++t)
                    if (blockFree(c, t, w, h)) cell = {c, t}, found = true;
        for (int t = 0; !found; ++t)
            for (int c = 0; c + w <= columns_ && !found; ++c)
                if (blockFree(c, t, w, h)) cell = {c, t}, found = true;
    }
    mark(cell.column, cell.row, w, h);
    return cell;
}
