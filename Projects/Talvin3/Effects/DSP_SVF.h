#pragma once
// Second-order state-variable filter in trapezoidal (zero-delay-feedback) form. The output is a weighted sum of
// the two integrator states and the input; the weights, an input scale and a pre-warp of the cutoff make the
// nine shapes. The filter object holds only its running state. Its coefficients live in a separate aligned
// block that the owner allocates and recomputes, so one coefficient block can drive several filters and the
// per-sample step needs no division.

#include <cstdint>

class DSP_SVF {
public:
    enum Shape : int32_t {
        k_lowPass = 0,
        k_highPass = 1,
        k_bandPass = 2,
        k_notch = 3,
        k_lowShelf = 4,   // A^2 below the cutoff
        k_highShelf = 5,  // A^2 above the cutoff
        k_bell = 6,       // A^2 at the cutoff
        k_lowMinusHigh = 7,
        k_tilt = 8,       // 1/A at the bottom, A at the top
    };

    // Sixteen words; the owner writes shape, cutoff, resonance and gain, calcCoefficients() the rest.
    struct alignas(16) Coefficients {
        float m0;            // weight of s1 in the output
        float m1;            // weight of s2
        float m2;            // weight of the input
        float m3;            // high-pass weight, folded into m0..m2 by calcCoefficients()
        float g;             // tan(pi/2 * warped cutoff)
        float k;             // damping, 2 - 2 * resonance
        float inputScale;
        int32_t shape;       // Shape
        float cutoff;        // normalised to the Nyquist frequency, at most 0.99
        float resonance;     // 0: k = 2, 1: undamped
        float gain;          // decibels; shapes 4, 5, 6 and 8
        float warpedCutoff;
        float a1, a2, a3, a4;
    };

    // The normalised cutoff word for a frequency in Hz at the host rate: min(0.99, 2 f / sr).
    static float normalisedCutoff(float hertz, float sampleRate);
    // Weights, input scale, k and warped cutoff from shape, cutoff, resonance and gain. An unknown shape is
    // logged and leaves every weight 0, so the filter outputs silence.
    static void setupShape(Coefficients* block);
    // The full update: setupShape, the pre-warp and the integrator coefficients.
    static void calcCoefficients(Coefficients* block);
};

class DSP_SVF_ZeroDelay : public DSP_SVF {
public:
    explicit DSP_SVF_ZeroDelay(Coefficients* block = nullptr) : coefficients(block) {}
    virtual ~DSP_SVF_ZeroDelay() = default;
    // Clears the running state; the coefficients are the owner's.
    virtual void reset() { s1 = s2 = xPrevious = 0.0f; }

    float process(float x) {
        const Coefficients& c = *coefficients;
        const float t = (xPrevious + x) * c.inputScale - 2.0f * s2;
        const float nextS1 = s1 + c.a3 * s1 + c.a1 * t;
        const float nextS2 = s2 + c.a4 * s1 + c.a2 * t;
        xPrevious = x;
        s1 = nextS1;
        s2 = nextS2;
        return c.m0 * nextS1 + c.m1 * nextS2 + c.m2 * x;
    }

    float s1 = 0.0f;
    float s2 = 0.0f;
    Coefficients* coefficients;  // not owned
    float xPrevious = 0.0f;
};
