/*
 * Runs forward and inverse transforms on four threads at once, each with its own QV_FFT and
 * buffers, and requires every round trip to give back its sine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "tests/VoxarumFrame/DSP/AlignedFloats.h"
#include "VoxarumFrame/DSP/QV_FFT.h"

namespace {

TEST(FFTConcurrency, InstancesTransformOnSeveralThreadsAtOnce) {
    // Plans are made on the threads too: the planner lock must keep that safe.
    std::vector<std::thread> threads;
    // Starting at 1.0, far over the limit, an entry fails unless its thread stores a result; each
    // thread writes its own element, so no lock is needed.
    std::vector<double> errors(4, 1.0);
    for (int k = 0; k < 4; ++k) {
        // k is captured by value because the loop changes it while threads run.
        threads.emplace_back([k, &errors] {
            QV_FFT fft;
            AlignedFloats in(2048), spectrum(2048), back(2048);
            std::vector<float> samples(2048);
            for (int t = 0; t < 2048; ++t) samples[t] = std::sin(0.01f * (k + 1) * t);
            std::copy(samples.begin(), samples.end(), in.data());
            double worst = 0;
            for (int round = 0; round < 50; ++round) {
                fft.FFT(11, in.data(), spectrum.data());
                fft.inverseFFT(11, spectrum.data(), back.data());
                for (int i = 0; i < 2048; ++i) worst = std::max(worst, double(std::fabs(back.data()[i] - samples[i])));
            }
            errors[k] = worst;
        });
    }
    for (auto& thread : threads) thread.join();
    for (const double error : errors) EXPECT_LT(error, 1e-5);
}

}  // namespace
