/*
 * Checks a block of bytes once, copies it into a grid of non-zero cells and answers later
 * questions from that copy. Reads go through cell(), which gives 0 outside the grid, so a bad
 * position ends as "none" or -1 and never as a stray read. runOf() groups equal neighbours in a
 * row, and step() uses it to move a whole run at a time.
 */
#include "QV_View/Controls/Dials/QV_DPadTable.h"

#include <cstdlib>
#include <cstring>

namespace QV_View_DPad {

std::optional<Table> Table::fromBytes(const void* data, size_t size, const char** error) {
    auto refuse = [error](const char* why) -> std::optional<Table> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!data || size < 8) return refuse("no table header");
    int32_t head[2];
    std::memcpy(head, data, sizeof head);
    if (head[0] < 1 || head[1] < 1) return refuse("rows and columns must be at least 1");
    // The product is taken in 64 bits because two large int32 sizes would overflow 32. Dividing
    // the byte count below, instead of multiplying the cells by 4, avoids overflow there too: 32
    // bytes leave room for 6 cells, so 2 by 3 passes and 2 by 4 is refused.
    const uint64_t count = uint64_t(head[0]) * uint64_t(head[1]);
    if (count > (size - 8) / 4) return refuse("the cells do not fit the value");
    std::vector<int32_t> cells(size_t(count), 0);
    std::memcpy(cells.data(), static_cast<const char*>(data) + 8, size_t(count) * 4);
    for (int32_t v : cells)
        if (v == 0) return refuse("a cell is 0");
    return Table(head[0], head[1], std::move(cells));
}

Table::Table(int32_t rows, int32_t columns, std::vector<int32_t> cells)
    : rows_(rows), columns_(columns), cells_(std::move(cells)) {}

int32_t Table::cell(Coord c) const {
    // The public constructor takes its cells unchecked, so the size is compared here before
    // indexing.
    if (!contains(c) || cells_.size() != size_t(rows_) * size_t(columns_)) return 0;
    return cells_[size_t(c.row) * size_t(columns_) + size_t(c.column)];
}

int32_t Table::modeAt(Coord c) const {
    const int32_t v = cell(c);
    // The sign only marks the anchor: 3 and -3 both give mode 2.
    return v == 0 ? -1 : std::abs(v) - 1;
}

std::optional<Run> Table::runOf(Coord c) const {
    const int32_t v = std::abs(cell(c));
    if (v == 0) return std::nullopt;
    Run run{c.column, v - 1, c.column, c.column};
    while (run.start > 0 && std::abs(cell({c.row, run.start - 1})) == v) --run.start;
    while (run.end < columns_ - 1 && std::abs(cell({c.row, run.end + 1})) == v) ++run.end;
    // The leftmost positive cell wins. In the row -3, 3, -3, 5, asking at column 2 gives start 0,
    // end 2, anchor 1 and mode 2.
    for (int32_t k = run.start; k <= run.end; ++k)
        if (cell({c.row, k}) > 0) {
            run.anchor = k;
            break;
        }
    return run;
}

std::optional<Coord> Table::find(int32_t mode) const {
    for (int32_t r = 0; r < rows_; ++r)
        for (int32_t k = 0; k < columns_; ++k)
            if (modeAt({r, k}) == mode) return Coord{r, k};
    return std::nullopt;
}

std::optional<Coord> Table::step(Coord from, int wrap, int direction) const {
    const int32_t v = std::abs(cell(from));
    if (v == 0) return std::nullopt;
    Coord at = from;
    // At most one pass over the whole table: coming back to the start means there is nowhere to go.
    for (int64_t guard = int64_t(rows_) * columns_ + 1; guard > 0; --guard) {
        const bool atEdge = direction < 0 ? at.column == 0 : at.column == columns_ - 1;
        if (atEdge) {
            if (wrap == kWrapRow) {
                at.column = direction < 0 ? columns_ - 1 : 0;
            } else if (wrap == kWrapTable) {
                // The direction, -1 or +1, also serves as the row change, so leaving the right
                // edge goes down a row and leaving the left edge goes up.
                const int32_t row = at.row + direction;
                if (row < 0 || row >= rows_) return std::nullopt;
                at = {row, direction < 0 ? columns_ - 1 : 0};
            } else {
                return std::nullopt;
            }
        } else {
            at.column += direction;
        }
        if (at == from) return std::nullopt;
        // Cells of the starting run are passed over, but a new row ends the walk even when its
        // value is the same, since runs do not cross rows.
        if (at.row != from.row || std::abs(cell(at)) != v) {
            const std::optional<Run> run = runOf(at);
            if (!run) return std::nullopt;
            return Coord{at.row, run->anchor};
        }
    }
    return std::nullopt;
}

std::optional<Coord> Table::stepLeft(Coord from, int wrap) const { return step(from, wrap, -1); }
std::optional<Coord> Table::stepRight(Coord from, int wrap) const { return step(from, wrap, +1); }

}  // namespace QV_View_DPad
