#pragma once
// The curve edit controller's one-shot operations on a curve and its selection: selection commands, deletion and
// tidying, smoothing, and the loop and length commands of open (envelope) curves. Each works on the array it is
// given, in place, on the main thread; what an operation reads of its controller comes in an UNO_CurveOpContext.

#include <string>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

class Abstract_UNO_Grid;

// What an operation may read of the controller that runs it, and the readout it may leave for the info display.
struct UNO_CurveOpContext {
    UnoSpline::Array* passiveArray = nullptr;  // the curve the guide operations change; none before a guide is chosen
    const Abstract_UNO_Grid* grid = nullptr;   // converts a position into displayed values; may be none
    int hitPointIndex = -1;                    // the point of the last hit test, -1 when none
    std::string readoutLabel;
    std::string readoutValue;
};

namespace UNO_CurveOps {

// Every point but the last: its segment is selected exactly when it and its right neighbour are.
void refreshSegmentSelection(UnoSpline::Array& curve);
void deselectAll(UnoSpline::Array& curve);
int countSelected(const UnoSpline::Array& curve);

// Operations that act on the whole curve when the user has not chosen enough points select everything for the run
// and clear the selection afterwards; a selection the user made is left as it was.
class TemporarySelection {
public:
    TemporarySelection(UnoSpline::Array& curve, int fewest);
    ~TemporarySelection();
    TemporarySelection(const TemporarySelection&) = delete;
    TemporarySelection& operator=(const TemporarySelection&) = delete;
    bool isTemporary() const { return temporary_; }

private:
    UnoSpline::Array& curve_;
    bool temporary_ = false;
};

// Selection.
void selectAll(UnoSpline::Array& curve);
void invertSelection(UnoSpline::Array& curve);
void deleteSelected(UnoSpline::Array& curve);
void selectSimilar(UnoSpline::Array& curve);
void expandSelectionLeft(UnoSpline::Array& curve);
void expandSelectionRight(UnoSpline::Array& curve);
// Moves the selection by one point and, for a single selected point, writes its position into the readout.
void moveSelectionLeft(UnoSpline::Array& curve, UNO_CurveOpContext& context);
void moveSelectionRight(UnoSpline::Array& curve, UNO_CurveOpContext& context);

// Tidying and shaping.
void beautify(UnoSpline::Array& curve);
void cleanUp(UnoSpline::Array& curve);
void lineUp(UnoSpline::Array& curve);
void distributeX(UnoSpline::Array& curve);
void simplify(UnoSpline::Array& curve);

// Length and loop of open curves; closed curves are left alone. An open curve ends at x 128 at the latest: a
// lengthening that would pass it leaves the curve unchanged and logs why.
inline constexpr float kOpenCurveMaxX = 128.0f;
void addLength(UnoSpline::Array& curve, float amount);
void doubleLength(UnoSpline::Array& curve);
void halveLength(UnoSpline::Array& curve);
void setLoopStart(UnoSpline::Array& curve, const UNO_CurveOpContext& context);
void setLoopEnd(UnoSpline::Array& curve, const UNO_CurveOpContext& context);
void setLoopToSelection(UnoSpline::Array& curve);

}  // namespace UNO_CurveOps
