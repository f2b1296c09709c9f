#pragma once
// The curve edit controller's 29 operations as its function tools take them: tool code, how a run applies to the
// curve, key binding, and the body. The table is in registration order; keys are matched in code order.

#include <cstdint>
#include <span>

#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOps.h"

namespace UNO_CurveOps {

// How a run from the menu or the palette applies the body.
enum ApplyMode : int {
    ApplyOnce = 0,           // once on the array
    ApplyOnHitPoint = 1,     // on the hit point alone when it is not selected, else on the selection
    ApplyPerSelectedRun = 2  // once per run of selected points, the point range set to the run
};

using OperationBody = void (*)(UnoSpline::Array& curve, UNO_CurveOpContext& context);

struct CurveOperation {
    int code = 0;            // ToolCode
    int applyMode = ApplyOnce;
    int keyChar = 0;         // 0: no key binding
    uint32_t keyModifiers = 0;  // must match exactly (QV_Keys bits)
    OperationBody body = nullptr;
};

// The 29 operations in registration order.
std::span<const CurveOperation> curveOperations();

// The operation with the code, or null.
const CurveOperation* findOperation(int code);

// The first operation, in code order, bound to exactly this character and modifier mask; null when none is.
const CurveOperation* findKeyOperation(int character, uint32_t modifiers);

// A run from the menu or the palette: the body by the operation's apply mode (pointIndex is the hit point, -1 when
// none), then the curve sorted with its unsorted indexes renumbered. An ApplyOnHitPoint index beyond the last point
// runs nothing.
void runOperation(UnoSpline::Array& curve, const CurveOperation& operation, int pointIndex,
                  UNO_CurveOpContext& context);

// A key's run: the curve sorted (unsorted indexes renumbered), the body once, sorted again and cleaned of bad
// points. False when no operation is bound to the key; the controller's own keys apply then.
bool runKeyOperation(UnoSpline::Array& curve, int character, uint32_t modifiers, UNO_CurveOpContext& context);

}  // namespace UNO_CurveOps
