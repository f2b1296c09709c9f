/*
 * Pins down the real FFT's spectrum layout, scaling, size limits, alignment checks and shared
 * plans. For N samples the spectrum has N slots: real parts in the first half and imaginary parts
 * in the second, with the Nyquist term in slot N/2, where bin zero's imaginary part would be.
 * Known signals check single slots, a direct DFT checks whole spectra, and round trips check the
 * inverse. The alignment tests depend on a process-wide strict flag, which is expected to be on
 * when a test begins and must be on again when it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Platform/Accelerate/QV_RealFFT.h"
#include "VoxarumFrame/DSP/QV_AlignmentCheck.h"
#include "VoxarumFrame/DSP/QV_FFT.h"
#include "VoxarumFrame/DSP/QV_math.h"
#include "tests/VoxarumFrame/DSP/AlignedFloats.h"
#include "support/LogCapture.h"

namespace FFTTests {

namespace {

constexpr double kPi = 3.141592653589793;

// With a whole bin number the tone completes whole periods within the block, so its energy falls
// into one bin instead of leaking into its neighbours.
std::vector<float> tone(int size, int bin, double amplitude, double phase) {
    std::vector<float> x(size);
    for (int t = 0; t < size; ++t) x[t] = static_cast<float>(amplitude * std::sin(2 * kPi * bin * t / size + phase));
    return x;
}

class FFTTest : public ::testing::Test {
protected:
    // Copies the samples to aligned storage first, since a plain vector's address need not meet
    // the 16 bytes that strict mode asserts.
    std::vector<float> forward(int log2Size, const std::vector<float>& samples) {
        const int size = 1 << log2Size;
        AlignedFloats in(size), out(size);
        std::copy(samples.begin(), samples.end(), in.data());
        fft.FFT(log2Size, in.data(), out.data());
        return std::vector<float>(out.data(), out.data() + size);
    }
    QV_FFT fft;
};

// The sum 1024 * 0.75 scaled by 2/1024 gives 1.5. The DC term gets the same factor 2/N as the
// other bins, hence twice the mean.
TEST_F(FFTTest, ConstantInputGivesTwiceItsValueInTheDcSlotOnly) {
    const auto spectrum = forward(10, std::vector<float>(1024, 0.75f));
    EXPECT_NEAR(spectrum[0], 1.5f, 1e-6);
    for (int i = 1; i < 1024; ++i) ASSERT_NEAR(spectrum[i], 0.0f, 1e-6) << "slot " << i;
}

// a*sin(wt + phi) splits into a*sin(phi)*cos(wt) + a*cos(phi)*sin(wt), and the layout stores these
// two factors in slots m and N/2 + m. For size 256, bin 7, amplitude 0.5 and phase 0.7, slot 7
// reads about 0.322 and slot 128 + 7 = 135 about 0.382.
TEST_F(FFTTest, SineOfPhasePhiReadsAmplitudeTimesSinAndCosOfPhi) {
    struct Case {
        int log2Size, bin;
        double amplitude, phase;
    };
    for (const Case c : {Case{10, 5, 1.0, 0.0}, Case{8, 7, 0.5, 0.7}, Case{12, 100, 2.0, -2.5}, Case{3, 1, 1.0, 1.0}}) {
        const int size = 1 << c.log2Size, n = size / 2;
        const auto spectrum = forward(c.log2Size, tone(size, c.bin, c.amplitude, c.phase));
        EXPECT_NEAR(spectrum[c.bin], c.amplitude * std::sin(c.phase), 2e-5) << "size " << size;
        EXPECT_NEAR(spectrum[n + c.bin], c.amplitude * std::cos(c.phase), 2e-5) << "size " << size;
        // Starts at 1 because slots 0 and n hold the DC and Nyquist terms, not a pair belonging to
        // one bin.
        for (int m = 1; m < n; ++m) {
            if (m == c.bin) continue;
            ASSERT_NEAR(spectrum[m], 0.0f, 2e-5) << "size " << size << " bin " << m;
            ASSERT_NEAR(spectrum[n + m], 0.0f, 2e-5) << "size " << size << " bin " << m;
        }
    }
}

// The alternating signal sums to 64 at the Nyquist frequency; scaled by -2/64 like an imaginary
// part, it lands in slot 32 as -2.
TEST_F(FFTTest, NyquistTermSitsInTheImaginarySlotOfBinZeroWithSignReversed) {
    std::vector<float> alternating(64);
    for (int t = 0; t < 64; ++t) alternating[t] = (t % 2) ? -1.0f : 1.0f;
    const auto spectrum = forward(6, alternating);
    EXPECT_NEAR(spectrum[32], -2.0f, 1e-6);
    EXPECT_NEAR(spectrum[0], 0.0f, 1e-6);
}

// The phase read back is the one given to the sine, so a cosine reads pi/2. Bin 6 is checked for
// magnitude alone, as the phase of a nearly zero bin is just rounding noise.
TEST_F(FFTTest, UnitSineAtBinFiveHasMagnitudeOneAndPhaseZeroCosinePhaseHalfPi) {
    for (const double phase : {0.0, kPi / 2}) {
        auto spectrum = forward(10, tone(1024, 5, 1.0, phase));
        std::vector<float> magnitudes(512), phases(512);
        QV_math::magnitudesAndPhases(magnitudes.data(), phases.data(), spectrum.data(), 1024);
        EXPECT_NEAR(magnitudes[5], 1.0f, 1e-5);
        EXPECT_NEAR(phases[5], phase, 1e-5);
        EXPECT_NEAR(magnitudes[6], 0.0f, 1e-5);
    }
}

TEST_F(FFTTest, InverseReproducesTheInputForEverySize) {
    // A fixed seed gives the same samples on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int log2Size = 3; log2Size <= 14; ++log2Size) {
        const int size = 1 << log2Size;
        AlignedFloats in(size), spectrum(size), back(size);
        for (int i = 0; i < size; ++i) in.data()[i] = value(random);
        fft.FFT(log2Size, in.data(), spectrum.data());
        fft.inverseFFT(log2Size, spectrum.data(), back.data());
        double error = 0, energy = 0;
        for (int i = 0; i < size; ++i) {
            error += std::pow(back.data()[i] - in.data()[i], 2);
            energy += std::pow(in.data()[i], 2);
        }
        EXPECT_LE(std::sqrt(error / energy), 1e-5) << "log2 size " << log2Size;

        // In place as well.
        fft.inverseFFT(log2Size, spectrum.data(), spectrum.data());
        // The in-place run has to come last for each size, since it overwrites the spectrum that
        // the separate-buffer run reads.
        for (int i = 0; i < size; ++i) ASSERT_FLOAT_EQ(spectrum.data()[i], back.data()[i]);
    }
}

// Both directions against a direct DFT in double precision, on random data for every size up to 2^11 (the
// half-size pass meets its four-wide steps, the middle bin and the ends there); errors are relative to the
// spectrum's or the signal's RMS.
TEST_F(FFTTest, TransformsMatchADirectDftOnRandomData) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int log2Size = 3; log2Size <= 11; ++log2Size) {
        const int size = 1 << log2Size, n = size / 2;
        AlignedFloats in(size), spectrum(size), back(size);
        for (int i = 0; i < size; ++i) in[i] = value(random);
        // The stored layout: real parts scaled by 2/N, imaginary parts by -2/N, Nyquist (as an imaginary part) in
        // slot n.
        std::vector<double> expected(size);
        // The loop runs over n + 1 bins that share 2n slots: bins 0 and n of a real signal have no
        // imaginary part, which frees the slot where the Nyquist term is kept.
        for (int m = 0; m <= n; ++m) {
            double re = 0, im = 0;
            for (int t = 0; t < size; ++t) {
                const double angle = -2 * kPi * double(m) * t / size;
                re += in[t] * std::cos(angle);
                im += in[t] * std::sin(angle);
            }
            if (m == 0) expected[0] = re * 2 / size;
            else if (m == n) expected[n] = -re * 2 / size;
            else expected[m] = re * 2 / size, expected[n + m] = -im * 2 / size;
        }
        fft.FFT(log2Size, in.data(), spectrum.data());
        double error = 0, energy = 0;
        for (int i = 0; i < size; ++i) {
            error += std::pow(spectrum[i] - expected[i], 2);
            energy += std::pow(expected[i], 2);
        }
        EXPECT_LE(std::sqrt(error / energy), 2e-6) << "forward, log2 size " << log2Size;

        // The inverse of the exact spectrum.
        for (int i = 0; i < size; ++i) spectrum[i] = float(expected[i]);
        // Feeding it the directly computed spectrum, not the forward result, keeps an error made
        // alike in both directions from cancelling out.
        fft.inverseFFT(log2Size, spectrum.data(), back.data());
        error = energy = 0;
        for (int i = 0; i < size; ++i) {
            error += std::pow(back[i] - in[i], 2);
            energy += std::pow(in[i], 2);
        }
        EXPECT_LE(std::sqrt(error / energy), 2e-6) << "inverse, log2 size " << log2Size;
    }
}

// Supported sizes run from 2^3 to 2^14, so 2 and 15 test the values just outside. The output is
// compared with its slack included, so a stray write next to the block shows too.
TEST_F(FFTTest, UnsupportedSizesLeaveTheOutputUntouched) {
    for (const int log2Size : {-1, 0, 1, 2, 15, 31}) {
        AlignedFloats in(1 << 15, 0.5f), out(1 << 15, 1234.5f);
        const std::vector<float> before(out.storage());
        fft.FFT(log2Size, in.data(), out.data());
        EXPECT_EQ(0, std::memcmp(before.data(), out.storage().data(), before.size() * sizeof(float)))
            << "forward, log2 size " << log2Size;
        fft.inverseFFT(log2Size, in.data(), out.data());
        EXPECT_EQ(0, std::memcmp(before.data(), out.storage().data(), before.size() * sizeof(float)))
            << "inverse, log2 size " << log2Size;
    }
}

TEST_F(FFTTest, MisalignedInputFailsItsAssertionInStrictMode) {
    ASSERT_TRUE(QV_AlignmentCheck::isStrict());
    // One element more than the transform reads, because the input starts one float, 4 bytes, past
    // an aligned address.
    AlignedFloats in(1025, 1.0f), out(1024, 9.0f);
    const std::string line =
        "Assert failed at VoxarumFrame/QV_FFT_Veclib line 34: \"QV_AudioMan::FFT(): inSample must be sse aligned!\"";
    LogCapture log;
    // The assertion logs its line and then throws it as a const char*, so the handler must catch
    // that type.
    try {
        fft.FFT(10, in.data() + 1, out.data());
        FAIL() << "no assertion";
    } catch (const char* message) {
        EXPECT_EQ(line, message);
    }
    EXPECT_TRUE(log.contains(line));
    // The output still holds its fill value: the check comes before the transform writes.
    EXPECT_EQ(9.0f, out.data()[0]);
}

// With strict mode off, two misaligned calls must both produce correct results yet leave a single
// line in the log.
TEST_F(FFTTest, MisalignedInputIsTransformedAndReportedOnceInReleaseMode) {
    QV_AlignmentCheck::setStrict(false);
    AlignedFloats in(1025), out(1024);
    const auto samples = tone(1024, 3, 1.0, 0.25);
    std::copy(samples.begin(), samples.end(), in.data() + 1);
    LogCapture log;
    fft.FFT(10, in.data() + 1, out.data());
    fft.FFT(10, in.data() + 1, out.data());
    // Turned back on before the first check that can end the test early; otherwise a failure would
    // leave later tests running in release mode.
    QV_AlignmentCheck::setStrict(true);

    const auto expected = forward(10, samples);
    for (int i = 0; i < 1024; ++i) ASSERT_FLOAT_EQ(expected[i], out.data()[i]);
    const auto first = log.text().find("inSample must be sse aligned!");
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, log.text().find("inSample must be sse aligned!", first + 1));
}

// Plans are shared by counting their users: two requests for size 2^10 return one pointer, and
// releasing it once must leave it usable for the other holder. A size above the maximum gives
// null, which takes no user's place and needs no release.
TEST_F(FFTTest, EachSizeHasOnePlanForTheProcessKeptFromItsFirstUserToItsLast) {
    using namespace QV_Accelerate;
    const RealFFTPlan* first = acquireSharedRealFFTPlan(10);
    const RealFFTPlan* second = acquireSharedRealFFTPlan(10);
    const RealFFTPlan* other = acquireSharedRealFFTPlan(11);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_NE(other, first);
    EXPECT_EQ(acquireSharedRealFFTPlan(kMaxLog2Size + 1), nullptr);
    releaseSharedRealFFTPlan(other);
    releaseSharedRealFFTPlan(first);
    // The remaining user's plan still transforms as a plan of its own does.
    RealFFTPlan* own = createRealFFTPlan(10);
    alignas(16) float samples[1 << 10];
    for (int i = 0; i < (1 << 10); ++i) samples[i] = std::sin(0.37f * float(i)) + 0.25f;
    float re[1 << 9], im[1 << 9], ownRe[1 << 9], ownIm[1 << 9];
    forwardReal(second, samples, re, im, 1.0f, 1.0f);
    forwardReal(own, samples, ownRe, ownIm, 1.0f, 1.0f);
    // Compared bit for bit: a shared plan and a private one of the same size must run the same
    // arithmetic.
    EXPECT_EQ(std::memcmp(re, ownRe, sizeof re), 0);
    EXPECT_EQ(std::memcmp(im, ownIm, sizeof im), 0);
    destroyRealFFTPlan(own);
    releaseSharedRealFFTPlan(second);
}

// Each block holds 2048 floats, 8192 bytes, and the third pointer is not a block of its own but
// the middle of the second, 1024 floats in.
TEST_F(FFTTest, WorkBuffersAreTwoAlignedBlocksOf8192Bytes) {
    float *buffer1, *buffer2, *buffer2Half;
    fft.getBuffers(&buffer1, &buffer2, &buffer2Half);
    ASSERT_NE(nullptr, buffer1);
    ASSERT_NE(nullptr, buffer2);
    EXPECT_EQ(buffer2 + 1024, buffer2Half);
    EXPECT_TRUE(QV_AlignmentCheck::isAligned16(buffer1));
    EXPECT_TRUE(QV_AlignmentCheck::isAligned16(buffer2));
    // Both are writable end to end (the sanitizer catches an overrun).
    std::fill(buffer1, buffer1 + 2048, 1.0f);
    std::fill(buffer2, buffer2 + 2048, 1.0f);
    // One block must end before the other starts, whichever comes first in memory, so that writing
    // one cannot change the other.
    EXPECT_TRUE(buffer1 + 2048 <= buffer2 || buffer2 + 2048 <= buffer1);
}

}  // namespace

}  // namespace FFTTests
