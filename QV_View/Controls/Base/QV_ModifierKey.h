#pragma once
// Latched modifier-key states that panes and other views follow, for instance to show another layer while a
// modifier is in effect. The view manager keeps one record per editor and hands it every change of the modifier
// word of its key events. Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "QV_View/Input/QV_KeyCodes.h"

namespace QV_ModifierKey {

// The latched state of the modifier of that bit value; each bit has a type of its own, so a listener cannot be
// bound to the wrong state.
template <uint32_t Bit>
struct Type {
    enum class State : uint8_t { Off = 0, On = 1 };
    using Listener = std::function<void(State)>;
};

// One latched state with its listeners.
template <uint32_t Bit>
class Latch {
public:
    using State = typename Type<Bit>::State;
    using Listener = typename Type<Bit>::Listener;

    // Answers the key that removes the listener again.
    int addListener(Listener listener) {
        listeners_.push_back({nextKey_, std::move(listener)});
        return nextKey_++;
    }
    void removeListener(int key) {
        for (auto entry = listeners_.begin(); entry != listeners_.end(); ++entry)
            if (entry->key == key) {
                listeners_.erase(entry);
                return;
            }
    }
    State getState() const { return State(state_); }
    int32_t getLastState() const { return lastState_; }
    std::chrono::steady_clock::time_point getChangedAt() const { return changedAt_; }

    // Flips the state and tells every listener, in the order they were added.
    void flip(std::chrono::steady_clock::time_point now) {
        state_ ^= 1u;
        pending_ = 0;
        for (const Entry& entry : listeners_)
            // An entry without a callable is the registering code's mistake; it is passed over.
            if (entry.listener) entry.listener(State(state_));
        lastState_ = state_;
        changedAt_ = now;
    }

private:
    struct Entry {
        int key;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    uint8_t state_ = 0;
    int32_t lastState_ = 0;
    uint8_t pending_ = 0;
    std::chrono::steady_clock::time_point changedAt_{};
    int nextKey_ = 1;
};

// Both latched states of one editor: Option (bit value 4) first, then Shift (bit value 1).
class StateRecord {
public:
    // A state flips on every change of the modifier word whose new word has its bit set: pressing its key, but
    // also pressing or releasing another modifier while it is held. The Option state goes first.
    void updateModifierStates(int modifiers);
    // Called on every view-timer tick; the latches need nothing then.
    void tick() {}

    Latch<QV_Keys::kOption> option;
    Latch<QV_Keys::kShift> shift;
};

}  // namespace QV_ModifierKey
