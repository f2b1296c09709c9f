#include "Projects/Talvin3/Effects/DSP_SVF.h"

#include <xmmintrin.h>

#include <cmath>

#include "Projects/Talvin3/Oscillator/Talvin3_FastMath.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Decibels to a power of two: the factor is 0.16562499, slightly below log2(10)/20, and every gain of the
// oscillator and effect code uses the same one so their curves agree.
constexpr float kDecibelToExponent = 0.16562499f;
constexpr float kSilentExponent = -120.0f;
// Keeps the shelf and peak shapes finite for gains far below any audible level, where A reaches 0 and the
// warped cutoff or k/A would divide by it.
constexpr float kSmallestAmplitude = 1e-6f;

// Hardware reciprocal estimate refined by one Newton step.
float reciprocal(float d) {
    const float estimate = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(d)));
    return estimate * (2.0f - d * estimate);
}

}  // namespace

float DSP_SVF::normalisedCutoff(float hertz, float sampleRate) {
    const float cutoff = 2.0f * hertz / sampleRate;
    return cutoff < 0.99f ? cutoff : 0.99f;
}

void DSP_SVF::setupShape(Coefficients* c) {
    c->m0 = c->m1 = c->m2 = c->m3 = 0.0f;
    c->inputScale = 1.0f;
    c->warpedCutoff = c->cutoff;
    const float k = static_cast<float>(2.0 - 2.0 * double(c->resonance));
    c->k = k;
    const float halfGain = 0.5f * c->gain;
    const float A = halfGain < kSilentExponent ? 0.0f : fastExp2(halfGain * kDecibelToExponent);
    const float boundedA = A > kSmallestAmplitude ? A : kSmallestAmplitude;
    switch (c->shape) {
        case k_lowPass: c->m1 = 1.0f; break;
        case k_highPass: c->m3 = 1.0f; break;
        case k_bandPass: c->m0 = 1.0f; break;
        case k_notch:
            c->m1 = 1.0f;
            c->m3 = 1.0f;
            break;
        case k_lowShelf:
            c->m0 = k;
            c->m1 = A + 1.0f;
            c->m2 = 1.0f;
            c->inputScale = A - 1.0f;
            c->warpedCutoff = c->cutoff / std::sqrt(boundedA);
            break;
        case k_highShelf:
            c->m0 = -k * A;
            c->m1 = -1.0f - A;
            c->m2 = A * A;
            c->inputScale = A - 1.0f;
            c->warpedCutoff = c->cutoff * std::sqrt(A);
            break;
        case k_bell:
            c->m0 = 1.0f;
            c->m2 = 1.0f;
            c->inputScale = (boundedA * boundedA - 1.0f) * k / boundedA;
            c->k = k / boundedA;
            break;
        case k_lowMinusHigh:
            c->m1 = 1.0f;
            c->m3 = -1.0f;
            break;
        case k_tilt: {
            const float cut = -halfGain < kSilentExponent ? 0.0f : fastExp2(-halfGain * kDecibelToExponent);
            c->m1 = cut - 1.0f;
            c->m2 = 1.0f;
            c->m3 = A - 1.0f;
            break;
        }
        default: QV_STD::printMessage("Bad filter shape %d", c->shape); break;
    }
}

void DSP_SVF::calcCoefficients(Coefficients* c) {
    setupShape(c);
    // A pre-warp past the Nyquist frequency (shelves with large gains) would turn the tangent negative and the
    // filter unstable.
    if (!(c->warpedCutoff <= 0.99f)) c->warpedCutoff = 0.99f;
    const float g = static_cast<float>(std::tan(double(c->warpedCutoff) * M_PI / 2.0));
    c->g = g;
    const float k = c->k;
    const float a1 = g * reciprocal(1.0f + g * (k + g));
    c->a1 = a1;
    c->a2 = g * a1;
    c->a3 = -2.0f * (k + g) * a1;
    c->a4 = 2.0f * a1;
    c->m2 += c->m3;
    c->m1 -= c->m3;
    c->m0 -= k * c->m3;
}
