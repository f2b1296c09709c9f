#pragma once
// The per-instance record the host builds from a component's field declarations and hands to the process
// procedure: one pointer-sized member per field, field index i at member i.

#include <cstddef>
#include <cstdint>

#include "Platform/aax/AAX_Midi.h"
#include "Platform/aax/AAX_Types.h"

class QV_AudioMan;

struct QV_AAX_AlgorithmContext {
    enum Field : AAX_CFieldIndex {
        kBypass = 0,
        kMidiIn = 1,
        kMidiOut = 2,
        kTransportNode = 3,
        kAudioMan = 4,
        kAudioIn = 5,
        kAudioOut = 6,
        kBufferLength = 7,
        kMeters = 8,
        kSideChainChannel = 9,
    };

    const int32_t* bypass;         // non-zero while the effect is bypassed
    AAX_IMIDINode* midiIn;
    AAX_IMIDINode* midiOut;
    AAX_IMIDINode* transportNode;
    QV_AudioMan* const* audioMan;  // the private data: the engine's address, written by ResetFieldData
    float* const* audioIn;
    float* const* audioOut;
    const int32_t* bufferLength;
    float* const* meters;
    const int32_t* sideChainChannel;  // index into audioIn; 0 when none
};

static_assert(offsetof(QV_AAX_AlgorithmContext, bypass) == 8 * QV_AAX_AlgorithmContext::kBypass);
static_assert(offsetof(QV_AAX_AlgorithmContext, audioMan) == 8 * QV_AAX_AlgorithmContext::kAudioMan);
static_assert(offsetof(QV_AAX_AlgorithmContext, sideChainChannel) == 8 * QV_AAX_AlgorithmContext::kSideChainChannel);
