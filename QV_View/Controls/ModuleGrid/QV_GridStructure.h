#pragma once
// The module-grid record the engine holds as its "Grid" parameter: a magic word, the used columns and rows and
// 16 x 4 cells of a module name and flags. The grid, its drawing and the module selector all read it through
// these helpers, so that the byte layout and the flag meanings live in one place.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

enum QV_GridFlags : uint32_t {
    QV_Grid_Active = 0x1,
    QV_Grid_Hidden = 0x2,
    QV_Grid_Generator = 0x4,
    QV_Grid_Add = 0x8,
    QV_Grid_NoInput = 0x10,
    QV_Grid_NoOutput = 0x20,
    QV_Grid_MultiChannelIn = 0x40,
    QV_Grid_InputAMask = 0xF00,
    QV_Grid_InputASame = 0x1000,
    QV_Grid_SideChain = 0x2000,
    QV_Grid_InputBMask = 0x3C000,
    QV_Grid_InputBSame = 0x40000,
    QV_Grid_ClickToggles = 0x80000,
    QV_Grid_NumberLabel = 0x100000,
    QV_Grid_TwoInputs = 0x200000,
    QV_Grid_FourInputs = 0x800000,
};
inline constexpr int QV_Grid_NumOutputsBit = 24;

struct GridObject {
    static constexpr size_t kNameSize = 8;
    char name[kNameSize];
    uint32_t flags;

    // The name read at most to its eighth byte: a record from outside need not carry a terminator.
    std::string_view shortName() const { return {name, strnlen(name, kNameSize)}; }
    bool isEmpty() const { return name[0] == 0; }
    bool nameEquals(std::string_view text) const { return shortName() == text; }
    // Empty and parked cells look alike in the grid.
    bool isVacant() const { return isEmpty() || (flags & QV_Grid_Hidden) != 0; }
    bool isActive() const { return (flags & QV_Grid_Active) != 0; }
    int numInputs() const;
    int numOutputs() const;
    // Source lanes of the first and second input; -1 when the field names no single lane.
    int laneA() const;
    int laneB() const;
};
static_assert(sizeof(GridObject) == 12, "a cell is 12 bytes");

struct GridStructure {
    static constexpr uint32_t kMagic = 0x47524944;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 16;
    static constexpr size_t kSize = 780;

    struct ModuleCoord {
        int32_t row = -1;
        int32_t column = -1;
        bool operator==(const ModuleCoord& other) const { return row == other.row && column == other.column; }
        bool operator!=(const ModuleCoord& other) const { return !(*this == other); }
        bool isValid() const { return row >= 0 && column >= 0; }
    };

    uint32_t magic;
    int32_t columns;
    int32_t rows;
    GridObject cells[kRows][kColumns];

    // A record may carry counts beyond the layout; every walk and every piece of geometry uses these instead.
    int usedColumns() const;
    int usedRows() const;
    bool countsInRange() const;
    bool hasMagic() const { return magic == kMagic; }
    // The cell of (row, column) inside the 16 x 4 layout; null outside it.
    GridObject* cellAt(int row, int column);
    const GridObject* cellAt(int row, int column) const;
};
static_assert(sizeof(GridStructure) == GridStructure::kSize, "the record is 780 bytes");
static_assert(offsetof(GridStructure, cells) == 12, "cells start at byte 12");

namespace QV_GridRecord {

// 1 -> 0, 2 -> 1, 4 -> 2, 8 -> 3; anything else -1.
int decodeOneHot(uint32_t field);
// Whether a value begins with the magic (read without alignment).
bool startsWithMagic(const void* value);
// The byte offset of a cell inside the record.
constexpr size_t cellOffset(int row, int column) { return 12 + 48 * size_t(row) + 12 * size_t(column); }
// The read-only pseudo cells: row -1 stands for the lanes' inputs, row == rows for their outputs.
GridObject inputRowCell(int column);
GridObject outputRowCell(int column);

}  // namespace QV_GridRecord
