#pragma once
// The spline editor's editing-tool interface. A controller picks a tool for a press, hands it the curve, the
// modifiers and the element hit, then feeds it press, drag steps and release in curve positions (x in the curve's
// own units, y 0 at the bottom, 1 at the top). Tools change the curve in place and tell the controller which cursor
// and help text to show, which positions they want snapped and whether the press state must be restored before
// every drag step.

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolTable.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"

// The element under the mouse, as the first argument of getCursorAndHelp.
namespace UNO_Region {
inline constexpr int point = 0;
inline constexpr int segment = 1;
inline constexpr int handle = 2;
inline constexpr int morphVector = 3;
inline constexpr int background = 4;
inline constexpr int loopRegion = 5;
}  // namespace UNO_Region

// The side handed to setHandle: the in-handle, the out-handle, or the point's morph vector.
namespace UNO_HandleSide {
inline constexpr int inHandle = 2;
inline constexpr int outHandle = 3;
inline constexpr int morphVector = 4;
}  // namespace UNO_HandleSide

class Abstract_UNO_Edit {
public:
    Abstract_UNO_Edit() = default;
    virtual ~Abstract_UNO_Edit() = default;
    Abstract_UNO_Edit(const Abstract_UNO_Edit&) = delete;
    Abstract_UNO_Edit& operator=(const Abstract_UNO_Edit&) = delete;

    // Assigns the cursor name for the region code and returns the help text, or null ("no entry"). No side effects.
    virtual const char* getCursorAndHelp(int regionCode, const char*& cursorName) const;

    // Constant answers; the controllers do not consult them, but every class answers as its row of the table.
    virtual bool worksOnPoints() const { return constants().worksOnPoints; }
    virtual bool worksOnSegments() const { return constants().worksOnSegments; }
    virtual bool worksOnHandles() const { return constants().worksOnHandles; }
    virtual bool worksOnMorphVectors() const { return constants().worksOnMorphVectors; }
    virtual bool worksOnSelectedPoints() const { return constants().worksOnSelectedPoints; }
    virtual bool reservedQuery8() const { return false; }
    virtual bool worksOnEmptyArea() const { return constants().worksOnEmptyArea; }
    virtual bool reservedQuery10() const { return false; }
    virtual bool reservedQuery11() const { return false; }
    virtual bool reservedQuery12() const { return constants().reservedQuery12; }
    // True: the controller replaces the locked coordinate of drag and release positions by the press position's.
    virtual bool honoursAxisLock() const { return constants().honoursAxisLock; }
    // True: the controller restores the curve as it was at the press before every drag step.
    virtual bool restoresOnDrag() const { return constants().restoresOnDrag; }

    // Once per gesture, before mouseDown.
    virtual void setModifiers(bool shiftHeld, bool optionHeld) {
        shift = shiftHeld;
        option = optionHeld;
    }
    // Press, each drag step and release; the controller ignores the answers.
    virtual bool mouseDown(vecT<float>) { return false; }
    virtual bool mouseDrag(vecT<float>) { return false; }
    virtual bool mouseUp(vecT<float>) { return false; }
    // Right after every mouseDrag: the pointer's travel since the press in screen pixels / 200, y up.
    virtual bool mouseMovedBy(float, float) { return false; }
    // At a release that followed no drag; true finishes the gesture and mouseUp is not called.
    virtual bool mouseClicked() { return false; }
    // Whether a tool code that runs the tool can apply at the position.
    virtual bool isApplicable(vecT<float>) { return true; }
    // The element of the press, set after setModifiers and before mouseDown; tools that need none ignore them.
    virtual void setPointIndex(int) {}
    virtual void setSegment(int, int, float) {}
    virtual void setHandle(int, int) {}
    // The rubber band in curve units the controller draws during the gesture; false when there is none or it is empty.
    virtual bool getFeedbackRect(QV_Rect&) const { return false; }
    // Which positions arrive grid-snapped: the press when snapsMouseDown; drags when either; releases never.
    virtual bool snapsMouseDown() const { return constants().snapsMouseDown; }
    virtual bool snapsDrag() const { return constants().snapsDrag; }

    UnoSpline::Array* curve = nullptr;  // borrowed; written by the controller before every gesture
    bool shift = false;
    bool option = false;

protected:
    // The class's row of the constant table and of the cursor table; the interface itself answers as the base row.
    virtual UNO_ToolClass toolClass() const { return UNO_ToolClass::Base; }
    // Looks up the cursor table for this class with a variant (a mode or the moving loop ends).
    const char* cursorFromTable(int variant, int regionCode, const char*& cursorName) const {
        return UNO_ToolTable::cursorAndHelp(toolClass(), variant, regionCode, cursorName);
    }

private:
    const UNO_ToolConstants& constants() const { return UNO_ToolTable::constants(toolClass()); }
};
