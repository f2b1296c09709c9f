// The modifier-key latches flip on the modifier word of key events.
#include "QV_View/Controls/Base/QV_ModifierKey.h"

namespace QV_ModifierKey {

void StateRecord::updateModifierStates(int modifiers) {
    const auto now = std::chrono::steady_clock::now();
    if ((uint32_t(modifiers) & QV_Keys::kOption) != 0) option.flip(now);
    if ((uint32_t(modifiers) & QV_Keys::kShift) != 0) shift.flip(now);
}

}  // namespace QV_ModifierKey
