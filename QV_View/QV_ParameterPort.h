#pragma once
// One run-time port of a control: the parameter bound to it, its last local value and the deferred actions that
// a value change hands to the view manager.
#include <cstdint>
#include <vector>

#include "QV_View/QV_Exec.h"
#include "VoxarumFrame/QV_ValueToString.h"

class QV_ViewControl;
struct QV_ParameterInfo;
struct QV_PortDescriptor;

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
};
