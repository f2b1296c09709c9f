// The whole product with its default patch: pitch, level, the demo's peak, steady rendering and voice stealing.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "PhraseRender.h"
#include "tests/Projects/Talvin3/Product/ProductTestSupport.h"
#include "VoxarumFrame/DSP/QV_FFT.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "support/HeapCounter.h"

namespace {

constexpr int kLog2Size = 14;
constexpr int kSize = 1 << kLog2Size;

// Frequency of the strongest partial of 2^14 samples, Hann-windowed, refined between bins by a parabola
// through the log magnitudes.
double strongestPartial(const float* samples, double sampleRate) {
    alignas(16) static float windowed[kSize];
    static float spectrum[kSize];
    for (int i = 0; i < kSize; ++i) windowed[i] = samples[i] * float(0.5 - 0.5 * std::cos(2.0 * M_PI * i / kSize));
    QV_FFT fft;
    fft.FFT(kLog2Size, windowed, spectrum);
    const int half = kSize / 2;
    auto magnitude = [&](int bin) { return std::hypot(double(spectrum[bin]), double(spectrum[half + bin])); };
    int best = 1;
    for (int bin = 2; bin < half - 1; ++bin)
        if (magnitude(bin) > magnitude(best)) best = bin;
    const double a = std::log(magnitude(best - 1) + 1e-30), b = std::log(magnitude(best) + 1e-30),
                 c = std::log(magnitude(best + 1) + 1e-30);
    const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
    return (best + shift) * sampleRate / kSize;
}

using ProductSound = ProductFixture;

// What `make demo` writes must survive any player and a conversion to 16 or 24 bits.
TEST_F(ProductSound, DemoPhrasePeaksBelowMinusOneDbfs) {
    LogCapture log;
    host->loadDefaultPatch();
    const StereoTake take = renderPhrase(*host, demoPhrase(), kPhraseSeconds);
    float peak = 0.0f;
    for (const std::vector<float>* channel : {&take.left, &take.right})
        for (float sample : *channel) peak = std::max(peak, std::fabs(sample));
    EXPECT_LT(peak, std::pow(10.0f, -1.0f / 20.0f));
    EXPECT_GT(peak, std::pow(10.0f, -14.0f / 20.0f)) << "the demo has become much quieter";
}

TEST_F(ProductSound, NoteA4SoundsAt440HzFiniteAndAudible) {
    LogCapture log;
    host->loadDefaultPatch();
    host->noteOn(69, 100);
    render(int32_t(1.0 * kRate / kBlock));

    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float s) { return std::isfinite(s); }));
    EXPECT_TRUE(std::all_of(right.begin(), right.end(), [](float s) { return std::isfinite(s); }));
    const float peak =
        std::max(*std::max_element(left.begin(), left.end()), -*std::min_element(left.begin(), left.end()));
    ASSERT_GT(peak, 1e-3f) << "the default patch is silent";
    EXPECT_LT(peak, 4.0f);

    const size_t settled = size_t(0.25 * kRate);
    ASSERT_GE(left.size(), settled + kSize);
    EXPECT_NEAR(strongestPartial(left.data() + settled, kRate), 440.0, 4.4);
}

TEST_F(ProductSound, SteadyRenderingAllocatesNothing) {
    LogCapture log;
    host->loadDefaultPatch();
    for (int32_t key : {48, 55, 64, 69}) host->noteOn(key, 100);
    // Let every first-use path run before counting.
    render(64);
    float l[kBlock], r[kBlock];
    const long before = gHeapAllocations.load();
    for (int b = 0; b < 200; ++b) host->render(l, r);
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
}

// Host blocks from 16 to 256 samples with both effect slots in use (the filter's table kept between updates, sync
// after it) and notes starting and ending while the heap is watched.
TEST_F(ProductSound, RenderingAllocatesNothingAtAnyBlockSize) {
    LogCapture log;
    for (int32_t block : {16, 32, 64, 256}) {
        OfflineHost host(kRate, block);
        host.loadDefaultPatch();
        const std::pair<const char*, const char*> settings[] = {{"OSC1", "Voices"}, {"Osc1FX1", "FX"},
                                                                 {"Osc1FX1", "Value"}, {"Osc1FX2", "FX"},
                                                                 {"Osc1FX2", "Value"}};
        const float values[] = {4.0f, 1.0f, 50.0f, 7.0f, 30.0f};
        for (size_t i = 0; i < std::size(values); ++i) {
            QV_ParameterInfo* parameter = host.engine().findParameter(settings[i].first, settings[i].second);
            ASSERT_NE(parameter, nullptr) << settings[i].first << ":" << settings[i].second;
            host.engine().setParameterValue(parameter->ParamID, false, values[i]);
        }
        std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
        host.noteOn(48, 100);
        // Let every first-use path run before counting.
        for (int b = 0; b < 16384 / block; ++b) host.render(l.data(), r.data());
        const long before = gHeapAllocations.load();
        for (int b = 0; b < 16384 / block; ++b) {
            if (b == 10) host.noteOn(55, 100);
            if (b == 100) host.noteOff(48);
            host.render(l.data(), r.data());
        }
        EXPECT_EQ(gHeapAllocations.load() - before, 0) << block;
    }
}

// With the default patch's eight voices in use, a ninth note fast-releases the playing voice whose key lies
// nearest to the new one; the others keep their gates. Key 69 is in the chord on purpose: the free voices
// were built remembering it, and that must not make the playing 69 look doubled.
TEST_F(ProductSound, NinthNoteStealsTheNearestKey) {
    LogCapture log;
    host->loadDefaultPatch();
    const int32_t held[] = {60, 62, 64, 65, 67, 69, 71, 76};
    for (int32_t key : held) {
        host->noteOn(key, 100);
        render(2);
    }
    QV_VoiceCircuit* circuit = host->engine().getVoiceCircuit();
    ASSERT_NE(circuit, nullptr);
    auto gatedKeys = [&] {
        std::multiset<int32_t> keys;
        for (int32_t v = 0; v < Pindra3_AudioMan::kVoices; ++v) {
            int32_t channel = 0, key = 0, gate = 0;
            if (circuit->getVoiceInfo(v, &channel, &key, &gate) && gate) keys.insert(key);
        }
        return keys;
    };
    ASSERT_EQ(gatedKeys(), std::multiset<int32_t>(std::begin(held), std::end(held)));

    host->noteOn(74, 100);
    render(2);
    EXPECT_EQ(gatedKeys(), (std::multiset<int32_t>{60, 62, 64, 65, 67, 69, 71, 74}));
}

}  // namespace
