#pragma once
// The run record a circuit keeps for every child (or every per-channel instance of a split child), and the
// shape of the process functions that run them.
//
// Switch changes (from whatever thread sets a parameter) write the on/off bit and the fade fields that the
// render reads at its next chunk, so those fields are atomics with relaxed order: a change is seen one chunk
// late at worst, never torn.

#include <atomic>
#include <cstdint>

class QV_AudioObject;
struct QV_ProcessBlock;
struct CircuitModule;

// start and length count 16-sample units (a full chunk: start 0, length 4).
using QV_ProcessFunction = void (*)(int32_t* start, int32_t* length, CircuitModule* record,
                                    QV_ProcessBlock* processBlock);

struct CircuitModule {
    static constexpr int32_t kSwitchedOn = 0x1;
    static constexpr float kFadeSeconds = 0.1854f;

    void* instanceState = nullptr;
    void* parameters = nullptr;  // the module's block, or the modulated copy while one is in use
    QV_AudioObject* module = nullptr;
    QV_ProcessFunction processFunction = nullptr;  // null = never run
    uint8_t inputOffset = 0;
    uint8_t outputOffset = 0;
    uint8_t thirdOffset = 0;
    uint8_t layoutCode = 0;
    const void* speakerMap = nullptr;
    uint8_t voiceIndex = 0;
    std::atomic<int32_t> flags{3};
    std::atomic<uint8_t> fadeRunning{0};
    float fadeTime = kFadeSeconds;
    std::atomic<float> fadePosition{0.0f};  // 0 = fully active, 1 = fully bypassed
    std::atomic<uint8_t> fadeDirection{0};  // 1 towards bypassed
    std::atomic<int64_t> fadeStart{0};      // unit count when the fade was requested
    // Set by a switch-on on the parameter thread; the render resets the module before its next run, so that
    // the reset never overlaps the module's processing.
    std::atomic<uint8_t> resetPending{0};
    // Set while the switch is on but waits for the module to become ready to run (QV_CircuitObject).
    std::atomic<uint8_t> startWhenReady{0};

    bool isSwitchedOn() const { return flags.load(std::memory_order_relaxed) & kSwitchedOn; }
    void setSwitchedOn(bool on) {
        if (on) flags.fetch_or(kSwitchedOn, std::memory_order_relaxed);
        else flags.fetch_and(~kSwitchedOn, std::memory_order_relaxed);
    }
    bool isFading() const { return fadeRunning.load(std::memory_order_relaxed) != 0; }
};
