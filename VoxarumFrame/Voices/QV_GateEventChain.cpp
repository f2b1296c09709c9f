/*
 * Gives a chain link its default behaviour: a gate is offered as a record, falls back to separate
 * values when the record is not claimed, and then moves on to the next link. The record path and
 * the values path each recurse from link to link and end at a null nextGateLink.
 */
#include "VoxarumFrame/Voices/QV_GateEventChain.h"

#include "VoxarumFrame/Voices/QV_GateEvent.h"

bool QV_GateEventChain::handleGate(QV_GateEvent&, QV_ProcessBlock*) { return false; }

bool QV_GateEventChain::receiveGate(QV_GateEvent& gate, QV_ProcessBlock* processBlock) {
    if (!handleGate(gate, processBlock)) {
        int32_t voice = gate.voice;
        int32_t state = gate.state;
        float velocity = gate.velocity;
        float pitch = gate.pitch;
        handleGateValues(&voice, &state, &velocity, &pitch, processBlock);
    }
    // Claiming the record skips the values form for this link and nothing more, so a chain of
    // plain base links returns false.
    return passOnGate(gate, processBlock);
}

void QV_GateEventChain::handleGateValues(int32_t*, int32_t*, float*, float*, QV_ProcessBlock*) {}

void QV_GateEventChain::receiveGateValues(int32_t* voice, int32_t* state, float* velocity, float* pitch,
                                          QV_ProcessBlock* processBlock) {
    // The same pointers travel on, so what this link writes into them reaches the links behind.
    handleGateValues(voice, state, velocity, pitch, processBlock);
    passOnGateValues(voice, state, velocity, pitch, processBlock);
}

bool QV_GateEventChain::passOnGate(QV_GateEvent& gate, QV_ProcessBlock* processBlock) {
    return nextGateLink ? nextGateLink->receiveGate(gate, processBlock) : false;
}

void QV_GateEventChain::passOnGateValues(int32_t* voice, int32_t* state, float* velocity, float* pitch,
                                         QV_ProcessBlock* processBlock) {
    if (nextGateLink) nextGateLink->receiveGateValues(voice, state, velocity, pitch, processBlock);
}
