#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Sync.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_WaveReading.h"

using Y3_OscFX_WaveReading::read;

namespace {

// The running position p += step rounds after every addition, so each sample waits for the one before. Between
// two powers of two every float is a whole multiple of the same spacing u, and a sum that stays below the next
// power rounds to p + D * u with D the nearest whole number to step / u. Within one such range the positions are
// therefore start + k * D spacings, known without the chain and bit for bit what the additions give. A step
// exactly halfway between two multiples rounds by the parity of p: those (rare) runs add one by one.
constexpr int32_t kMantissaTop = 1 << 24;  // spacings from 0 to the next power of two
constexpr float kFastLimit = 4194304.0f;   // 2^22: spacings at most 1/2, so every step moves by at least one

void syncReadStepwise(const float* source, float* wave, int from, float p, float step) {
    for (int i = from; i < Y3_OscFX::kWaveSize; ++i) {
        wave[i] = read(source, p);
        p += step;
    }
}

// Reads count samples at positions (start + k * d) * spacing, below 2^22: four at a time, each value computed by
// the same operations as read(). The source carries a copy of its first sample after the cycle, so the two
// samples either side of a position are neighbours in memory and load as one pair.
void syncReadRun(const float* source, float* out, int32_t start, int32_t d, float spacing, int32_t count) {
    const __m128 scale = _mm_set1_ps(spacing);
    const __m128i mask = _mm_set1_epi32(Y3_OscFX_WaveReading::kWaveMask);
    const __m128i advance = _mm_set1_epi32(4 * d);
    __m128i spacings = _mm_set_epi32(start + 3 * d, start + 2 * d, start + d, start);
    alignas(16) int32_t lower[4];
    int32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128 position = _mm_mul_ps(_mm_cvtepi32_ps(spacings), scale);
        const __m128i index = _mm_cvttps_epi32(position);
        const __m128 fraction = _mm_sub_ps(position, _mm_cvtepi32_ps(index));
        _mm_store_si128(reinterpret_cast<__m128i*>(lower), _mm_and_si128(index, mask));
        __m128 pairs01 = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(source + lower[0]));
        pairs01 = _mm_loadh_pi(pairs01, reinterpret_cast<const __m64*>(source + lower[1]));
        __m128 pairs23 = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(source + lower[2]));
        pairs23 = _mm_loadh_pi(pairs23, reinterpret_cast<const __m64*>(source + lower[3]));
        const __m128 a = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 b = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1));
        _mm_storeu_ps(out + k, _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), fraction)));
        spacings = _mm_add_epi32(spacings, advance);
    }
    for (; k < count; ++k) out[k] = read(source, float(start + k * d) * spacing);
}

void syncRead(const float* source, float* wave, float p, float step) {
    const float last = p + 2.0f * step * float(Y3_OscFX::kWaveSize);
    if (!(p >= 1.0f) || !(step >= 1.0f) || !(last < kFastLimit)) {
        syncReadStepwise(source, wave, 0, p, step);
        return;
    }
    int i = 0;
    while (i < Y3_OscFX::kWaveSize) {
        const uint32_t bits = std::bit_cast<uint32_t>(p);
        const int exponent = int(bits >> 23) - 150;  // p = spacings * 2^exponent
        const int32_t start = int32_t((bits & 0x7fffffu) | 0x800000u);
        const float spacing = std::ldexp(1.0f, exponent);
        const double ratio = std::ldexp(double(step), -exponent);  // exact
        const double whole = std::floor(ratio);
        if (ratio - whole == 0.5) {
            syncReadStepwise(source, wave, i, p, step);
            return;
        }
        const int32_t d = int32_t(ratio - whole < 0.5 ? whole : whole + 1.0);
        // Positions start + k * d for k = 0..run-1 all lie below the next power of two, and so does each sum.
        int32_t run = (kMantissaTop - 1 - start) / d + 1;
        if (run > Y3_OscFX::kWaveSize - i) run = Y3_OscFX::kWaveSize - i;
        syncReadRun(source, wave + i, start, d, spacing, run);
        i += run;
        // The addition that crosses into the next range is done as the chain does it.
        p = float(start + (run - 1) * d) * spacing + step;
    }
}

}  // namespace

void Y3_OscFX_Sync::process(float* wave, const FxSlotParameters& params, FxSlotState&, float*, float amount, float) {
    alignas(16) float source[kWaveSize + 1];
    std::memcpy(source, wave, sizeof(float) * kWaveSize);
    source[kWaveSize] = source[0];
    const float step = 16.0f * amount + 1.0f;
    // The offset of 16 cycles keeps the running position positive; the float order matches the sound of the
    // stored patches.
    const float p = params.center * -0.01f * 2047.0f * 16.0f * amount + 32768.0f;
    syncRead(source, wave, p, step);
}
