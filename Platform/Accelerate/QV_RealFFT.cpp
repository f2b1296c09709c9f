// The real FFT over FFTW3 (single precision).
//
// N real samples x go in as M = N/2 complex values z[m] = x[2m] + i x[2m+1], through one complex transform of
// size M; one pass over the half spectrum then separates the even and odd samples' transforms. With Z the M-point
// DFT of z, W = e^(-2 pi i / N) and j = M - k:
//   X[k] = (Z[k] + conj Z[j]) / 2 + W^k (Z[k] - conj Z[j]) / (2i)          (forward)
//   Z[k] = (X[k] + conj X[j]) + i W^-k (X[k] - conj X[j])                    (inverse, before the M-point inverse)
// The pass takes each pair k, j together (both share every product), four pairs at a time, and reads and writes the
// split spectrum directly, so no separate pass interleaves or scales it. This does about half the work of FFTW's
// own r2c/c2r plans at the oscillator's size, whose inverse in particular is slow under FFTW_ESTIMATE.
//
// Plans are out-of-place complex plans, made with FFTW_ESTIMATE so that every machine picks the same algorithm
// and gives the same numbers, and without FFTW's buffered solvers, which would allocate while they run. The
// half-size spectrum lives in an aligned scratch array on the caller's stack, so running a plan never allocates
// and works for outputs that alias the inputs. The caller's samples are read or written directly when their
// alignment is the one the plans were made for (16 bytes); otherwise they pass through a second aligned scratch
// array.
#include "Platform/Accelerate/QV_RealFFT.h"

#include <fftw3.h>

#include <cmath>
#include <cstring>
#include <mutex>

#include <xmmintrin.h>

#include "Platform/Accelerate/QV_FFTWPlannerLock.h"

namespace QV_Accelerate {

struct RealFFTPlan {
    int size;  // N
    fftwf_plan forward;  // complex, size N / 2
    fftwf_plan inverse;
    float* cosines;  // cos(2 pi k / N) for k up to N / 4
    float* sines;    // sin(2 pi k / N)
};

namespace {

constexpr int kMaxSize = 1 << kMaxLog2Size;
// Room for the largest half-size complex spectrum (N floats).
struct alignas(64) Scratch {
    float values[kMaxSize];
};

// Whether FFTW may run a plan on these samples in place of the arrays it was planned on.
bool planAligned(const float* samples) { return fftwf_alignment_of(const_cast<float*>(samples)) == 0; }

fftwf_complex* complexView(float* values) { return reinterpret_cast<fftwf_complex*>(values); }
fftwf_complex* complexView(const float* values) { return complexView(const_cast<float*>(values)); }

}  // namespace

RealFFTPlan* createRealFFTPlan(int log2Size) {
    if (log2Size < kMinLog2Size || log2Size > kMaxLog2Size) return nullptr;
    const int size = 1 << log2Size;
    const int half = size / 2;

    std::lock_guard<std::mutex> guard(fftwPlannerLock());
    fftwf_complex* from = fftwf_alloc_complex(static_cast<size_t>(half));
    fftwf_complex* to = fftwf_alloc_complex(static_cast<size_t>(half));
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
    if (from && to) {
        forward = fftwf_plan_dft_1d(half, from, to, FFTW_FORWARD, FFTW_ESTIMATE | FFTW_NO_BUFFERING);
        inverse =
            fftwf_plan_dft_1d(half, from, to, FFTW_BACKWARD, FFTW_ESTIMATE | FFTW_NO_BUFFERING | FFTW_DESTROY_INPUT);
    }
    fftwf_free(from);
    fftwf_free(to);
    float* cosines = fftwf_alloc_real(static_cast<size_t>(half / 2 + 1));
    float* sines = fftwf_alloc_real(static_cast<size_t>(half / 2 + 1));
    if (!forward || !inverse || !cosines || !sines) {
        if (forward) fftwf_destroy_plan(forward);
        if (inverse) fftwf_destroy_plan(inverse);
        fftwf_free(cosines);
        fftwf_free(sines);
        return nullptr;
    }
    for (int k = 0; k <= half / 2; ++k) {
        const double angle = 2.0 * M_PI * double(k) / double(size);
        cosines[k] = float(std::cos(angle));
        sines[k] = float(std::sin(angle));
    }
    // The quarter turn exactly, so that the middle bin gets no stray cosine.
    cosines[half / 2] = 0.0f;
    sines[half / 2] = 1.0f;
    return new RealFFTPlan{size, forward, inverse, cosines, sines};
}

namespace {

struct SharedPlans {
    std::mutex mutex;
    RealFFTPlan* plans[kMaxLog2Size + 1] = {};
    int users[kMaxLog2Size + 1] = {};
};

SharedPlans& sharedPlans() {
    static SharedPlans shared;
    return shared;
}

}  // namespace

const RealFFTPlan* acquireSharedRealFFTPlan(int log2Size) {
    if (log2Size < kMinLog2Size || log2Size > kMaxLog2Size) return nullptr;
    SharedPlans& shared = sharedPlans();
    std::lock_guard<std::mutex> guard(shared.mutex);
    if (!shared.plans[log2Size]) shared.plans[log2Size] = createRealFFTPlan(log2Size);
    if (shared.plans[log2Size]) ++shared.users[log2Size];
    return shared.plans[log2Size];
}

void releaseSharedRealFFTPlan(const RealFFTPlan* plan) {
    if (!plan) return;
    SharedPlans& shared = sharedPlans();
    RealFFTPlan* last = nullptr;
    {
        std::lock_guard<std::mutex> guard(shared.mutex);
        for (int log2Size = kMinLog2Size; log2Size <= kMaxLog2Size; ++log2Size) {
            if (shared.plans[log2Size] != plan) continue;
            if (--shared.users[log2Size] == 0) {
                last = shared.plans[log2Size];
                shared.plans[log2Size] = nullptr;
            }
            break;
        }
    }
    destroyRealFFTPlan(last);
}

void destroyRealFFTPlan(RealFFTPlan* plan) {
    if (!plan) return;
    {
        std::lock_guard<std::mutex> guard(fftwPlannerLock());
        fftwf_destroy_plan(plan->forward);
        fftwf_destroy_plan(plan->inverse);
    }
    fftwf_free(plan->cosines);
    fftwf_free(plan->sines);
    delete plan;
}

namespace {

// Misaligned samples go through an aligned copy; kept out of line so the aligned path's frame stays small.
[[gnu::noinline]] void forwardMisaligned(const RealFFTPlan* plan, const float* samples, float* spectrum) {
    Scratch copy;
    std::memcpy(copy.values, samples, sizeof(float) * static_cast<size_t>(plan->size));
    fftwf_execute_dft(plan->forward, complexView(copy.values), complexView(spectrum));
}

[[gnu::noinline]] void inverseMisaligned(const RealFFTPlan* plan, float* spectrum, float* samples) {
    Scratch result;
    fftwf_execute_dft(plan->inverse, complexView(spectrum), complexView(result.values));
    std::memcpy(samples, result.values, sizeof(float) * static_cast<size_t>(plan->size));
}

}  // namespace

void forwardReal(const RealFFTPlan* plan, const float* samples, float* re, float* im, float reScale, float imScale) {
    const int half = plan->size / 2;
    Scratch z;
    if (planAligned(samples))
        fftwf_execute_dft(plan->forward, complexView(samples), complexView(z.values));
    else
        forwardMisaligned(plan, samples, z.values);
    const float* zv = z.values;
    // Z[0] holds the sums of the even and of the odd samples: DC is their sum, Nyquist their difference.
    re[0] = reScale * (zv[0] + zv[1]);
    im[0] = imScale * (zv[0] - zv[1]);
    const float reHalf = 0.5f * reScale;
    const float imHalf = 0.5f * imScale;
    const float* cosines = plan->cosines;
    const float* sines = plan->sines;
    int k = 1;
    // Four pairs at a time while the four k lie below the four j they pair with.
    const __m128 reHalf4 = _mm_set1_ps(reHalf), imHalf4 = _mm_set1_ps(imHalf);
    for (; 2 * k + 6 < half; k += 4) {
        const int j = half - k;  // the first of j, j - 1, j - 2, j - 3
        const __m128 low = _mm_loadu_ps(zv + 2 * k), high = _mm_loadu_ps(zv + 2 * k + 4);
        const __m128 ar = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 ai = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 below = _mm_loadu_ps(zv + 2 * (j - 3)), above = _mm_loadu_ps(zv + 2 * (j - 1));
        const __m128 br = _mm_shuffle_ps(above, below, _MM_SHUFFLE(0, 2, 0, 2));
        const __m128 bi = _mm_shuffle_ps(above, below, _MM_SHUFFLE(1, 3, 1, 3));
        const __m128 er = _mm_add_ps(ar, br), ei = _mm_sub_ps(ai, bi);
        const __m128 orr = _mm_add_ps(ai, bi), oi = _mm_sub_ps(br, ar);
        const __m128 c = _mm_loadu_ps(cosines + k), sn = _mm_loadu_ps(sines + k);
        const __m128 t = _mm_add_ps(_mm_mul_ps(c, orr), _mm_mul_ps(sn, oi));
        const __m128 u = _mm_sub_ps(_mm_mul_ps(c, oi), _mm_mul_ps(sn, orr));
        _mm_storeu_ps(re + k, _mm_mul_ps(reHalf4, _mm_add_ps(er, t)));
        _mm_storeu_ps(im + k, _mm_mul_ps(imHalf4, _mm_add_ps(ei, u)));
        const __m128 reJ = _mm_mul_ps(reHalf4, _mm_sub_ps(er, t));
        const __m128 imJ = _mm_mul_ps(imHalf4, _mm_sub_ps(u, ei));
        _mm_storeu_ps(re + j - 3, _mm_shuffle_ps(reJ, reJ, _MM_SHUFFLE(0, 1, 2, 3)));
        _mm_storeu_ps(im + j - 3, _mm_shuffle_ps(imJ, imJ, _MM_SHUFFLE(0, 1, 2, 3)));
    }
    for (; k <= half / 2; ++k) {
        const int j = half - k;
        const float ar = zv[2 * k], ai = zv[2 * k + 1];
        const float br = zv[2 * j], bi = zv[2 * j + 1];
        // Twice the transforms of the even (e) and odd (o) samples at bin k.
        const float er = ar + br, ei = ai - bi;
        const float orr = ai + bi, oi = br - ar;
        const float c = cosines[k], sn = sines[k];
        const float t = c * orr + sn * oi;
        const float u = c * oi - sn * orr;
        re[k] = reHalf * (er + t);
        im[k] = imHalf * (ei + u);
        re[j] = reHalf * (er - t);
        im[j] = imHalf * (u - ei);
    }
}

void inverseReal(const RealFFTPlan* plan, const float* re, const float* im, float reScale, float imScale,
                 float* samples) {
    const int half = plan->size / 2;
    Scratch z;
    float* zv = z.values;
    const float dc = reScale * re[0];
    const float nyquist = imScale * im[0];
    zv[0] = dc + nyquist;
    zv[1] = dc - nyquist;
    const float* cosines = plan->cosines;
    const float* sines = plan->sines;
    const __m128 reScale4 = _mm_set1_ps(reScale), imScale4 = _mm_set1_ps(imScale);
    int k = 1;
    for (; 2 * k + 6 < half; k += 4) {
        const int j = half - k;  // the first of j, j - 1, j - 2, j - 3
        const __m128 p = _mm_mul_ps(reScale4, _mm_loadu_ps(re + k));
        const __m128 q = _mm_mul_ps(imScale4, _mm_loadu_ps(im + k));
        const __m128 rDown = _mm_loadu_ps(re + j - 3), tDown = _mm_loadu_ps(im + j - 3);
        const __m128 r = _mm_mul_ps(reScale4, _mm_shuffle_ps(rDown, rDown, _MM_SHUFFLE(0, 1, 2, 3)));
        const __m128 t = _mm_mul_ps(imScale4, _mm_shuffle_ps(tDown, tDown, _MM_SHUFFLE(0, 1, 2, 3)));
        const __m128 c = _mm_loadu_ps(cosines + k), sn = _mm_loadu_ps(sines + k);
        const __m128 sum = _mm_add_ps(q, t), difference = _mm_sub_ps(p, r);
        const __m128 g = _mm_add_ps(_mm_mul_ps(c, sum), _mm_mul_ps(sn, difference));
        const __m128 h = _mm_sub_ps(_mm_mul_ps(c, difference), _mm_mul_ps(sn, sum));
        const __m128 pr = _mm_add_ps(p, r), qt = _mm_sub_ps(q, t);
        const __m128 zkr = _mm_sub_ps(pr, g), zki = _mm_add_ps(qt, h);
        _mm_storeu_ps(zv + 2 * k, _mm_unpacklo_ps(zkr, zki));
        _mm_storeu_ps(zv + 2 * k + 4, _mm_unpackhi_ps(zkr, zki));
        // Z[j - 3..j] in ascending order: lanes 3, 2, 1, 0.
        const __m128 zjr = _mm_add_ps(pr, g), zji = _mm_sub_ps(h, qt);
        const __m128 downR = _mm_shuffle_ps(zjr, zjr, _MM_SHUFFLE(0, 1, 2, 3));
        const __m128 downI = _mm_shuffle_ps(zji, zji, _MM_SHUFFLE(0, 1, 2, 3));
        _mm_storeu_ps(zv + 2 * (j - 3), _mm_unpacklo_ps(downR, downI));
        _mm_storeu_ps(zv + 2 * (j - 1), _mm_unpackhi_ps(downR, downI));
    }
    for (; k <= half / 2; ++k) {
        const int j = half - k;
        const float p = reScale * re[k], q = imScale * im[k];
        const float r = reScale * re[j], t = imScale * im[j];
        const float c = cosines[k], sn = sines[k];
        const float sum = q + t, difference = p - r;
        const float g = c * sum + sn * difference;
        const float h = c * difference - sn * sum;
        const float pr = p + r, qt = q - t;
        zv[2 * k] = pr - g;
        zv[2 * k + 1] = qt + h;
        zv[2 * j] = pr + g;
        zv[2 * j + 1] = h - qt;
    }
    if (planAligned(samples))
        fftwf_execute_dft(plan->inverse, complexView(zv), complexView(samples));
    else
        inverseMisaligned(plan, zv, samples);
}

}  // namespace QV_Accelerate
