/*
 * Owns zeroed audio buffers and the slots an algorithm context points at, and runs a process
 * procedure on that single context. The context holds addresses of this object's own members, so a
 * test can set engine, bypass or MIDI input after construction and the next call sees it. An
 * object must stay where it was built, because a copy's context would still point into the
 * original.
 */
#pragma once
// The host's side of one process call: buffers, MIDI nodes, transport and the algorithm context pointing at
// them, for a stem format of n channels.
#include <array>
#include <vector>

#include "QV_AAX/QV_AAX_AlgorithmContext.h"

struct AAXHostContext {
    explicit AAXHostContext(int32_t channels, int32_t frames) : n(channels), length(frames) {
        // One input more than there are channels: with 6 channels, index 6 is the extra buffer a
        // side-chain index can name.
        for (int32_t c = 0; c < n + 1; ++c) {
            inputs.emplace_back(size_t(frames), 0.0f);
            inputPointers[size_t(c)] = inputs.back().data();
        }
        for (int32_t c = 0; c < n; ++c) {
            outputs.emplace_back(size_t(frames), 0.0f);
            outputPointers[size_t(c)] = outputs.back().data();
        }
        midiIn.transport = nullptr;
        transportNode.transport = &transport;
        context = {&bypass,          &midiIn,      &midiOut,       &transportNode, &engine,
                   inputPointers.data(), outputPointers.data(), &length, meterPointers.data(), &sideChain};
        for (size_t i = 0; i < meters.size(); ++i) meterPointers[i] = &meters[i];
    }

    void process(AAX_CProcessProc procedure) {
        void* instances[1] = {&context};
        procedure(instances, instances + 1);
    }

    int32_t n;
    int32_t length;
    int32_t bypass = 0;
    int32_t sideChain = 0;
    QV_AudioMan* engine = nullptr;
    std::vector<std::vector<float>> inputs, outputs;
    // Room for 8 channels plus the extra input, so channels must not exceed 8.
    std::array<float*, 9> inputPointers{};
    std::array<float*, 8> outputPointers{};
    std::array<float, 24> meters{};
    std::array<float*, 24> meterPointers{};
    AAX_CMIDINodeBuffer midiIn, midiOut, transportNode;
    AAX_CTransportValues transport;
    QV_AAX_AlgorithmContext context{};
};
