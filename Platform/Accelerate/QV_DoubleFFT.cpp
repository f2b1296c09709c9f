// Plans are made on the caller's arrays with FFTW_ESTIMATE, which reads and writes no array element while
// planning, and kept: a later call of the same kind, length, array alignment and placement runs the kept plan on
// its own arrays, which FFTW allows for exactly those (the new-array execute functions). Such a plan is the one the
// planner would make again for that call, so the results are the same as with a fresh plan. The c2r transform
// destroys its input, so it runs on a copy.
#include "Platform/Accelerate/QV_DoubleFFT.h"

#include <fftw3.h>

#include <climits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "Platform/Accelerate/QV_FFTWPlannerLock.h"

namespace QV_Accelerate {

namespace {

// A handful of lengths serve an analysis; a caller with ever new lengths gets plans made and destroyed per call
// once this many are kept, as before there was a cache.
constexpr size_t kMaxKeptPlans = 64;

enum class Kind { forwardReal, backwardReal, backwardComplex };

struct PlanKey {
    Kind kind;
    int length;
    int inputAlignment, outputAlignment;
    bool inPlace;
    bool operator<(const PlanKey& o) const {
        return std::tie(kind, length, inputAlignment, outputAlignment, inPlace) <
               std::tie(o.kind, o.length, o.inputAlignment, o.outputAlignment, o.inPlace);
    }
};

struct KeptPlan {
    fftw_plan plan;
    size_t uses;
};

// Kept plans live as long as the process: they are never destroyed, so a plan handed out is never pulled away from
// a thread running it. The map is only touched under its lock; the planner only under the planner lock.
struct PlanCache {
    std::mutex lock;
    std::map<PlanKey, KeptPlan> plans;
};

PlanCache& planCache() {
    static PlanCache* cache = new PlanCache;
    return *cache;
}

int checkedLength(size_t n) {
    if (n > static_cast<size_t>(INT_MAX)) throw std::length_error("FFT length beyond the library's range");
    return static_cast<int>(n);
}

fftw_complex* asFFTW(std::complex<double>* values) { return reinterpret_cast<fftw_complex*>(values); }

// Runs execute(plan) with the kept plan for key, made by makePlan when there is none yet.
template <typename MakePlan, typename Execute>
void run(const PlanKey& key, MakePlan makePlan, Execute execute) {
    PlanCache& cache = planCache();
    fftw_plan keptPlan = nullptr;
    {
        const std::lock_guard<std::mutex> guard(cache.lock);
        if (auto found = cache.plans.find(key); found != cache.plans.end()) {
            ++found->second.uses;
            keptPlan = found->second.plan;
        }
    }
    if (keptPlan) {
        execute(keptPlan);  // unlocked: a kept plan is never destroyed
        return;
    }
    fftw_plan plan;
    {
        const std::lock_guard<std::mutex> guard(fftwPlannerLock());
        plan = makePlan();
    }
    if (!plan) throw std::runtime_error("FFT plan could not be made");
    fftw_execute(plan);
    bool kept = false;
    {
        const std::lock_guard<std::mutex> guard(cache.lock);
        if (cache.plans.size() < kMaxKeptPlans) kept = cache.plans.emplace(key, KeptPlan{plan, 1}).second;
    }
    if (!kept) {
        const std::lock_guard<std::mutex> guard(fftwPlannerLock());
        fftw_destroy_plan(plan);
    }
}

PlanKey keyOf(Kind kind, int length, void* input, void* output) {
    return {kind, length, fftw_alignment_of(static_cast<double*>(input)),
            fftw_alignment_of(static_cast<double*>(output)), input == output};
}

}  // namespace

void forwardRealDouble(const double* samples, size_t n, std::complex<double>* bins, double scale) {
    if (n == 0) return;
    const int length = checkedLength(n);
    // Out-of-place r2c transforms keep their input, so the caller's samples can be planned on directly.
    double* input = const_cast<double*>(samples);
    run(
        keyOf(Kind::forwardReal, length, input, bins),
        [&] { return fftw_plan_dft_r2c_1d(length, input, asFFTW(bins), FFTW_ESTIMATE); },
        [&](fftw_plan plan) { fftw_execute_dft_r2c(plan, input, asFFTW(bins)); });
    if (scale != 1.0)
        for (size_t k = 0; k <= n / 2; ++k) bins[k] *= scale;
}

void backwardRealDouble(const std::complex<double>* bins, size_t n, double* samples, double scale) {
    if (n == 0) return;
    const int length = checkedLength(n);
    std::vector<std::complex<double>> work(bins, bins + n / 2 + 1);
    work.front().imag(0.0);
    if (n % 2 == 0) work.back().imag(0.0);
    run(
        keyOf(Kind::backwardReal, length, work.data(), samples),
        [&] { return fftw_plan_dft_c2r_1d(length, asFFTW(work.data()), samples, FFTW_ESTIMATE); },
        [&](fftw_plan plan) { fftw_execute_dft_c2r(plan, asFFTW(work.data()), samples); });
    if (scale != 1.0)
        for (size_t j = 0; j < n; ++j) samples[j] *= scale;
}

void backwardComplexDouble(std::complex<double>* values, size_t n, double scale) {
    if (n == 0) return;
    const int length = checkedLength(n);
    run(
        keyOf(Kind::backwardComplex, length, values, values),
        [&] { return fftw_plan_dft_1d(length, asFFTW(values), asFFTW(values), FFTW_BACKWARD, FFTW_ESTIMATE); },
        [&](fftw_plan plan) { fftw_execute_dft(plan, asFFTW(values), asFFTW(values)); });
    if (scale != 1.0)
        for (size_t j = 0; j < n; ++j) values[j] *= scale;
}

std::vector<KeptTransform> keptTransforms() {
    PlanCache& cache = planCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    std::vector<KeptTransform> kept;
    for (const auto& [key, plan] : cache.plans)
        kept.push_back({key.kind == Kind::forwardReal    ? KeptTransform::forwardReal
                        : key.kind == Kind::backwardReal ? KeptTransform::backwardReal
                                                         : KeptTransform::backwardComplex,
                        static_cast<size_t>(key.length), plan.uses});
    return kept;
}

}  // namespace QV_Accelerate
