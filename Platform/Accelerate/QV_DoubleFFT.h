#pragma once
// Double-precision transforms along one axis for the offline analysis, over FFTW3.
//
// Plans (estimated, one thread) are made the first time a kind of transform meets a length, array alignment and
// placement, and kept for the process's life; every later such call runs the kept plan on its own arrays, on the
// calling thread. Calls may run on several threads at once. Offline use only: a first call of a kind plans, which
// allocates and locks. Lengths are whatever the caller has; they need not be powers of two. A length of 0 leaves
// the library uncalled.
#include <complex>
#include <cstddef>
#include <vector>

namespace QV_Accelerate {

// bins[k] = scale * sum over j of samples[j] e^(-2 pi i j k / n), k = 0 .. n / 2; samples are left unchanged.
void forwardRealDouble(const double* samples, size_t n, std::complex<double>* bins, double scale);

// The n real samples of the Hermitian spectrum whose non-negative frequencies are bins[0 .. n / 2], times scale:
// samples[j] = scale * sum over all n frequencies of X[k] e^(+2 pi i j k / n). The imaginary parts of bin 0 and,
// for even n, of bin n / 2 are taken as 0. bins are left unchanged.
void backwardRealDouble(const std::complex<double>* bins, size_t n, double* samples, double scale);

// In place: values[j] = scale * sum over k of values[k] e^(+2 pi i j k / n).
void backwardComplexDouble(std::complex<double>* values, size_t n, double scale);

// The kept plans with how often each has served, for measuring the transforms an analysis runs.
struct KeptTransform {
    enum Kind { forwardReal, backwardReal, backwardComplex } kind;
    size_t length;
    size_t uses;
};
std::vector<KeptTransform> keptTransforms();

}  // namespace QV_Accelerate
