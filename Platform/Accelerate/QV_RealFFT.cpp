// The real FFT over FFTW3 (single precision).
//
// Plans are out-of-place r2c/c2r plans, made with FFTW_ESTIMATE so that every machine picks the same algorithm
// and gives the same numbers. Out of place, FFTW transforms straight from and into the arrays it is given; the
// in-place r2c/c2r plans copied the data between layouts on every run. The interleaved spectrum lives in an
// aligned scratch array on the caller's stack, so running a plan never allocates and works for outputs that alias
// the inputs. The caller's samples are read or written directly when their alignment is the one the plans were
// made for (16 bytes); otherwise they pass through a second aligned scratch array. The inverse plans are made
// without FFTW's buffered solvers, which would allocate while they run.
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
// Room for the largest interleaved spectrum (N + 2 floats).
struct alignas(64) Scratch {
    float values[kMaxSize + 2];
};

// Whether FFTW may run a plan on these samples in place of the arrays it was planned on.
bool planAligned(const float* samples) { return fftwf_alignment_of(const_cast<float*>(samples)) == 0; }

fftwf_complex* complexView(float* values) { return reinterpret_cast<fftwf_complex*>(values); }

}  // namespace

RealFFTPlan* createRealFFTPlan(int log2Size) {
    if (log2Size < kMinLog2Size || log2Size > kMaxLog2Size) return nullptr;
    const int size = 1 << log2Size;

    std::lock_guard<std::mutex> guard(fftwPlannerLock());
    float* samples = fftwf_alloc_real(static_cast<size_t>(size));
    float* spectrum = fftwf_alloc_real(static_cast<size_t>(size) + 2);
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
    if (samples && spectrum) {
        forward = fftwf_plan_dft_r2c_1d(size, samples, complexView(spectrum), FFTW_ESTIMATE);
        // Buffered c2r solvers take a scratch buffer from the heap on every execution; the audio thread runs these.
        inverse = fftwf_plan_dft_c2r_1d(size, complexView(spectrum), samples,
                                        FFTW_ESTIMATE | FFTW_NO_BUFFERING | FFTW_DESTROY_INPUT);
    }
    fftwf_free(samples);
    fftwf_free(spectrum);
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

namespace {

// The plan's output, interleaved (re, im pairs for bins 0..n), split and scaled.
void splitSpectrum(const float* interleaved, int n, float* re, float* im, float reScale, float imScale) {
    re[0] = reScale * interleaved[0];
    im[0] = imScale * interleaved[2 * n];
    for (int m = 1; m < n; ++m) {
        re[m] = reScale * interleaved[2 * m];
        im[m] = imScale * interleaved[2 * m + 1];
    }
}

void interleaveSpectrum(const float* re, const float* im, int n, float reScale, float imScale, float* interleaved) {
    interleaved[0] = reScale * re[0];
    interleaved[1] = 0.0f;
    for (int m = 1; m < n; ++m) {
        interleaved[2 * m] = reScale * re[m];
        interleaved[2 * m + 1] = imScale * im[m];
    }
    interleaved[2 * n] = imScale * im[0];
    interleaved[2 * n + 1] = 0.0f;
}

// Misaligned samples go through an aligned copy; kept out of line so the aligned path's frame stays small.
[[gnu::noinline]] void forwardMisaligned(const RealFFTPlan* plan, const float* samples, float* spectrum) {
    Scratch copy;
    std::memcpy(copy.values, samples, sizeof(float) * static_cast<size_t>(plan->size));
    fftwf_execute_dft_r2c(plan->forward, copy.values, complexView(spectrum));
}

[[gnu::noinline]] void inverseMisaligned(const RealFFTPlan* plan, float* spectrum, float* samples) {
    Scratch result;
    fftwf_execute_dft_c2r(plan->inverse, complexView(spectrum), result.values);
    std::memcpy(samples, result.values, sizeof(float) * static_cast<size_t>(plan->size));
}

}  // namespace

void forwardReal(const RealFFTPlan* plan, const float* samples, float* re, float* im, float reScale, float imScale) {
    Scratch spectrum;
    if (planAligned(samples))
        fftwf_execute_dft_r2c(plan->forward, const_cast<float*>(samples), complexView(spectrum.values));
    else
        forwardMisaligned(plan, samples, spectrum.values);
    splitSpectrum(spectrum.values, plan->size / 2, re, im, reScale, imScale);
}

void inverseReal(const RealFFTPlan* plan, const float* re, const float* im, float reScale, float imScale,
                 float* samples) {
    Scratch spectrum;
    interleaveSpectrum(re, im, plan->size / 2, reScale, imScale, spectrum.values);
    if (planAligned(samples))
        fftwf_execute_dft_c2r(plan->inverse, complexView(spectrum.values), samples);
    else
        inverseMisaligned(plan, spectrum.values, samples);
}

}  // namespace QV_Accelerate
