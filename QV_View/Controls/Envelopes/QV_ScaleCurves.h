#pragma once
// The two four-point scaling curves of a module, key and velocity, as one 16-byte record (machine byte order).
// Each word holds four 7-bit numbers, point 0 in its most significant byte; bit 7 of every byte is not read.
#include <cstddef>
#include <cstdint>

struct QV_ScaleCurves {
    static constexpr int kPoints = 4;

    uint32_t keyInputs;
    uint32_t keyOutputs;
    uint32_t velocityInputs;
    uint32_t velocityOutputs;

    // Inputs 48, 64, 80 and 96, every output 127, in both curves.
    void setInitialValues();

    static int field(uint32_t word, int point) { return int((word >> (24 - 8 * point)) & 127u); }
    // Writes a 7-bit number into one point of a word.
    static uint32_t withField(uint32_t word, int point, int value) {
        const int shift = 24 - 8 * point;
        return (word & ~(0xFFu << shift)) | (uint32_t(value & 127) << shift);
    }
};

static_assert(sizeof(QV_ScaleCurves) == 16);
static_assert(offsetof(QV_ScaleCurves, velocityOutputs) == 12);
