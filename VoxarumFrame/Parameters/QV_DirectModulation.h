#pragma once
// One direct parameter modulation: a source value added to a parameter for the run of one circuit group and
// taken back afterwards. The audio manager is built with their number (none in this product).

#include <cstdint>

struct QV_DirectModulation {
    int32_t source = 0;     // source number
    int32_t target = -1;    // parameter index; negative = no target
    float amount = 0.0f;
    int32_t via = 0;        // source number scaling the amount, 0 = none
    float viaDepth = 0.0f;  // percent
    float* targetValue = nullptr;
    float savedValue = 0.0f;
    float appliedValue = 0.0f;
    int32_t applied = 0;
    float scale = 0.0f;     // one hundredth of the target's range
    float minimum = 0.0f;
    float maximum = 0.0f;
    uint8_t reserved[8] = {};
};

static_assert(sizeof(QV_DirectModulation) == 64);
