#pragma once
// A per-voice modulation source of slowly wandering random values: white noise from a linear congruential
// generator through a two-pole low-pass at 100 Hz. Every voice seeds itself from one process-wide generator,
// so voices wander independently.

#include <atomic>
#include <cmath>
#include <cstring>
#include <cstdint>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"

struct ModNoiseState {
    uint32_t seed;
    int32_t initialised;
    float s1;
    float s2;
    float g;
    float a1;
    float a2;
    float a3;
    float k;
    uint8_t reserved[24];
};
static_assert(sizeof(ModNoiseState) == 60);

class ModNoise : public QV_AudioObject {
public:
    static constexpr uint32_t kFlags = 0x40020;
    static constexpr uint32_t kInitialSeed = 0x73529CF5u;

    ModNoise(QV_AudioManServices* audioMan, const char* name);

    int32_t getStateSize() override { return int32_t(sizeof(ModNoiseState)); }
    int32_t getParameterSize() override { return 0; }
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock) override;
    // Marks every voice copy for a fresh seed and coefficients; the filter states carry over.
    void setSampleRate(QV_ProcessBlock* processBlock) override;
    void getModSourceName(int32_t output, QV_ModSourceName* slot) override;

    // The noise level that keeps the filtered output's level independent of the sample rate.
    static float amplitudeFor(float sampleRate) { return float(std::sqrt(double(sampleRate) / 44100.0) * 6.0); }
    // Steps the voice's generator and returns uniform noise in -0.5 ... 0.5 from its low 23 bits.
    static float whiteNoise(uint32_t& seed) {
        seed = seed * 1664525u + 1013904223u;
        uint32_t bits = 0x3F800000u | (seed & 0x7FFFFFu);
        float n;
        std::memcpy(&n, &bits, sizeof n);
        return n - 1.5f;
    }

    static void process(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock);

    // One step of the process-wide seed generator; every call takes exactly one step even when instances on
    // several audio threads initialise voices at once.
    static uint32_t nextVoiceSeed();
    // Test hook: the generator as a fresh program has it.
    static void resetSeedGeneratorForTesting();

private:
    static std::atomic<uint32_t> seedGenerator;
};
