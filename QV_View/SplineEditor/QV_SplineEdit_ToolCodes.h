#pragma once
// The spline editor's command codes: one number per command, shared by palette items, context menus, keyboard
// shortcuts and the controllers' mode and function tables, with the one table of their names, and the palette
// the editor offers (group names and the items in their fixed order).
#include <cstdint>
#include <vector>

#include "QV_View/Controls/Palette/QV_PaletteItem.h"

namespace ToolCode {
enum Code : int {
    Nothing, Edit, Shapes, Morph, PreviousCurve, NextCurve, GridSnapXY, GridSnapX, GridSnapY, GX, GY,
    SqueezeTrimStop, Help, Settings, Spacer, Listen, EaseIn, EaseOut, MorphStrategy, EditGuide, Guide1, Guide2,
    Guide3, Select, HSelect, MoveXY, MoveX, MoveY, MorphVector, AddPoints, Mold, L, S, Q, Handles, Scale, Multiply,
    WarpLinear, WarpExpo, WarpCubic, Rotate, Pinch, Paint, PointSplit, ExpoForm, Simplify, Tension, StepEdit, Copy,
    CopySVG, Paste, FlipX, FlipY, Delete, SelectSimilar, SelectAll, InvertSelection, ExpandSelectionL,
    ExpandSelectionR, MoveSelectionL, MoveSelectionR, SinOMatic, LineUp, DistributeX, ForceGrid, CleanUp, MaxTo,
    MinTo, ScaleBelow, ScaleAbove, CutAbove, CutBelow, PrintTo, CurveToGuide, GuideToCurve, AddFitting, Shape01,
    Shape02, Shape03, Shape04, Shape05, Shape06, Shape07, Shape08, Shape09, Shape10, Shape11, Shape12, ShapeAutoFlip,
    GridMoveY, GridStep, MorphType, MorphEaseOut, MorphEaseIn, Lsharp, Lpointy, Ssharp, Beautify, ArrowTool,
    CurvatureSelect, ConstraintXY, ShapeFlipX, ShapeFlipY, CloseShapeLeft, CloseShapeRight, HandleRotate,
    ImportToggle, ImportTolerance, ImportOptimizeEnds, ImportOptimizePhase, ImportMaxNumPoints, ImportReticulator,
    ImportMaxNumFrames, ImportFrameSelector, ImportMetaData, ImportDo, AnalysisPrecision, Dissimilarity, PitchOrAll,
    HarmonicGrid, Add1, Add4, Double, Half, SetLoopStart, SetLoopEnd, SetLoopToSelection, ExportWav,
    Count
};
static_assert(ArrowTool == 98 && Shape01 == 76 && HarmonicGrid == 119 && Count == 128);

// The code's name ("ArrowTool" for 98); "" outside 0..127.
const char* name(int code);

// The palette groups in their order (indexes 0 to 12).
enum Group : int32_t {
    kGlobal, kImport, kMain, kGridConstraints, kGuides, kShapes, kOptions, kTools, kActions, kCopy, kSelection,
    kTransition, kProperties, kGroupCount
};
const char* groupName(int group);

// What the palette items are built from that the module decides.
struct PaletteSetup {
    int32_t gridXMin = 4;
    int32_t gridXMax = 32;
    int32_t gridXDefault = 16;
    int32_t curveKind = 0;  // the harmonic grid item exists for waveform modules (0) only
};

// The editor's palette items in their creation order, stacks marked.
std::vector<PaletteItem> makePaletteItems(const PaletteSetup& setup);
// One item labelled with the code's name: minimum, maximum and value 0, all flags off.
PaletteItem makePaletteItem(int code, uint32_t kind, int32_t group);

}  // namespace ToolCode
