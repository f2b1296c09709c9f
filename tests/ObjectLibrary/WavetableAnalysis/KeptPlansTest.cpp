// The double-precision transforms keep their plans: a kept plan must give exactly what a plan made afresh for the
// same call gives, also when several threads meet new and kept lengths at once.
#include <gtest/gtest.h>

#include <fftw3.h>

#include <complex>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/Accelerate/QV_DoubleFFT.h"

namespace {

using Complex = std::complex<double>;
using QV_Accelerate::KeptTransform;

// Depends on nothing but n and seed, so the library call and the fresh plan get identical input
// without sharing a buffer.
std::vector<double> signal(size_t n, double seed) {
    std::vector<double> x(n);
    for (size_t j = 0; j < n; ++j) x[j] = std::sin(seed * double(j + 1)) + 0.25 * std::cos(3.0 * seed * double(j));
    return x;
}

// The transform through the library, as raw bytes of its output.
std::vector<double> viaLibrary(KeptTransform::Kind kind, size_t n, double seed) {
    const std::vector<double> x = signal(n, seed);
    if (kind == KeptTransform::forwardReal) {
        // A real signal of n samples has n / 2 + 1 independent bins: 513 for 1024 and 499 for 997.
        // Each bin is two doubles, hence the factor 2 when the output is copied.
        std::vector<Complex> bins(n / 2 + 1);
        QV_Accelerate::forwardRealDouble(x.data(), n, bins.data(), 1.0);
        return {reinterpret_cast<const double*>(bins.data()), reinterpret_cast<const double*>(bins.data()) + 2 * bins.size()};
    }
    if (kind == KeptTransform::backwardReal) {
        std::vector<Complex> bins(n / 2 + 1);
        // Arbitrary bins that also put a nonzero imaginary part into bin 0, and into the middle
        // bin of even lengths. The library gets them as they are.
        for (size_t k = 0; k < bins.size(); ++k) bins[k] = {x[k], x[n - 1 - k]};
        std::vector<double> out(n);
        QV_Accelerate::backwardRealDouble(bins.data(), n, out.data(), 1.0);
        return out;
    }
    std::vector<Complex> values(n);
    for (size_t j = 0; j < n; ++j) values[j] = {x[j], -x[n - 1 - j]};
    // Works in place: the same array is input and output.
    QV_Accelerate::backwardComplexDouble(values.data(), n, 1.0);
    return {reinterpret_cast<const double*>(values.data()), reinterpret_cast<const double*>(values.data()) + 2 * n};
}

// The same transform with a plan made for this call alone.
std::vector<double> viaFreshPlan(KeptTransform::Kind kind, size_t n, double seed) {
    const std::vector<double> x = signal(n, seed);
    const int length = int(n);
    std::vector<double> result;
    if (kind == KeptTransform::forwardReal) {
        std::vector<double> in = x;
        std::vector<Complex> bins(n / 2 + 1);
        // FFTW_ESTIMATE leaves the arrays untouched while planning. With a measuring flag the
        // input would have to be filled after the plan is made.
        fftw_plan plan = fftw_plan_dft_r2c_1d(length, in.data(), reinterpret_cast<fftw_complex*>(bins.data()), FFTW_ESTIMATE);
        fftw_execute(plan);
        fftw_destroy_plan(plan);
        result.assign(reinterpret_cast<const double*>(bins.data()), reinterpret_cast<const double*>(bins.data()) + 2 * bins.size());
    } else if (kind == KeptTransform::backwardReal) {
        std::vector<Complex> bins(n / 2 + 1);
        for (size_t k = 0; k < bins.size(); ++k) bins[k] = {x[k], x[n - 1 - k]};
        // Bin 0 of a real signal has no imaginary part, and neither has the bin at n / 2, which
        // exists only for even n. For 999 the last bin is 499 and stays complex. The library
        // result must match this although its input still had those parts.
        bins.front().imag(0.0);
        if (n % 2 == 0) bins.back().imag(0.0);
        result.resize(n);
        // A complex-to-real transform may overwrite its input, which is harmless here because the
        // bins are local.
        fftw_plan plan = fftw_plan_dft_c2r_1d(length, reinterpret_cast<fftw_complex*>(bins.data()), result.data(), FFTW_ESTIMATE);
        fftw_execute(plan);
        fftw_destroy_plan(plan);
    } else {
        std::vector<Complex> values(n);
        for (size_t j = 0; j < n; ++j) values[j] = {x[j], -x[n - 1 - j]};
        auto* data = reinterpret_cast<fftw_complex*>(values.data());
        // Planned in place like the library call. FFTW may choose another algorithm for separate
        // arrays, and the rounding could then differ in the last bits.
        fftw_plan plan = fftw_plan_dft_1d(length, data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
        fftw_execute(plan);
        fftw_destroy_plan(plan);
        result.assign(reinterpret_cast<const double*>(values.data()), reinterpret_cast<const double*>(values.data()) + 2 * n);
    }
    return result;
}

// Stricter than comparing values: 0.0 and -0.0 count as different, and equal NaN patterns as the
// same. The size test comes first so that memcmp never reads past the shorter vector.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct Case {
    KeptTransform::Kind kind;
    size_t length;
};
// Powers of two, composite, odd and prime lengths of each kind.
const Case kCases[] = {
    {KeptTransform::forwardReal, 1024}, {KeptTransform::forwardReal, 1404}, {KeptTransform::forwardReal, 997},
    {KeptTransform::backwardReal, 2048}, {KeptTransform::backwardReal, 1402}, {KeptTransform::backwardReal, 999},
    {KeptTransform::backwardComplex, 512}, {KeptTransform::backwardComplex, 1323}, {KeptTransform::backwardComplex, 1031},
};

// Sums over all entries that match, so it holds even if a kind and length is kept more than once.
// A length not yet kept gives 0.
size_t usesOf(const Case& c) {
    size_t uses = 0;
    for (const KeptTransform& kept : QV_Accelerate::keptTransforms())
        if (kept.kind == c.kind && kept.length == c.length) uses += kept.uses;
    return uses;
}

TEST(KeptPlans, GiveExactlyWhatAFreshPlanGives) {
    for (const Case& c : kCases) {
        // Compared as a difference, since the kept transforms outlive a single test and may
        // already have been used.
        const size_t usesBefore = usesOf(c);
        for (int call = 0; call < 3; ++call) {
            const double seed = 0.37 + 0.11 * call;
            EXPECT_TRUE(sameBits(viaFreshPlan(c.kind, c.length, seed), viaLibrary(c.kind, c.length, seed)))
                << "kind " << c.kind << ", length " << c.length << ", call " << call;
        }
        // The call that first meets a length counts as a use as well, so three calls add exactly
        // three.
        EXPECT_EQ(usesBefore + 3, usesOf(c)) << "every call ran a kept plan: kind " << c.kind << ", length " << c.length;
    }
}

TEST(KeptPlans, ThreadsShareThemSafely) {
    // Every thread runs every case, new lengths and kept ones interleaved; each result must equal the one made
    // on this thread alone.
    std::vector<std::vector<double>> expected;
    // Adding 7 gives lengths that the test above has not kept for the same kind. The fresh plans
    // are made before any thread starts, because FFTW's planner may not run in several threads at
    // once; only executing a plan may.
    for (const Case& c : kCases) expected.push_back(viaFreshPlan(c.kind, c.length + 7, 0.5));
    // One counter per thread, so the threads never write to the same element and need no lock.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (size_t k = 0; k < std::size(kCases); ++k) {
                    // Each thread starts at a different case and wraps around the table: thread 3
                    // begins at case 3 and ends at case 2. In the first round the threads thus
                    // meet different new lengths, and in later rounds kept ones.
                    const size_t at = (k + size_t(t)) % std::size(kCases);
                    if (!sameBits(expected[at], viaLibrary(kCases[at].kind, kCases[at].length + 7, 0.5))) ++mismatches[size_t(t)];
                }
        });
    }
    // The counters may be read only after the joins, which also keep the captured locals alive
    // long enough.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(0, mismatches[size_t(t)]) << "thread " << t;
}

}  // namespace
