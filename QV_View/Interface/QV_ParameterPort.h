#pragma once
// The ports of a control: the static table a control type declares (name and accepted parameter styles) and the
// run-time record that binds one port to an engine parameter, keeps its last local value and the deferred actions
// that a value change hands to the view manager.
#include <atomic>
#include <cstdint>
#include <vector>

#include "QV_View/Input/QV_Exec.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

class QV_ViewControl;
struct QV_ParameterInfo;

// One entry of a control type's static port table; listener ports use the same form.
struct QV_PortDescriptor {
    int32_t index = 0;   // the port's position in its table; the view interface passes it back with each value
    char name[32] = {};  // the name GUI scripts bind by
    int32_t numTypes = 0;
    const int32_t* types = nullptr;  // the accepted parameter styles

    bool accepts(int32_t style) const {
        for (int32_t i = 0; i < numTypes; ++i)
            if (types[i] == style) return true;
        return false;
    }
};

struct QV_ParameterPort {
    const QV_PortDescriptor* descriptor = nullptr;
    QV_ViewControl* owner = nullptr;
    QV_ParameterInfo* parameter = nullptr;  // null when unbound
    // The bound parameter's id minus this is its index as the GUI script knows it.
    int32_t moduleBase = 0;
    int32_t listenerCount = 0;
    QV_ValueToString::Converter* converter = nullptr;
    uint32_t localValue = 0;  // float or integer bits of the last value set
    // Runs on the GUI thread after each value change; at most one action per target.
    std::vector<QV_Exec::Item> execs;

    // A value set on another thread waits here until the GUI thread's next tick takes it; only the latest of
    // several counts. `queued` is set while the port sits in the view manager's ring for it. A copied port
    // starts with nothing pending.
    struct Pending {
        std::atomic<uint32_t> value{0};         // a plain value's bits
        std::atomic<const void*> data{nullptr};  // other values: where the engine keeps them
        std::atomic<bool> queued{false};
        Pending() = default;
        Pending(const Pending&) {}
        Pending& operator=(const Pending&) { return *this; }
    } pending;
};
