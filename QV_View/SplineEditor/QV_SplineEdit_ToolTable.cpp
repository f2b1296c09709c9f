/*
 * Answers the fixed questions about a tool class from two compile-time tables. One holds a row of
 * flags per class, indexed by the enum value; the other is a list of cursor rows searched by
 * class, variant and region code. Neither lookup fails: an unknown class gets the Base flags, and
 * a search without a hit gets the system arrow and no help text. The two tables are independent,
 * so a new class has to be entered in both.
 */
#include "QV_View/SplineEditor/QV_SplineEdit_ToolTable.h"

#include <array>
#include <cstddef>

#include "QV_View/Input/QV_Cursor.h"

namespace UNO_ToolTable {
namespace {

using C = UNO_ToolClass;

constexpr size_t index(C c) { return size_t(c); }

constexpr std::array<UNO_ToolConstants, index(C::Count)> makeConstants() {
    // Rows start with the member defaults of UNO_ToolConstants, so the lists below name only the
    // classes that differ. A class in no list, such as GridBased, keeps the defaults apart from
    // reservedQuery12.
    std::array<UNO_ToolConstants, index(C::Count)> rows{};
    for (size_t i = 0; i < rows.size(); ++i)
        if (i != index(C::Base)) rows[i].reservedQuery12 = true;
    // Has to follow the loop above, which sets the flag for every class except Base.
    for (C c : {C::SegmentCut, C::PointSplit, C::Function}) rows[index(c)].reservedQuery12 = false;

    for (C c : {C::Point, C::HandleRotate}) {
        rows[index(c)].worksOnPoints = true;
        rows[index(c)].worksOnSelectedPoints = true;
    }
    // ExpoForm is listed here and again under the empty area: the worksOn flags are not exclusive.
    // Region and Paint have none of them set.
    for (C c : {C::SegmentL, C::SegmentLpointy, C::SegmentLsharp, C::SegmentSsharp, C::SegmentS, C::SegmentQ,
                C::SegmentCut, C::ExpoForm})
        rows[index(c)].worksOnSegments = true;
    rows[index(C::PointHandle)].worksOnHandles = true;
    rows[index(C::MorphVector)].worksOnMorphVectors = true;
    for (C c : {C::SelectionRectangle, C::P2PSelector, C::PointAdd, C::Scale, C::LinWarp, C::Warp, C::ExpLogWarp,
                C::Multiply, C::Rotate, C::Pinch, C::ExpoForm})
        rows[index(c)].worksOnEmptyArea = true;
    // The default is true, so this list names the exceptions. Multiply, ExpoForm, Rotate and Pinch
    // appear here and also under snapsDrag, as ignoring the axis lock does not rule out snapping.
    for (C c : {C::SelectionRectangle, C::P2PSelector, C::Paint, C::SegmentL, C::SegmentLpointy, C::SegmentLsharp,
                C::SegmentSsharp, C::SegmentS, C::SegmentQ, C::SegmentCut, C::Multiply, C::ExpoForm, C::Rotate,
                C::Pinch, C::PointSplit})
        rows[index(c)].honoursAxisLock = false;
    // Also exceptions to a default of true. For the other classes a drag step starts from the
    // curve as it was at the press, so their steps must not count on the result of the previous
    // one.
    for (C c : {C::PointHandle, C::SegmentCut, C::MorphVector}) rows[index(c)].restoresOnDrag = false;
    rows[index(C::SegmentCut)].snapsMouseDown = true;
    for (C c : {C::Point, C::Region, C::HandleRotate, C::PointAdd, C::Scale, C::LinWarp, C::Warp, C::ExpLogWarp,
                C::Multiply, C::Rotate, C::Pinch, C::ExpoForm})
        rows[index(c)].snapsDrag = true;
    return rows;
}

// Being constexpr, the table exists before any dynamic initialisation runs, so static objects
// elsewhere may query it while they are constructed.
constexpr std::array<UNO_ToolConstants, index(C::Count)> kConstants = makeConstants();

// Sets one bit per region code, so {1, 4} becomes 2 + 16 = 18 and one row can serve several
// regions. Codes must lie in 0 to 31; in the constexpr table below a shift outside that range does
// not compile.
constexpr unsigned regions(std::initializer_list<int> codes) {
    unsigned mask = 0;
    for (int code : codes) mask |= 1u << code;
    return mask;
}

// Variant numbers have a meaning only together with the class: 1 is the horizontal mode for
// SelectionRectangle but the moving loop start for Region. The texts are string literals, so the
// pointers handed out stay valid for the whole run.
struct CursorRow {
    C toolClass;
    int variant;
    unsigned regionMask;
    const char* cursor;
    const char* help;
};

// Region codes: 0 point, 1 segment, 2 handle, 3 morph vector, 4 background, 5 loop region.
constexpr CursorRow kCursorRows[] = {
    {C::Point, kAnyVariant, regions({0}), "UnoSplineWave.Arrow", "Click & drag: Move points (multiple if selected)."},
    {C::SelectionRectangle, kHorizontalMode, regions({4}), "UnoSplineWave.ArrowHSelect",
     "Click & drag: Select points horizontally. With Shift: Add more points. Click only: Deselect all."},
    {C::SelectionRectangle, kRectangleMode, regions({4}), "UnoSplineWave.ArrowSelect",
     "Click & drag: Select points in rectangle. With Shift: Add more points. Click only: Deselect all."},
    {C::P2PSelector, kAnyVariant, regions({4}), "System.PointingHand",
     "Click & drag: Select from point to point. With Shift: Add more points. Click only: Deselect all."},
    {C::Region, kLoopBothMove, regions({5}), "System.OpenHand", "Click & drag: Move Loop Region."},
    {C::Region, kLoopStartMoves, regions({5}), "UnoSplineWave.MoveRegionLeft", "Click & drag: Move Loop Start."},
    {C::Region, kLoopEndMoves, regions({5}), "UnoSplineWave.MoveRegionRight", "Click & drag: Move Loop End."},
    {C::Paint, kAnyVariant, regions({0}), "UnoSplineWave.Arrow", "click & drag: Move points (multiple if selected)."},
    {C::Paint, kAnyVariant, regions({1, 4}), "UnoSplineWave.Paint", "click & drag: Paint freeform curve"},
    {C::PointHandle, kAnyVariant, regions({0}), "System.PointingHand",
     "Click & drag: Move bezier handle to change curvature."},
    {C::HandleRotate, kAnyVariant, regions({0}), "UnoSplineWave.HandleRotate",
     "Click & drag: Rotate point handles (multiple if selected)."},
    {C::SegmentL, kAnyVariant, regions({1}), "UnoSplineWave.Curve_L", "Click & drag: Change curvature in L-shape."},
    {C::SegmentLpointy, kAnyVariant, regions({1}), "UnoSplineWave.Curve_Lpointy",
     "Click & drag: Change curvature in pointy L-shape."},
    {C::SegmentLsharp, kAnyVariant, regions({1}), "UnoSplineWave.Curve_Lsharp",
     "Click & drag: Change curvature in sharp L-shape."},
    {C::SegmentSsharp, kAnyVariant, regions({1}), "UnoSplineWave.Curve_Ssharp",
     "Click & drag: Change curvature in sharp S-shape."},
    {C::SegmentS, kAnyVariant, regions({1}), "UnoSplineWave.Curve_S", "Click & drag: Change curvature in S-shape."},
    {C::SegmentQ, kAnyVariant, regions({1}), "System.PointingHand",
     "Click & drag: Change curvature in quadric shape."},
    {C::SegmentCut, kAnyVariant, regions({1}), "UnoSplineWave.CutSegment", "Click: Split segment with new point."},
    {C::PointAdd, kAnyVariant, regions({4}), "UnoSplineWave.AddPoints", "Click & drag: Add new points."},
    {C::Scale, kAnyVariant, regions({0}), "UnoSplineWave.Scale",
     "Click & drag: Scale selected Segments using leftmost, rightmost, highest and lowest points."},
    {C::LinWarp, kAnyVariant, regions({0}), "UnoSplineWave.WarpLinear",
     "Click & drag: Warp (linear) selection (all if unselected)."},
    {C::Warp, kAnyVariant, regions({0}), "UnoSplineWave.WarpCubic",
     "Click & drag: Warp (cubic) selection (all if unselected)."},
    {C::ExpLogWarp, kAnyVariant, regions({0}), "UnoSplineWave.WarpExpo",
     "Click & drag: Warp (exponential) selection (all if unselected)."},
    {C::Multiply, kAnyVariant, regions({0}), "UnoSplineWave.Multiply",
     "Click & drag horizontally: Clone selection. With Option: Clone & Place"},
    {C::ExpoForm, kAnyVariant, regions({0, 1}), "UnoSplineWave.ExpoForm",
     "Click & drag: Exponentially Form selection or segments."},
    {C::Rotate, kAnyVariant, regions({0}), "UnoSplineWave.Rotate",
     "Click & drag horizontally: Rotate selection (all if unselected)."},
    {C::PointSplit, kAnyVariant, regions({0}), "UnoSplineWave.SplitPoints",
     "Click & drag up: Split point in two and then move them apart horizontally"},
};

}  // namespace

const UNO_ToolConstants& constants(UNO_ToolClass toolClass) {
    const size_t at = index(toolClass);
    // Count or a value cast from outside the enum falls back to the Base row instead of reading
    // past the array. The reference points into the static table, so callers may keep it.
    return kConstants[at < kConstants.size() ? at : index(C::Base)];
}

const char* cursorAndHelp(UNO_ToolClass toolClass, int variant, int regionCode, const char*& cursorName) {
    // Keeps the shift below defined: a negative code, or one of 32 and above, goes straight to the
    // fallback.
    if (regionCode >= 0 && regionCode < 32) {
        for (const CursorRow& row : kCursorRows) {
            if (row.toolClass != toolClass || (row.regionMask & (1u << regionCode)) == 0) continue;
            // The first matching row wins, so a general row placed ahead of a specific one for the
            // same class and region would hide it. Region with variant 1 and code 5 passes over
            // the row for both ends, whose variant is 3, and stops at
            // "UnoSplineWave.MoveRegionLeft". Region with variant 0 matches no row.
            if (row.variant != kAnyVariant && row.variant != variant) continue;
            cursorName = row.cursor;
            return row.help;
        }
    }
    // Reached for classes without a row, such as Pinch and MorphVector, and for regions a class
    // does not list. The name is assigned on this path too, so the caller is not left with an
    // earlier cursor; the null result alone tells it that there is no help.
    cursorName = QV_Cursor::systemArrowName().c_str();
    return nullptr;
}

}  // namespace UNO_ToolTable
