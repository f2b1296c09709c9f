/*
 * Converts between split half spectra, n real parts followed by n imaginary parts, and magnitudes
 * with phases. Bin 0 is a special case throughout, because its imaginary slot spectrum[n] belongs
 * to the Nyquist term.
 */
#include <cmath>

#include "Platform/Accelerate/QV_VectorMath.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_math.h"

namespace QV_math {
namespace {
constexpr float kHalfPi = 1.5707964f;
}

void magnitudes(float* spectrum, int size) {
    if (size <= 0) return;
    const int n = size / 2;
    spectrum[n] = 0.0f;
    if (size <= 1) return;
    // DC is squared without the Nyquist slot, so the shared root yields its absolute value: -3
    // becomes 9, then 3.
    spectrum[0] = spectrum[0] * spectrum[0];
    for (int m = 1; m < n; ++m) spectrum[m] = spectrum[m] * spectrum[m] + spectrum[n + m] * spectrum[n + m];
    QV_Accelerate::squareRoots(spectrum, spectrum, n);
}

void magnitudesAndPhases(float* magnitudes, float* phases, const float* spectrum, int size) {
    const int n = size / 2;
    if (n <= 0) return;
    const float* re = spectrum;
    const float* im = spectrum + n;

    magnitudes[0] = std::fabs(re[0]);
    if (size >= 4) {
        for (int m = 1; m < n; ++m) magnitudes[m] = re[m] * re[m] + im[m] * im[m];
        QV_Accelerate::squareRoots(magnitudes + 1, magnitudes + 1, n - 1);
    }

    QV_Accelerate::arcTangents2(phases, re, im, n);
    for (int m = 0; m < n; ++m)
        if (re[m] == 0.0f && im[m] == 0.0f) phases[m] = kHalfPi;
    // The arc tangent above took the Nyquist term for the imaginary part of bin 0, so its result
    // is replaced here.
    phases[0] = re[0] >= 0.0f ? kHalfPi : -kHalfPi;
    // Testing the magnitude also catches tiny bins whose squares underflowed to 0 although their
    // parts are not 0.
    if (size >= 4)
        for (int m = 1; m < n; ++m)
            if (magnitudes[m] == 0.0f) phases[m] = 0.0f;
}

void polarToComplex(float* spectrum, const float* magnitudes, const float* phases, int size) {
    const int n = size / 2;
    if (n <= 0) return;
    QV_Accelerate::sinesAndCosines(spectrum, spectrum + n, phases, n);
    for (int m = 0; m < n; ++m) {
        spectrum[m] *= magnitudes[m];
        spectrum[n + m] *= magnitudes[m];
    }
    // The loop left magnitude times cosine of bin 0 here, which is no Nyquist value.
    spectrum[n] = 0.0f;
}

void reportFloatCheck(const char* format, const char* checkName) { QV_STD::printMessage(format, checkName); }

}  // namespace QV_math
