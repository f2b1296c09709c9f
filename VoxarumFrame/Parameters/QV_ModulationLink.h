#pragma once
// One binding of a parameter processor's entry to a target module's parameter. The links registered on a
// module under the current unit stamp form its list for this block; circuits walk it before the module runs.

#include <cstdint>

class QV_AudioObject;
class QV_ParameterProcessor;
struct QV_ParameterInfo;

struct ModulationLink {
    // A module's list is walked no further than this many links per run.
    static constexpr int kMaxAppliedLinks = 31;

    QV_ParameterProcessor* processor = nullptr;
    int32_t entry = 0;
    QV_AudioObject* targetModule = nullptr;
    int32_t targetParameter = -1;
    QV_ParameterInfo* targetRecord = nullptr;
    ModulationLink* next = nullptr;
    ModulationLink* previous = nullptr;
    int32_t source = 0;
    int32_t via = 0;
};
