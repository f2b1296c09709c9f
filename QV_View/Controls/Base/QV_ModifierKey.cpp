// The modifier-key latches flip on the modifier word of key events.
#include "QV_View/Controls/Base/QV_ModifierKey.h"

namespace QV_ModifierKey {

void StateRecord::updateModifierStates(int modifiers) {
    const auto now = std::chrono::steady_clock::now();
    const bool optionHeld = (uint32_t(modifiers) & QV_Keys::kOption) != 0;
    const bool shiftHeld = (uint32_t(modifiers) & QV_Keys::kShift) != 0;
    if (optionHeld) option.flip(now);
    if (shiftHeld) shift.flip(now);
    const bool optionChanged = option.setHeld(optionHeld);
    const bool shiftChanged = shift.setHeld(shiftHeld);
    if (optionChanged) option.tellHeld();
    if (shiftChanged) shift.tellHeld();
}

}  // namespace QV_ModifierKey
