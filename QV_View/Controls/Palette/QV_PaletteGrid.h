#pragma once
// The occupied cells of one palette group, `columns` wide and growing downwards, and the rule by which a cell
// block finds its place.
#include <cstddef>
#include <cstdint>
#include <vector>

class PaletteGrid {
public:
    struct Cell {
        int column;
        int row;
    };

    explicit PaletteGrid(int columns);

    // Places a block of the spans (the width cut to the columns) and marks it occupied. `band` is the row band of
    // the palette's default row span: a block arriving inside a band starts at the first free row unchecked.
    Cell placeBlock(int spanX, int spanY, int band);
    // The first row whose first cell is free: the rows in use.
    int firstFreeRow() const;
    // Columns occupied in row 0 from the left up to the first free cell.
    int usedColumns() const;
    int columns() const { return columns_; }
    bool isFree(int column, int row) const {
        if (column < 0 || row < 0 || column >= columns_) return false;
        const size_t index = size_t(row) * size_t(columns_) + size_t(column);
        return index >= cells_.size() || cells_[index] == 0;
    }

private:
    bool blockFree(int column, int row, int w, int h) const;
    void mark(int column, int row, int w, int h);
    // Whether each of the h rows from `row` has at least w free cells: a block can start only in such a run.
    bool rowsCanHold(int row, int w, int h) const;

    int columns_;
    std::vector<uint8_t> cells_;    // row by row
    std::vector<int> freeInRow_;  // free cells of each row held in cells_
    int firstOpenRow_ = 0;        // every row above it is full
};
