#pragma once

#include <atomic>
#include <cstdint>

class QV_UnorderedSpline_Geometry;

namespace Talvin3_MSEGTimeBase {
enum : int32_t { k_sixteenth = 0, k_quarters = 1, k_notes = 2, k_seconds = 3 };
}

namespace Talvin3_MSEGReleaseMode {
enum : int32_t { k_continue = 0, k_immediate = 1, k_adaptive = 2 };
}

// The multi-segment envelope's parameter block, in the framework's order.
struct Talvin3_MSEGParameters {
    int32_t timeBase = Talvin3_MSEGTimeBase::k_quarters;
    int32_t trigger = 0;  // 0 Poly, 1 Single
    float velocity = 0.0f;
    float attackRate = 0.0f;
    float loopRate = 0.0f;
    float loopCrossfade = 0.0f;
    float releaseRate = 0.0f;
    int32_t releaseMode = Talvin3_MSEGReleaseMode::k_continue;
    float curveMorph = 0.0f;
    int32_t morphSource = 0;
    float morphDepth = 0.0f;
    QV_UnorderedSpline_Geometry* geometry = nullptr;
    int32_t preListen = 0;  // 0 Live, 1 Edit
    float livePhase = 1.0f;
    int32_t infiniteLoop = 0;
    float loopVisible = 1.0f;
    float releaseVisible = 1.0f;
    const uint32_t* usageWord = nullptr;
    uint32_t usageMask = 0;
};

// One voice's walk along the curve; the module keeps one per voice plus the shared one of "Single" mode.
struct Talvin3_MSEGVoice {
    int32_t restartPending = 1;
    double phase = 0.0;
    float output = 0.0f;
    float velocity = 0.0f;
    int32_t gate = 0;
    int32_t releaseCaptured = 0;
    float releaseLevel = 0.0f;
    float normalisedPhase = 0.0f;
    float amplitude = 0.0f;
    int32_t amplitudeReset = 0;
    int32_t segment = 0;
};

// Where the trigger and release fall in one call. The markers lie outside every value index, so that calls of
// more than 32 values never see a phantom event.
struct Talvin3_MSEGEvents {
    static constexpr int32_t k_none = -1;
    static constexpr int32_t k_cancelled = -2;  // a release overridden by a later trigger
    int32_t triggerIndex = k_none;
    int32_t releaseIndex = k_none;
    float velocity = 0.0f;
};
