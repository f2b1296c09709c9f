/*
 * Turns command codes into text and builds the list of palette items. Two string tables, indexed
 * by code and by group, answer name and groupName. makePaletteItems walks one ordered table of
 * specs, fills two placeholder rows from the caller's setup, and lets makePaletteItem create each
 * item before it adds label, range and value names. A last pass over the finished list sets the
 * stack flags. All tables are constant, so a result depends on nothing but the setup passed in.
 */
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"

#include <cstdio>

namespace ToolCode {
namespace {

// Indexed directly by code, so the strings must stay in the order of the Code enum: ArrowTool is
// 98 and its string is the 99th. Too many strings would not compile, but a missing one would leave
// a null entry at the end and shift the names after the gap.
constexpr const char* kNames[Count] = {
    "Nothing", "Edit", "Shapes", "Morph", "PreviousCurve", "NextCurve", "GridSnapXY", "GridSnapX", "GridSnapY", "GX",
    "GY", "SqueezeTrimStop", "Help", "Settings", "Spacer", "Listen", "EaseIn", "EaseOut", "MorphStrategy",
    "EditGuide", "Guide1", "Guide2", "Guide3", "Select", "HSelect", "MoveXY", "MoveX", "MoveY", "MorphVector",
    "AddPoints", "Mold", "L", "S", "Q", "Handles", "Scale", "Multiply", "WarpLinear", "WarpExpo", "WarpCubic",
    "Rotate", "Pinch", "Paint", "PointSplit", "ExpoForm", "Simplify", "Tension", "StepEdit", "Copy", "CopySVG",
    "Paste", "FlipX", "FlipY", "Delete", "SelectSimilar", "SelectAll", "InvertSelection", "ExpandSelectionL",
    "ExpandSelectionR", "MoveSelectionL", "MoveSelectionR", "SinOMatic", "LineUp", "DistributeX", "ForceGrid",
    "CleanUp", "MaxTo", "MinTo", "ScaleBelow", "ScaleAbove", "CutAbove", "CutBelow", "PrintTo", "CurveToGuide",
    "GuideToCurve", "AddFitting", "Shape01", "Shape02", "Shape03", "Shape04", "Shape05", "Shape06", "Shape07",
    "Shape08", "Shape09", "Shape10", "Shape11", "Shape12", "ShapeAutoFlip", "GridMoveY", "GridStep", "MorphType",
    "MorphEaseOut", "MorphEaseIn", "Lsharp", "Lpointy", "Ssharp", "Beautify", "ArrowTool", "CurvatureSelect",
    "ConstraintXY", "ShapeFlipX", "ShapeFlipY", "CloseShapeLeft", "CloseShapeRight", "HandleRotate", "ImportToggle",
    "ImportTolerance", "ImportOptimizeEnds", "ImportOptimizePhase", "ImportMaxNumPoints", "ImportReticulator",
    "ImportMaxNumFrames", "ImportFrameSelector", "ImportMetaData", "ImportDo", "AnalysisPrecision", "Dissimilarity",
    "PitchOrAll", "HarmonicGrid", "Add1", "Add4", "Double", "Half", "SetLoopStart", "SetLoopEnd",
    "SetLoopToSelection", "ExportWav"};

// Indexed by Group, in the enum's order, under the same rule as kNames.
constexpr const char* kGroupNames[kGroupCount] = {"Global",  "Import",  "Main",      "GridConstraints", "Guides",
                                                  "Shapes",  "Options", "Tools",     "Actions",         "Copy",
                                                  "Selection", "Transition", "Properties"};

// Value names of the menu items, each list ended by an empty name.
const PaletteItem::ValueName kMoveModes[] = {"Squish", "Keep Shape", "Keep Order", "Env Mode", ""};
// A menu's row in kOrder carries the index of the last real name as its maximum: five names here,
// so 0 to 4. Adding a name means raising that maximum too; the empty terminator is not counted.
const PaletteItem::ValueName kCurvatures[] = {"L", "S", "Lpointy", "Lsharp", "Ssharp", ""};
const PaletteItem::ValueName kMorphTypes[] = {"Crossfade", "Point By Point", "Closest X", "Closest X & Y",
                                              "Peaks & Valleys", ""};
const PaletteItem::ValueName kReticulators[] = {"Match", "Smooth", "Linear", ""};
const PaletteItem::ValueName kPrecisions[] = {"Low", "Medium", "High", "Extreme", ""};
const PaletteItem::ValueName kDissimilarities[] = {"Total", "Blockwise", "Sequential", "Recursive", "MiddlePoint",
                                                   ""};

using namespace PaletteKind;

// One palette item of the fixed order: code, kind and group; the label, range, value and names where the item
// has its own.
struct ItemSpec {
    // A Code value or one of the two negative slots below.
    int code;
    uint32_t kind;
    int32_t group;
    // Null keeps the name that makePaletteItem takes from kNames.
    const char* label = nullptr;
    // Rows that leave out range and value get 0 for all three.
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t value = 0;
    // Points to one of the arrays above, which last as long as the program; null for items without
    // value names.
    const PaletteItem::ValueName* names = nullptr;
};

// Everything but the harmonic grid item and "Grid X", whose presence and range the module decides.
constexpr int kGridXSlot = -1;
// Both slots are negative because codes start at 0, so neither can be mistaken for a real command.
// They must be replaced before an item is made, since name() gives an empty string for them.
constexpr int kHarmonicSlot = -2;

// Row order is the order of the returned items. A code without a row, such as Mold or Tension, has
// a name but gets no palette item.
const ItemSpec kOrder[] = {
    {Listen, kToggle, kGlobal},
    {Help, kToggle, kGlobal},
    {Spacer, kSeparator, kGlobal, "----"},
    {ImportToggle, kToggle, kImport, "[close]"},
    {ImportTolerance, kNumber, kImport, "Tolerance", 0, 10},
    {ImportMaxNumPoints, kNumber, kImport, "Max Points", 8, 100},
    {ImportOptimizeEnds, kToggle, kImport},
    {ImportOptimizePhase, kToggle, kImport},
    {ImportMaxNumFrames, kNumber, kImport, "Max Frames", 2, 16},
    {ImportReticulator, kValueMenu, kImport, nullptr, 0, 2, 0, kReticulators},
    {AnalysisPrecision, kValueMenu, kImport, nullptr, 0, 3, 0, kPrecisions},
    {Dissimilarity, kValueMenu, kImport, nullptr, 0, 4, 0, kDissimilarities},
    {PitchOrAll, kToggle, kImport},
    {ImportDo, kToggle, kImport},
    {Shapes, kSelectable, kMain},
    {Edit, kSelectable, kMain},
    {Morph, kSelectable, kMain},
    {PreviousCurve, kSelectable, kMain},
    {NextCurve, kSelectable, kMain},
    {kHarmonicSlot, kToggle, kGridConstraints},
    {kGridXSlot, kNumber, kGridConstraints, "Grid X"},
    {GY, kNumber, kGridConstraints, "Grid Y", 2, 24, 4},
    {GridSnapXY, kToggle, kGridConstraints},
    {GridSnapX, kToggle, kGridConstraints},
    {GridSnapY, kToggle, kGridConstraints},
    {SqueezeTrimStop, kValueMenu, kGridConstraints, nullptr, 0, 3, 0, kMoveModes},
    {EditGuide, kSelectable, kGuides},
    {Guide1, kSelectable, kGuides},
    {Guide2, kSelectable, kGuides},
    {Guide3, kSelectable, kGuides},
    {ShapeFlipX, kToggle, kGridConstraints},
    {ShapeFlipY, kToggle, kGridConstraints},
    {ShapeAutoFlip, kToggle, kGridConstraints},
    {Shape01, kSelectable, kShapes},
    {Shape02, kSelectable, kShapes},
    {Shape03, kSelectable, kShapes},
    {Shape04, kSelectable, kShapes},
    {Shape05, kSelectable, kShapes},
    {Shape06, kSelectable, kShapes},
    {Shape07, kSelectable, kShapes},
    {Shape08, kSelectable, kShapes},
    {Shape09, kSelectable, kShapes},
    {Shape10, kSelectable, kShapes},
    {Shape11, kSelectable, kShapes},
    {Shape12, kSelectable, kShapes},
    {GridMoveY, kSelectable, kShapes},
    {GridStep, kSelectable, kShapes},
    {CurvatureSelect, kValueMenu, kOptions, nullptr, 0, 4, 0, kCurvatures},
    {MoveXY, kSelectable, kOptions},
    {MoveX, kSelectable, kOptions},
    {MoveY, kSelectable, kOptions},
    {MorphVector, kSelectable, kOptions},
    {Select, kSelectable, kOptions},
    {HSelect, kSelectable, kOptions},
    {Handles, kToggle, kOptions},
    {ArrowTool, kSelectable, kTools},
    {AddPoints, kSelectable, kTools},
    {PointSplit, kSelectable, kTools},
    {Paint, kSelectable, kTools},
    {Copy, kMomentary, kCopy},
    {CopySVG, kMomentary, kCopy},
    {Paste, kMomentary, kCopy},
    {Scale, kSelectable, kTools},
    {Multiply, kSelectable, kTools},
    {WarpLinear, kSelectable, kTools},
    {WarpExpo, kSelectable, kTools},
    {WarpCubic, kSelectable, kTools},
    {Rotate, kSelectable, kTools},
    {ExpoForm, kSelectable, kTools},
    {Pinch, kSelectable, kTools},
    {HandleRotate, kSelectable, kTools},
    {FlipX, kMomentary, kActions},
    {FlipY, kMomentary, kActions},
    {SinOMatic, kMomentary, kActions},
    {Simplify, kMomentary, kActions},
    {Beautify, kMomentary, kActions},
    {LineUp, kMomentary, kActions},
    {DistributeX, kMomentary, kActions},
    {CleanUp, kMomentary, kActions},
    {ForceGrid, kMomentary, kActions},
    {ExportWav, kMomentary, kActions},
    {Add1, kMomentary, kActions},
    {Add4, kMomentary, kActions},
    {Double, kMomentary, kActions},
    {Half, kMomentary, kActions},
    {CloseShapeLeft, kToggle, kProperties},
    {CloseShapeRight, kToggle, kProperties},
    {Delete, kMomentary, kActions},
    {SelectSimilar, kMomentary, kSelection},
    {SelectAll, kMomentary, kSelection},
    {InvertSelection, kMomentary, kSelection},
    {ExpandSelectionL, kMomentary, kSelection},
    {ExpandSelectionR, kMomentary, kSelection},
    {MoveSelectionL, kMomentary, kSelection},
    {MoveSelectionR, kMomentary, kSelection},
    {CurveToGuide, kPlain, kActions},
    {GuideToCurve, kPlain, kActions},
    {MaxTo, kMomentary, kActions},
    {MinTo, kMomentary, kActions},
    {ScaleBelow, kMomentary, kActions},
    {ScaleAbove, kMomentary, kActions},
    {CutAbove, kMomentary, kActions},
    {CutBelow, kMomentary, kActions},
    {PrintTo, kMomentary, kActions},
    {AddFitting, kMomentary, kActions},
    {SetLoopStart, kMomentary, kActions},
    {SetLoopEnd, kMomentary, kActions},
    {SetLoopToSelection, kMomentary, kActions},
    {MorphType, kValueMenu, kTransition, nullptr, 0, 4, 0, kMorphTypes},
    {MorphEaseOut, kNumber, kTransition, "Ease Out", 0, 100},
    {MorphEaseIn, kNumber, kTransition, "Ease In", 0, 100},
    {Nothing, kSelectable, kGlobal},
};

// The stacks: their members in order and the member shown as the face.
struct StackSpec {
    // Entries from count onwards are filler and are not read.
    int members[3];
    int count;
    // A code from members, not an index into it.
    int face;
};
// The face need not be the first member: in the third stack Select comes first but HSelect is the
// face. The 0 there equals Nothing, and the count of 2 keeps that item out of the stack.
constexpr StackSpec kStacks[] = {{{GridSnapXY, GridSnapX, GridSnapY}, 3, GridSnapXY},
                                 {{MoveXY, MoveX, MoveY}, 3, MoveXY},
                                 {{Select, HSelect, 0}, 2, HSelect},
                                 {{WarpLinear, WarpExpo, WarpCubic}, 3, WarpLinear}};

}  // namespace

// Never null, even for a negative code or Count itself, so the result can go straight into a "%s"
// format.
const char* name(int code) { return code >= 0 && code < Count ? kNames[code] : ""; }

const char* groupName(int group) { return group >= 0 && group < kGroupCount ? kGroupNames[group] : ""; }

// Fields not assigned here keep the defaults of PaletteItem.
PaletteItem makePaletteItem(int code, uint32_t kind, int32_t group) {
    PaletteItem item;
    item.id = uint32_t(code);
    item.group = group;
    // Cuts a name that is too long for the item's buffer and still ends it with a zero.
    std::snprintf(item.name, sizeof item.name, "%s", name(code));
    item.kind = kind;
    return item;
}

// Works in two passes: first the items in table order, then the stack marks, which need the items
// to be in the list already.
std::vector<PaletteItem> makePaletteItems(const PaletteSetup& setup) {
    std::vector<PaletteItem> items;
    // Upper bound: the list is one shorter when the harmonic item is left out.
    items.reserve(std::size(kOrder));
    for (const ItemSpec& spec : kOrder) {
        // The row is copied because the table is constant and shared by all calls; the slots are
        // filled in on the copy.
        ItemSpec made = spec;
        if (spec.code == kHarmonicSlot) {
            // Leaves no gap or disabled entry: the items after it move up by one.
            if (setup.curveKind != 0) continue;
            made.code = HarmonicGrid;
        } else if (spec.code == kGridXSlot) {
            // Only code, range and value are replaced; kind, group and the label "Grid X" come
            // from the row. With the default setup the item runs from 4 to 32 and starts at 16.
            made.code = GX;
            made.minimum = setup.gridXMin;
            made.maximum = setup.gridXMax;
            made.value = setup.gridXDefault;
        }
        PaletteItem item = makePaletteItem(made.code, made.kind, made.group);
        // Must follow makePaletteItem, which has already written the code's name: GY is first
        // named "GY", then "Grid Y".
        if (made.label) std::snprintf(item.name, sizeof item.name, "%s", made.label);
        item.minimum = made.minimum;
        item.maximum = made.maximum;
        item.value = made.value;
        item.valueNames = made.names;
        items.push_back(item);
    }
    // Members are found by id rather than by position, so rows in kOrder can be moved or left out
    // without touching kStacks.
    for (const StackSpec& stack : kStacks)
        for (int m = 0; m < stack.count; ++m)
            for (PaletteItem& item : items) {
                // Items in no stack never get past this test and keep their default flags.
                if (int(item.id) != stack.members[m]) continue;
                item.stackHead = m == 0;
                item.stackMember = true;
                // Head and front are separate flags: Select ends up as head but not front, HSelect
                // as front but not head, while GridSnapXY is both.
                item.stackFront = stack.members[m] == stack.face;
            }
    return items;
}

}  // namespace ToolCode
