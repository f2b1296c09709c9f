#pragma once
// The oscillator effect interface and the per-slot records every effect reads and writes.
//
// One object of each effect serves every voice and both slots, so an effect keeps nothing per voice: what must
// last from one wave update to the next lives in the slot state (one per voice and slot).

#include <cstdint>

class Y3_OscFX;

// One slot's values as they sit in the oscillator's parameter block: lists as integers, the rest as floats in
// their displayed units.
struct FxSlotParameters {
    int32_t fx;           // "FX": 0 none, 1..21 an effect
    float value;          // "Value", 0..100
    int32_t source;       // "Source": modulation source of the amount
    float depth;          // "Depth", -100..100
    float emphasis;       // "Emphss", 0..100
    float morph;          // "Morph", guide position in percent
    int32_t curve;        // "Curve": 0 the guides, 1 the morphed curve
    int32_t trigger;      // "Trigger": modulation source, 0 none
    int32_t bypass;       // "Bypass"
    float center;         // "Center", 0..100
    int32_t filter;       // "Filter"
    int32_t polarity;     // "Polarty"
    int32_t wrapType;     // "Wrapity"
    int32_t dxIndex;      // "DxIndex"
    int32_t dxDirection;  // "DXDir"
    int32_t transfer;     // "Xfer"
    int32_t overtone;     // "Overtne"
    int32_t zoomType;     // "ZoomTyp"
    int32_t mapType;      // "MapType"
    int32_t toneType;     // "TneType"
    const float* guideWaves;    // three guide waves of 2048 samples, one after the other
    const float* guideSpectra;  // the same guides as 3 x 1024 harmonic values
};

// One voice's memory of one slot. The engine zero-fills it.
struct alignas(16) FxSlotState {
    static constexpr int kScratchFloats = 4096;

    float scratch[kScratchFloats];
    const Y3_OscFX* owner;  // the effect that processed this record last
    int32_t fresh;          // set by reset, cleared by effects that consume it
    float updateRate;       // wave updates per second
    float sampleRate;       // host rate in Hz
    float triggerPrevious;  // last value scanned from the trigger source
    uint8_t triggerArmed;
    uint8_t triggerPending;
};

class Y3_OscFX {
public:
    Y3_OscFX() = default;
    virtual ~Y3_OscFX() = default;
    Y3_OscFX(const Y3_OscFX&) = delete;
    Y3_OscFX& operator=(const Y3_OscFX&) = delete;

    // 1 when the effect works on the spectrum, 0 when it works on the wave.
    virtual int isSpectral() const = 0;
    // The effect's name as the "FX" value list shows it.
    virtual const char* getName() const = 0;
};
