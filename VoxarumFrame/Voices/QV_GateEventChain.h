#pragma once
// One link of the chain along which the voice circuit's gate records pass. A link that does not claim a
// gate as a record gets its voice, state, velocity and pitch as values.

#include <cstdint>

struct QV_GateEvent;
struct QV_ProcessBlock;

class QV_GateEventChain {
public:
    // Overrides release their own resources; links are not owned and stay untouched.
    virtual ~QV_GateEventChain() = default;

    // Overrides treat the gate record and return true when the values form is not wanted.
    virtual bool handleGate(QV_GateEvent& gate, QV_ProcessBlock* processBlock);
    // Overrides must keep the order: own handling (record, else values), then pass on; result: the
    // links behind it.
    virtual bool receiveGate(QV_GateEvent& gate, QV_ProcessBlock* processBlock);
    // Overrides react to a gate given as values; the values are copies that only this link sees.
    virtual void handleGateValues(int32_t* voice, int32_t* state, float* velocity, float* pitch,
                                  QV_ProcessBlock* processBlock);
    // Overrides may rewrite the values but must pass on what they let through.
    virtual void receiveGateValues(int32_t* voice, int32_t* state, float* velocity, float* pitch,
                                   QV_ProcessBlock* processBlock);
    // Overrides hand the gate to the next link; false at the end of the chain.
    virtual bool passOnGate(QV_GateEvent& gate, QV_ProcessBlock* processBlock);
    // Overrides hand the values to the next link; nothing at the end of the chain.
    virtual void passOnGateValues(int32_t* voice, int32_t* state, float* velocity, float* pitch,
                                  QV_ProcessBlock* processBlock);

    QV_GateEventChain* nextGateLink = nullptr;
};
