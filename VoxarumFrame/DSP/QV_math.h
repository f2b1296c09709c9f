#pragma once
// Spectral maths on split half spectra (see QV_FFT.h) and window functions.

namespace QV_math {

// size is the spectrum length N in floats; n = size/2 bins are processed.

// In place: spectrum[0..n-1] become the magnitudes (bin 0: |DC|); the Nyquist slot spectrum[n] is cleared, the
// other imaginary parts stay.
void magnitudes(float* spectrum, int size);
// n magnitudes and phases; phase = atan2(real, imaginary), so a sine of phase phi reads phi. Bin 0 gets +pi/2 or
// -pi/2 by the sign of its DC term; a bin of magnitude 0 gets phase 0.
void magnitudesAndPhases(float* magnitudes, float* phases, const float* spectrum, int size);
// The reverse: real = magnitude sin(phase), imaginary = magnitude cos(phase); no Nyquist value.
void polarToComplex(float* spectrum, const float* magnitudes, const float* phases, int size);

// Logs format with checkName as its one %s argument (the log writer's float checks).
void reportFloatCheck(const char* format, const char* checkName);

// Each fills count points (count >= 2; fewer writes nothing) with x = i/(count-1), computed in double.
void window_hann(float* window, int count);
void window_hamming(float* window, int count);
void window_blackman(float* window, int count);
void window_nuttall(float* window, int count);
void window_blackmann_nuttall(float* window, int count);
void window_blackmann_harris(float* window, int count);
void window_flatTop(float* window, int count);  // centre exactly 1

// Checks every window for centre 1 and symmetry; logs the first broken one and returns false. Runs once at load.
bool testWindows();

}  // namespace QV_math
