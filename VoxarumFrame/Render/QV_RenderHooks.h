#pragma once
// What the event queue and the chunked render need of the instance that owns them, handed over as a struct of
// bound functions instead of being asked upward through virtual operations. The owner fills it before the first
// block; a hook left empty answers neutrally (null, 0, false) and does nothing.
//
// Threads: every hook may be called on the audio thread; the functions bound to them must not allocate, lock or
// wait.

#include <cstdint>

class QV_MainLoopCircuit;
struct QV_ProcessBlock;

// One function of an owner: a plain function pointer and the object it is called for.
template <class Signature>
struct QV_Hook;

template <class Result, class... Arguments>
struct QV_Hook<Result(Arguments...)> {
    Result (*function)(void* owner, Arguments...) = nullptr;
    void* owner = nullptr;

    Result operator()(Arguments... arguments) const {
        if (!function) return Result();
        return function(owner, arguments...);
    }

    // Binds a member function of `target` (a virtual one stays virtual).
    template <auto Member, class Owner>
    void bind(Owner* target) {
        function = [](void* self, Arguments... arguments) -> Result {
            return (static_cast<Owner*>(self)->*Member)(arguments...);
        };
        owner = target;
    }
};

struct QV_RenderHooks {
    // The instance's process block; null before engage.
    QV_Hook<QV_ProcessBlock*()> processBlock;
    // The preference flag of that index, 0 for an unknown one.
    QV_Hook<int32_t(int32_t)> preferenceFlag;
    // Passes code and value to the host callback.
    QV_Hook<void(uint32_t, uint32_t)> callHost;
    // Hands a parameter event (by parameter id) to the parameter core at once.
    QV_Hook<void(int32_t, float)> applyParameterEvent;
    // The circuit every chunk runs; null while there is none.
    QV_Hook<QV_MainLoopCircuit*()> mainCircuit;
    // The plug-in's main output channel count.
    QV_Hook<int32_t()> mainOutputCount;
    // Starts (mode 0) or stops (mode 1) the stop watch; false when there is none.
    QV_Hook<bool(int32_t, uint32_t, double)> runStopWatch;
    // The stop watch's load value.
    QV_Hook<float()> stopWatchLoad;
    // The block's end for the parameter core (its publishing interval counts samples).
    QV_Hook<void(uint32_t)> parameterCoreBlockEnd;
    // The render load for the parameter core.
    QV_Hook<void(float)> parameterCoreLoadReport;
};
