// Plans are made on the caller's arrays with FFTW_ESTIMATE, which reads and writes no array element while
// planning. The c2r transform destroys its input, so it runs on a copy.
#include "Platform/Accelerate/QV_DoubleFFT.h"

#include <fftw3.h>

#include <climits>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "Platform/Accelerate/QV_FFTWPlannerLock.h"

namespace QV_Accelerate {

namespace {

int checkedLength(size_t n) {
    if (n > static_cast<size_t>(INT_MAX)) throw std::length_error("FFT length beyond the library's range");
    return static_cast<int>(n);
}

fftw_complex* asFFTW(std::complex<double>* values) { return reinterpret_cast<fftw_complex*>(values); }

template <typename MakePlan>
void runOnce(MakePlan makePlan) {
    fftw_plan plan;
    {
        std::lock_guard<std::mutex> guard(fftwPlannerLock());
        plan = makePlan();
    }
    if (!plan) throw std::runtime_error("FFT plan could not be made");
    fftw_execute(plan);
    std::lock_guard<std::mutex> guard(fftwPlannerLock());
    fftw_destroy_plan(plan);
}

}  // namespace

void forwardRealDouble(const double* samples, size_t n, std::complex<double>* bins, double scale) {
    if (n == 0) return;
    const int length = checkedLength(n);
    // Out-of-place r2c transforms keep their input, so the caller's samples can be planned on directly.
    double* input = const_cast<double*>(samples);
    runOnce([&] { return fftw_plan_dft_r2c_1d(length, input, asFFTW(bins), FFTW_ESTIMATE); });
    if (scale != 1.0)
        for (size_t k = 0; k <= n / 2; ++k) bins[k] *= scale;
}

void backwardRealDouble(const std::complex<double>* bins, size_t n, double* samples, double scale) {
    if (n == 0) return;
    const int length = checkedLength(n);
    std::vector<std::complex<double>> work(bins, bins + n / 2 + 1);
    work.front().imag(0.0);
    if (n % 2 == 0) work.back().imag(0.0);
    runOnce([&] { return fftw_plan_dft_c2r_1d(length, asFFTW(work.data()), samples, FFTW_ESTIMATE); });
    if (scale != 1.0)
        for (size_t j = 0; j < n; ++j) samples[j] *= scale;
}

void backwardComplexDouble(std::complex<double>* values, size_t n, double scale) {
    if (n == 0) return;
    const int length = checkedLength(n);
    runOnce([&] {
        return fftw_plan_dft_1d(length, asFFTW(values), asFFTW(values), FFTW_BACKWARD, FFTW_ESTIMATE);
    });
    if (scale != 1.0)
        for (size_t j = 0; j < n; ++j) values[j] *= scale;
}

}  // namespace QV_Accelerate
