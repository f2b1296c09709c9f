#pragma once
// The direction pad's table of modes: rows of cells that hold mode + 1, where neighbouring cells of one row with
// the same absolute value form one run (one button over several columns) and the run's positive cell is its
// anchor. Read from the engine's binary value only when it is whole; every walk stays inside the table.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace QV_View_DPad {

// A position in the table, as the engine keeps it: row, then column (int32 each).
struct Coord {
    int32_t row = -1;
    int32_t column = -1;
    bool operator==(const Coord& other) const { return row == other.row && column == other.column; }
};

struct Run {
    int32_t anchor = 0;  // the column of the run's positive cell (the asked column when none is positive)
    int32_t mode = 0;
    int32_t start = 0;
    int32_t end = 0;
};

class Table {
public:
    enum Wrap : int { kNoWrap = 0, kWrapRow = 1, kWrapTable = 2 };

    // The table of a binary value of `size` bytes: rows and columns at least 1, every cell present and none 0;
    // nothing (with the reason in `error`) otherwise.
    static std::optional<Table> fromBytes(const void* data, size_t size, const char** error = nullptr);
    Table(int32_t rows, int32_t columns, std::vector<int32_t> cells);

    int32_t rows() const { return rows_; }
    int32_t columns() const { return columns_; }
    bool contains(Coord c) const { return c.row >= 0 && c.row < rows_ && c.column >= 0 && c.column < columns_; }
    // The cell's value; 0 outside the table.
    int32_t cell(Coord c) const;
    // The mode a cell holds; -1 outside the table.
    int32_t modeAt(Coord c) const;
    // The run through the cell; none outside the table or on a zero cell.
    std::optional<Run> runOf(Coord c) const;
    // The first cell holding the mode, row by row; none when no cell holds it.
    std::optional<Coord> find(int32_t mode) const;
    // One run to the left or right, landing on the run's anchor; wrapping by kind (kWrapRow: within the row,
    // kWrapTable: on to the neighbouring row, stopping at the table's ends).
    std::optional<Coord> stepLeft(Coord from, int wrap) const;
    std::optional<Coord> stepRight(Coord from, int wrap) const;

private:
    std::optional<Coord> step(Coord from, int wrap, int direction) const;
    int32_t rows_ = 0;
    int32_t columns_ = 0;
    std::vector<int32_t> cells_;
};

}  // namespace QV_View_DPad
