#pragma once
// What every editing-tool class answers without looking at a curve: the constant queries and the cursor name and
// help text per element under the mouse. One table for all tool classes, so that a class states only its row.

#include <cstdint>

enum class UNO_ToolClass : uint8_t {
    Base,  // a class that answers every query as the interface does
    Point,
    SelectionRectangle,
    P2PSelector,
    Region,
    Paint,
    PointHandle,
    HandleRotate,
    SegmentL,
    SegmentLpointy,
    SegmentLsharp,
    SegmentSsharp,
    SegmentS,
    SegmentQ,
    SegmentCut,
    PointAdd,
    Scale,
    LinWarp,
    Warp,
    ExpLogWarp,
    Multiply,
    Rotate,
    Pinch,
    ExpoForm,
    PointSplit,
    Function,
    MorphVector,
    GridBased,  // the shapes controller's grid tools
    Count
};

struct UNO_ToolConstants {
    bool worksOnPoints = false;
    bool worksOnSegments = false;
    bool worksOnHandles = false;
    bool worksOnMorphVectors = false;
    bool worksOnSelectedPoints = false;
    bool worksOnEmptyArea = false;
    bool reservedQuery12 = false;
    bool honoursAxisLock = true;
    bool restoresOnDrag = true;
    bool snapsMouseDown = false;
    bool snapsDrag = false;
};

namespace UNO_ToolTable {

// Variants of the rows that depend on a tool's state: the selection rectangle's mode and the loop ends that move.
inline constexpr int kAnyVariant = -1;
inline constexpr int kRectangleMode = 0;
inline constexpr int kHorizontalMode = 1;
inline constexpr int kLoopStartMoves = 1;
inline constexpr int kLoopEndMoves = 2;
inline constexpr int kLoopBothMove = 3;

const UNO_ToolConstants& constants(UNO_ToolClass toolClass);

// Assigns the cursor name and returns the static help text of the row for class, variant and region code; without
// a row the cursor is the system arrow and the result null.
const char* cursorAndHelp(UNO_ToolClass toolClass, int variant, int regionCode, const char*& cursorName);

}  // namespace UNO_ToolTable
