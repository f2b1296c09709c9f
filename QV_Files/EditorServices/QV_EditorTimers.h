#pragma once
// The editor's tick as everything the editor holds uses it: the preset library's timer clients and work put off to
// the next tick, a control's port handing a value over from another thread, and the chains of controls the tick
// walks. One door (reached as timers() from the preset library's door or a control's host); the view manager
// answers it with its view timer, and an editor without one (the detached host) ticks nothing. Main thread only,
// except addParameterPortExec and isGuiThread (any thread).
#include <cstdint>
#include <functional>

class QV_EditorServices;
class QV_TimerClient;
struct QV_ParameterPort;

class QV_EditorTimers {
public:
    // --- Clients and deferred work.
    virtual void addTimerClient(QV_TimerClient* client) = 0;
    virtual void removeTimerClient(QV_TimerClient* client) = 0;
    // Runs the work once on the editor's next tick; queued again under the same key, only the last one runs.
    virtual void runOnNextTick(std::function<void(QV_EditorServices&)> work, uint64_t key) = 0;
    // Runs the editor's whole tick now, inside the caller: the deferred work, the refreshes and the controls' timers.
    virtual void runTickNow() = 0;

    // --- Values from other threads. Any thread.
    // Whether the caller runs on the editor's GUI thread (true before the editor has its context).
    virtual bool isGuiThread() const = 0;
    // A control's port (QV_View/Interface/QV_ParameterPort.h) got a value on another thread: the tick delivers it.
    // False when the hand-over is full and the port was dropped.
    virtual bool addParameterPortExec(QV_ParameterPort* port) = 0;
    // Takes back the ports other threads queued, before one of them goes (the start of a tick does it too).
    virtual void drainParameterPortExecs() = 0;

    // --- The chains of controls the tick walks: controls with a timer, and controls that update their display.
    // Rebuilds the chains from the control tree now.
    virtual void updateTimerChain() = 0;
    virtual void updateDisplayChain() = 0;
    // The next tick rebuilds the timer chain.
    virtual void scheduleTimerChainUpdate() = 0;

protected:
    ~QV_EditorTimers() = default;
};
