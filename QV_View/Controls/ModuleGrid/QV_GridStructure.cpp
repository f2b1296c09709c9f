/*
 * Interprets the flags and counts of a module-grid record and builds the pseudo cells around it.
 * Lane fields go through decodeOneHot, and outputRowCell writes the same encoding that laneA
 * reads. Counts are clamped for use, while countsInRange reports whether they were valid as
 * stored.
 */
#include "QV_View/Controls/ModuleGrid/QV_GridStructure.h"

#include <algorithm>
#include <cstdio>

int GridObject::numInputs() const {
    // Order decides when several flags are set: no input beats two, and two beats four.
    if (flags & QV_Grid_NoInput) return 0;
    if (flags & QV_Grid_TwoInputs) return 2;
    if (flags & QV_Grid_FourInputs) return 4;
    return 1;
}

int GridObject::numOutputs() const {
    if (flags & QV_Grid_NoOutput) return 0;
    // A two-bit field holds the number less one: 0 gives one output, 3 gives four.
    return int((flags >> QV_Grid_NumOutputsBit) & 3u) + 1;
}

int GridObject::laneA() const { return QV_GridRecord::decodeOneHot((flags & QV_Grid_InputAMask) >> 8); }
int GridObject::laneB() const { return QV_GridRecord::decodeOneHot((flags & QV_Grid_InputBMask) >> 14); }

int GridStructure::usedColumns() const { return std::clamp(int(columns), 1, kColumns); }
int GridStructure::usedRows() const { return std::clamp(int(rows), 1, kRows); }
bool GridStructure::countsInRange() const { return columns >= 1 && columns <= kColumns && rows >= 1 && rows <= kRows; }

GridObject* GridStructure::cellAt(int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return nullptr;
    return &cells[row][column];
}

const GridObject* GridStructure::cellAt(int row, int column) const {
    return const_cast<GridStructure*>(this)->cellAt(row, column);
}

namespace QV_GridRecord {

int decodeOneHot(uint32_t field) {
    switch (field) {
        case 1: return 0;
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        default: return -1;
    }
}

bool startsWithMagic(const void* value) {
    if (!value) return false;
    uint32_t word = 0;
    // At least four bytes must be readable at value.
    std::memcpy(&word, value, sizeof word);
    return word == GridStructure::kMagic;
}

GridObject inputRowCell(int column) {
    GridObject cell{};
    std::snprintf(cell.name, sizeof cell.name, "Input %d", column);
    cell.flags = QV_Grid_Active | QV_Grid_NoInput;
    return cell;
}

GridObject outputRowCell(int column) {
    GridObject cell{};
    std::snprintf(cell.name, sizeof cell.name, "Out %d", column);
    // Column 2 sets 0x400, which laneA decodes to 2; column 4 would spill into QV_Grid_InputASame.
    cell.flags = QV_Grid_Active | QV_Grid_NoOutput | QV_Grid_InputASame | (0x100u << column);
    return cell;
}

}  // namespace QV_GridRecord
