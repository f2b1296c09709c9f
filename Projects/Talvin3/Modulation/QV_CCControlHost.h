#pragma once
// What the controller control module asks of its audio manager: its event queue and the controller numbers
// the parameter core assigns to its controller sources. Kept narrow so the module can be tested alone.

#include <cstdint>

class QV_CCControlHost {
public:
    virtual ~QV_CCControlHost() = default;
    // Overrides queue one event for delivery down the event chain; false when the queue is full.
    virtual bool queueEvent(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) = 0;
    // Overrides return the MIDI controller number of controller source `which` (0 = control A, 1 = control B).
    virtual int32_t getControllerNumber(int32_t which) = 0;
};
