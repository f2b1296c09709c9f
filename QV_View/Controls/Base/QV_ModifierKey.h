#pragma once
// Latched modifier-key states that views follow, and whether each key is held: a pane shows another layer while a
// modifier is held. The view manager keeps one record per editor and hands it every change of the modifier word of
// its key events. Main thread only.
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

// One latched state with its listeners, and the key's held state with listeners of its own.
template <uint32_t Bit>
class Latch {
public:
    using State = typename Type<Bit>::State;
    using Listener = typename Type<Bit>::Listener;

    // Answers the key that removes the listener again.
    int addListener(Listener listener) { return add(listeners_, std::move(listener)); }
    void removeListener(int key) { remove(listeners_, key); }
    // Listeners of the held state hear every press and release of the key, and nothing else.
    int addHeldListener(Listener listener) { return add(heldListeners_, std::move(listener)); }
    void removeHeldListener(int key) { remove(heldListeners_, key); }
    bool isHeld() const { return held_; }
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
    // Stores whether the key is held; true when that changed.
    bool setHeld(bool held) {
        const bool changed = held != held_;
        held_ = held;
        return changed;
    }
    // Tells the held state's listeners, in the order they were added.
    void tellHeld() const {
        for (const Entry& entry : heldListeners_)
            if (entry.listener) entry.listener(held_ ? State::On : State::Off);
    }

private:
    struct Entry {
        int key;
        Listener listener;
    };
    int add(std::vector<Entry>& list, Listener listener) {
        list.push_back({nextKey_, std::move(listener)});
        return nextKey_++;
    }
    static void remove(std::vector<Entry>& list, int key) {
        for (auto entry = list.begin(); entry != list.end(); ++entry)
            if (entry->key == key) {
                list.erase(entry);
                return;
            }
    }

    std::vector<Entry> listeners_;
    std::vector<Entry> heldListeners_;
    bool held_ = false;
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
    // also pressing or releasing another modifier while it is held. The Option state goes first. Then the keys
    // whose held state changed tell their held listeners, Option first, each seeing both keys as the word holds
    // them.
    void updateModifierStates(int modifiers);
    // Called on every view-timer tick; the latches need nothing then.
    void tick() {}

    Latch<QV_Keys::kOption> option;
    Latch<QV_Keys::kShift> shift;
};

}  // namespace QV_ModifierKey
