#pragma once
// Laying a parsed dialog out: the leaves are measured by the delegate, stacks add up their children, and one
// top-down pass shares the free room of each stack out by weights. Frames are in dialog coordinates (origin at the
// box's top left, y downward); the box itself is centred in the delegate's editor frame. Never stops: every fault
// is one log line and the faulty part keeps zero or unchanged frames.
#include "QV_View/Dialogs/QV_DialogDelegate.h"
#include "QV_View/Dialogs/QV_DialogTypes.h"

namespace QV_Dialog {

// Half away from zero, as single-precision arithmetic gives it.
float roundHalfAway(float value);

void layoutDialog(DialogDescription& description, Delegate& delegate);
// The preferred outer size (padding included) in width and height.
QV_Rect measureControl(ControlDescription& control, Delegate& delegate);
void measureLeaves(ControlDescription& control, Delegate& delegate);
void measureStacks(ControlDescription& control, Delegate& delegate);
void layoutControl(ControlDescription& control, Delegate& delegate, const QV_Rect& rect);
void layoutHStack(ControlDescription& stack, Delegate& delegate, const QV_Rect& rect);
void layoutVStack(ControlDescription& stack, Delegate& delegate, const QV_Rect& rect);
void layoutFixed(ControlDescription& container, Delegate& delegate, const QV_Rect& rect);
// Places a control of fixed size in a cell; Alignment values as 32-bit integers.
void alignInCell(ControlDescription& control, const QV_Rect& cell, int32_t horizontal, int32_t vertical);
bool growsHorizontally(const ControlDescription& control);
bool growsVertically(const ControlDescription& control);
// The rect a control's view gets: its frame inset by its padding in effect.
QV_Rect viewRect(const ControlDescription& control);

}  // namespace QV_Dialog
