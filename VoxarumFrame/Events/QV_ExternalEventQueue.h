#pragma once
// An event source that a plug-in interface hands to the audio manager so that it can feed the host's events
// chunk by chunk instead of all at once before the block.

#include <cstdint>

class iQV_ExternalEventQueue {
public:
    virtual ~iQV_ExternalEventQueue() = default;
    // Called on the audio thread once per rendered chunk with the chunk's range of rendered samples, and once
    // at the end of the block with (rendered samples, 0). Implementations queue the range's events.
    virtual void processEvents(uint32_t start, uint32_t end) = 0;
};
