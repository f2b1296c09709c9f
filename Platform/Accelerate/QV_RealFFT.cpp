// The real FFT over FFTW3 (single precision).
//
// Plans are in-place r2c/c2r plans on an array of N + 2 floats. Every transform copies its input into an aligned
// scratch array on the caller's stack and runs the plan there through FFTW's new-array interface, so running a
// plan never allocates, never touches the caller's buffers before the copy, and works for inputs of any
// alignment and for inputs that alias the outputs. The inverse plans are made without FFTW's buffered solvers,
// which would allocate while they run.
#include "Platform/Accelerate/QV_RealFFT.h"

#include <fftw3.h>

#include <cstring>
#include <mutex>

#include "Platform/Accelerate/QV_FFTWPlannerLock.h"

namespace QV_Accelerate {

struct RealFFTPlan {
    int size;  // N
    fftwf_plan forward;
    fftwf_plan inverse;
};

namespace {

constexpr int kMaxSize = 1 << kMaxLog2Size;
// 64 KB plus the Nyquist bin; the alignment matches (and exceeds) that of the arrays the plans were made on.
struct alignas(64) Scratch {
    float values[kMaxSize + 2];
};

}  // namespace

RealFFTPlan* createRealFFTPlan(int log2Size) {
    if (log2Size < kMinLog2Size || log2Size > kMaxLog2Size) return nullptr;
    const int size = 1 << log2Size;

    std::lock_guard<std::mutex> guard(fftwPlannerLock());
    float* array = fftwf_alloc_real(static_cast<size_t>(size) + 2);
    if (!array) return nullptr;
    fftwf_complex* spectrum = reinterpret_cast<fftwf_complex*>(array);
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(size, array, spectrum, FFTW_ESTIMATE);
    // Buffered c2r solvers take a scratch buffer from the heap on every execution; the audio thread runs these.
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(size, spectrum, array, FFTW_ESTIMATE | FFTW_NO_BUFFERING);
    fftwf_free(array);
    if (!forward || !inverse) {
        if (forward) fftwf_destroy_plan(forward);
        if (inverse) fftwf_destroy_plan(inverse);
        return nullptr;
    }
    return new RealFFTPlan{size, forward, inverse};
}

void destroyRealFFTPlan(RealFFTPlan* plan) {
    if (!plan) return;
    {
        std::lock_guard<std::mutex> guard(fftwPlannerLock());
        fftwf_destroy_plan(plan->forward);
        fftwf_destroy_plan(plan->inverse);
    }
    delete plan;
}

void forwardReal(const RealFFTPlan* plan, const float* samples, float* re, float* im, float reScale, float imScale) {
    Scratch scratch;
    float* work = scratch.values;
    const int n = plan->size / 2;
    std::memcpy(work, samples, sizeof(float) * static_cast<size_t>(plan->size));
    fftwf_execute_dft_r2c(plan->forward, work, reinterpret_cast<fftwf_complex*>(work));

    re[0] = reScale * work[0];
    im[0] = imScale * work[2 * n];
    for (int m = 1; m < n; ++m) {
        re[m] = reScale * work[2 * m];
        im[m] = imScale * work[2 * m + 1];
    }
}

void inverseReal(const RealFFTPlan* plan, const float* re, const float* im, float reScale, float imScale,
                 float* samples) {
    Scratch scratch;
    float* work = scratch.values;
    const int n = plan->size / 2;
    work[0] = reScale * re[0];
    work[1] = 0.0f;
    for (int m = 1; m < n; ++m) {
        work[2 * m] = reScale * re[m];
        work[2 * m + 1] = imScale * im[m];
    }
    work[2 * n] = imScale * im[0];
    work[2 * n + 1] = 0.0f;
    fftwf_execute_dft_c2r(plan->inverse, reinterpret_cast<fftwf_complex*>(work), work);
    std::memcpy(samples, work, sizeof(float) * static_cast<size_t>(plan->size));
}

}  // namespace QV_Accelerate
