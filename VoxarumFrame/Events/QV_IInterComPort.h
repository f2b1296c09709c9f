#pragma once
// What the preference stores need of the engine's message object: posting a text message to the editor side and
// broadcasting a framework message through the object's registry. The message object implements it.

#include <cstdint>

class QV_IInterComPort {
public:
    // Overrides queue one message (addressee list, subject, payload texts) for the other side; any thread.
    virtual void post(const char* addressees, const char* subject, const char* payload) = 0;
    // Overrides broadcast through their own registry (the message object's sendToRegistry) and return its count.
    virtual int sendToRegistry(uint32_t mask, uint32_t type, int32_t argument, void* data) = 0;

protected:
    ~QV_IInterComPort() = default;
};
