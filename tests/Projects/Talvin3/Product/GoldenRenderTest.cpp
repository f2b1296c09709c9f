// Golden renders of the whole product. A short phrase plays through the default patch and through variants that
// each switch on one feature; every render is reduced to its loudness curve (RMS per 20 ms and channel) and the
// strongest partials of two fixed windows, and compared with the reduction stored in golden/<variant>.txt.
// The tolerances sit between what must pass and what must fail: a difference signal at -90 dBFS (a change of
// arithmetic order) stays inside them; a level change of 0.5 dB, a shift of 5 ms or a missing tail does not.
// Beside the stored reduction every render must be finite, free of DC, silent once its tails have had their set
// time, and stereo exactly where the variant has width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "PhraseRender.h"
#include "tests/Projects/Talvin3/Product/GoldenFiles.h"
#include "Projects/Talvin3/Modulation/ModNoise.h"
#include "Projects/Talvin3/Product/Pindra3_DefaultPatch.h"
#include "tests/Projects/Talvin3/Product/ProductTestSupport.h"
#include "VoxarumFrame/DSP/QV_FFT.h"
#include "VoxarumFrame/DSP/QV_FastRandom.h"
#include "VoxarumFrame/Voices/QV_VoiceRandom.h"

namespace {

// A chord, a melody note that enters while it holds, and both released early enough for the tails to die away.
const std::vector<PhraseEvent> kPhrase = {
    {0.00, 48, 100}, {0.00, 55, 100}, {0.45, 76, 100}, {0.95, 76, 0}, {1.00, 48, 0}, {1.00, 55, 0},
};
constexpr double kRenderRate = 48000.0;
constexpr int32_t kRenderBlock = 256;
constexpr double kSeconds = 3.0;
constexpr double kReleased = 1.0;

constexpr double kWindowSeconds = 0.02;
// The chord alone, then chord and melody together; 2^14 samples each.
constexpr double kPartialWindows[2] = {0.05, 0.50};
constexpr int kPartialLog2 = 14;
constexpr int kPartialSize = 1 << kPartialLog2;
constexpr size_t kPartialsKept = 8;

// Two levels agree within 0.2 dB of the louder one plus -80 dBFS: a 0.5 dB change fails wherever the signal
// stands above about -50 dBFS, while a -90 dBFS difference (3.2e-5) can never reach the absolute part.
constexpr double kRelativeTolerance = 0.0233;
constexpr double kAbsoluteTolerance = 1e-4;
// Partials are matched by frequency: a quarter of an analysis bin, or 0.2 % for high partials.
constexpr double kFrequencyTolerance = 0.73;
constexpr double kRelativeFrequencyTolerance = 0.002;
// Quieter than the loudest window by 60 dB counts as silence.
constexpr double kSilence = 1e-3;
// Side (L - R) against mid (L + R) over the whole render: width below -40 dB is none, above -26 dB is real.
constexpr double kNoWidth = 0.01;
constexpr double kSomeWidth = 0.05;
constexpr double kMaxDC = 1e-3;

// One value line of the default patch's text, in the patch's own words.
struct RenderSetting {
    const char* module;
    const char* name;
    const char* value;
};

struct RenderVariant {
    const char* name;
    std::vector<RenderSetting> settings;
    bool stereo;
    // Seconds from the start after which every window is silent: the release plus the set decay of the tails.
    double silentFrom;
};

void PrintTo(const RenderVariant& variant, std::ostream* out) { *out << variant.name; }

// The envelope's release of 20 fades a note out within 0.15 s.
constexpr double kFaded = kReleased + 0.15;

// Patch source numbers ("#ms=" lines of the default patch): 15 "LFO 1", 17 "MSEG 1".
const RenderVariant kRenderVariants[] = {
    {"default", {}, false, kFaded},
    // Slot 1 low-passes the spectrum above the third harmonic; slot 2 folds each cycle over on itself.
    {"fx-slot1-filter", {{"Osc1FX1", "FX", "1"}, {"Osc1FX1", "Value", "20.00"}}, false, kFaded},
    {"fx-slot2-wrap", {{"Osc1FX2", "FX", "13"}, {"Osc1FX2", "Value", "50.00"}}, false, kFaded},
    {"unison", {{"OSC1", "Voices", "4"}, {"OSC1", "Detune", "20.00"}, {"OSC1", "Width", "100.00"}}, true, kFaded},
    // The sine bank with its partials stretched away from the harmonics, which only the additive engine does.
    {"additive", {{"OSC1", "Render", "1"}, {"OSC1", "SpecDis", "30.00"}}, false, kFaded},
    // Ping-pong echoes of 1/16 and 1/16D at 120 bpm, each hop at 0.4 of the level before: 60 dB after 7.5 hops
    // of at most 0.1875 s.
    {"delay",
     {{"main", "#Delay", "1"},
      {"Delay", "LDelay", "3"},
      {"Delay", "RDelay", "4"},
      {"Delay", "Mix", "50.00"},
      {"Delay", "FeedBck", "40.00"}},
     true,
     kFaded + 1.41},
    // Decay 50 halves the tank twice per pass; at size 50 a pass is below 0.25 s: 60 dB in five passes.
    {"reverb",
     {{"main", "#Reverb", "1"}, {"Reverb", "Size", "50.00"}, {"Reverb", "Mix", "50.00"}},
     true,
     kFaded + 1.25},
    // Vibrato through the first matrix: LFO 1 on the oscillator's pitch, about a semitone either way.
    {"lfo-pitch", {{"MM1", "Source", "15"}, {"MM1", "Dest1", "OSC1:Pitch"}, {"MM1", "Depth1", "2.00"}}, false, kFaded},
    // LFO 1 through the first matrix on slot 1's value: the low pass opens and closes.
    {"lfo-fx-value",
     {{"Osc1FX1", "FX", "1"},
      {"Osc1FX1", "Value", "20.00"},
      {"MM1", "Source", "15"},
      {"MM1", "Dest1", "Osc1FX1:Value"},
      {"MM1", "Depth1", "60.00"}},
     false,
     kFaded},
    // The multi-segment envelope on the oscillator's level through its own selector.
    {"mseg-level", {{"OSC1", "VolSrc", "17"}, {"OSC1", "VolDpt", "-60.00"}}, false, kFaded},
};

// The default patch with the variant's lines replaced; a line the patch does not have is a failure.
std::string variantPatch(const RenderVariant& variant) {
    std::string text(Pindra3_DefaultPatch::text(), size_t(Pindra3_DefaultPatch::length()));
    for (const RenderSetting& setting : variant.settings) {
        const size_t section = text.find(std::string("#cm=") + setting.module + "\n");
        const size_t line =
            section == std::string::npos ? section : text.find(std::string("\n") + setting.name + "=", section);
        const size_t nextSection = text.find("\n#cm=", section + 1);
        if (line == std::string::npos || line > nextSection) {
            ADD_FAILURE() << setting.module << ":" << setting.name << " is not in the default patch";
            continue;
        }
        const size_t valueAt = line + 2 + std::strlen(setting.name);
        text.replace(valueAt, text.find('\n', valueAt) - valueAt, setting.value);
    }
    return text;
}

struct Partial {
    double hertz, level;
};

// What is compared: RMS per window and channel, and the spectral peaks of the two windows (all of them when
// measured, the strongest when stored).
struct Reduction {
    std::vector<double> left, right;
    std::vector<Partial> partials[2];
};

std::vector<double> windowRms(const std::vector<float>& channel, size_t window) {
    std::vector<double> rms;
    for (size_t at = 0; at + window <= channel.size(); at += window) {
        double sum = 0.0;
        for (size_t i = at; i < at + window; ++i) sum += double(channel[i]) * channel[i];
        rms.push_back(std::sqrt(sum / double(window)));
    }
    return rms;
}

// Every local maximum of the Hann-windowed spectrum of the mid signal from `start`, refined between bins by a
// parabola through the log magnitudes; levels read as sine amplitudes.
std::vector<Partial> spectralPeaks(const StereoTake& take, size_t start, double rate) {
    alignas(16) static float windowed[kPartialSize];
    static float spectrum[kPartialSize];
    for (int i = 0; i < kPartialSize; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / kPartialSize);
        windowed[i] = float(0.5 * (take.left[start + size_t(i)] + take.right[start + size_t(i)]) * hann);
    }
    QV_FFT fft;
    fft.FFT(kPartialLog2, windowed, spectrum);
    const int half = kPartialSize / 2;
    // The transform reads a sine's amplitude; the window's mean gain of one half is taken back.
    auto logMagnitude = [&](int bin) {
        return std::log(2.0 * std::hypot(double(spectrum[bin]), double(spectrum[half + bin])) + 1e-30);
    };
    std::vector<Partial> peaks;
    for (int bin = 2; bin < half - 1; ++bin) {
        const double a = logMagnitude(bin - 1), b = logMagnitude(bin), c = logMagnitude(bin + 1);
        if (!(b > a && b >= c)) continue;
        const double curve = a - 2.0 * b + c;
        const double shift = curve < 0.0 ? 0.5 * (a - c) / curve : 0.0;
        peaks.push_back({(bin + shift) * rate / kPartialSize, std::exp(b - 0.25 * (a - c) * shift)});
    }
    return peaks;
}

Reduction reduce(const StereoTake& take, double rate) {
    Reduction r;
    const size_t window = size_t(std::lround(kWindowSeconds * rate));
    r.left = windowRms(take.left, window);
    r.right = windowRms(take.right, window);
    for (int w = 0; w < 2; ++w) {
        r.partials[w] = spectralPeaks(take, size_t(std::lround(kPartialWindows[w] * rate)), rate);
        std::sort(r.partials[w].begin(), r.partials[w].end(),
                  [](const Partial& a, const Partial& b) { return a.level > b.level; });
    }
    return r;
}

double toDb(double level) { return level > 1e-7 ? 20.0 * std::log10(level) : -140.0; }
double fromDb(double db) { return db <= -140.0 ? 0.0 : std::pow(10.0, db / 20.0); }

std::string golden(const char* name, const Reduction& r) {
    std::string text = std::string("# golden render \"") + name +
                       "\": rms <start s> <left dBFS> <right dBFS> per 20 ms; partial <window start s> <Hz> "
                       "<dBFS> for the strongest partials of the mid signal\n";
    char line[96];
    for (size_t i = 0; i < r.left.size(); ++i) {
        std::snprintf(line, sizeof line, "rms %.2f %.2f %.2f\n", double(i) * kWindowSeconds, toDb(r.left[i]),
                      toDb(r.right[i]));
        text += line;
    }
    for (int w = 0; w < 2; ++w)
        for (size_t k = 0; k < r.partials[w].size() && k < kPartialsKept; ++k) {
            const Partial& p = r.partials[w][k];
            if (p.level <= kAbsoluteTolerance) break;
            std::snprintf(line, sizeof line, "partial %.2f %.3f %.2f\n", kPartialWindows[w], p.hertz, toDb(p.level));
            text += line;
        }
    return text;
}

Reduction parse(const std::string& text) {
    Reduction r;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind;
        double at = 0, a = 0, b = 0;
        fields >> kind >> at >> a >> b;
        if (!fields) continue;
        if (kind == "rms") {
            r.left.push_back(fromDb(a));
            r.right.push_back(fromDb(b));
        } else if (kind == "partial") {
            r.partials[at < kPartialWindows[1] ? 0 : 1].push_back({a, fromDb(b)});
        }
    }
    return r;
}

bool levelsAgree(double a, double b) {
    return std::fabs(a - b) <= kRelativeTolerance * std::max(a, b) + kAbsoluteTolerance;
}

// Where the measured reduction leaves the stored one, one text per difference.
std::vector<std::string> differences(const Reduction& measured, const Reduction& stored) {
    std::vector<std::string> found;
    std::ostringstream text;
    auto note = [&] {
        found.push_back(text.str());
        text.str("");
    };
    if (stored.left.size() != measured.left.size()) {
        text << stored.left.size() << " windows stored, " << measured.left.size() << " measured";
        note();
        return found;
    }
    for (size_t i = 0; i < stored.left.size(); ++i) {
        if (levelsAgree(measured.left[i], stored.left[i]) && levelsAgree(measured.right[i], stored.right[i])) continue;
        text << "window at " << double(i) * kWindowSeconds << " s: " << toDb(measured.left[i]) << " / "
             << toDb(measured.right[i]) << " dBFS, stored " << toDb(stored.left[i]) << " / " << toDb(stored.right[i]);
        note();
    }
    for (int w = 0; w < 2; ++w) {
        if (stored.partials[w].empty()) {
            text << "no partials stored for the window at " << kPartialWindows[w] << " s";
            note();
        }
        for (const Partial& want : stored.partials[w]) {
            const Partial* nearest = nullptr;
            for (const Partial& p : measured.partials[w])
                if (!nearest || std::fabs(p.hertz - want.hertz) < std::fabs(nearest->hertz - want.hertz)) nearest = &p;
            const double hertzTolerance = std::max(kFrequencyTolerance, kRelativeFrequencyTolerance * want.hertz);
            if (nearest && std::fabs(nearest->hertz - want.hertz) <= hertzTolerance &&
                levelsAgree(nearest->level, want.level))
                continue;
            text << "partial " << want.hertz << " Hz at " << toDb(want.level) << " dBFS in the window at "
                 << kPartialWindows[w] << " s: nearest ";
            if (nearest)
                text << nearest->hertz << " Hz at " << toDb(nearest->level) << " dBFS";
            else
                text << "none";
            note();
        }
    }
    return found;
}

std::string firstOf(const std::vector<std::string>& found) {
    std::string text;
    for (size_t i = 0; i < found.size() && i < 6; ++i) text += "\n  " + found[i];
    return text;
}

// The stored reduction of a variant; empty when the file is missing.
Reduction storedReduction(const char* variant) { return parse(GoldenFiles::read(std::string(variant) + ".txt")); }

// Each variant rendered once per process, by a product instance of its own. Every process-wide generator starts
// from its beginning, so a render does not depend on what ran before it.
const StereoTake& takeOf(const RenderVariant& variant) {
    static std::map<std::string, StereoTake> takes;
    auto found = takes.find(variant.name);
    if (found != takes.end()) return found->second;
    OfflineHost host(kRenderRate, kRenderBlock);
    QV_FastRandom::reset();
    QV_VoiceRandom::seed(362436069u, 521288629u);
    ModNoise::resetSeedGeneratorForTesting();
    const std::string patch = variantPatch(variant);
    EXPECT_TRUE(host.engine().setStateInfo(patch.c_str(), int32_t(patch.size() + 1), 0));
    return takes[variant.name] = renderPhrase(host, kPhrase, kSeconds);
}

const RenderVariant& variantNamed(const std::string& name) {
    return *std::find_if(std::begin(kRenderVariants), std::end(kRenderVariants),
                         [&](const RenderVariant& v) { return name == v.name; });
}

// The product registered; each render makes its own instance.
class ProductRegistered : public AudioManFixture {
protected:
    void SetUp() override {
        AudioManFixture::SetUp();
        QV_PluginDefinitions::add(Pindra3_Statics::definition());
    }
};

class GoldenRender : public ProductRegistered, public ::testing::WithParamInterface<RenderVariant> {
protected:
    const StereoTake& take() { return takeOf(GetParam()); }
};

TEST_P(GoldenRender, MatchesTheStoredReduction) {
    LogCapture log;
    const RenderVariant& variant = GetParam();
    const Reduction measured = reduce(take(), kRenderRate);
    const std::string file = std::string(variant.name) + ".txt";
    if (GoldenFiles::writing()) {
        ASSERT_TRUE(GoldenFiles::write(file, golden(variant.name, measured))) << GoldenFiles::path(file);
        std::printf("wrote %s\n", GoldenFiles::path(file).c_str());
        return;
    }
    const std::vector<std::string> found = differences(measured, storedReduction(variant.name));
    EXPECT_TRUE(found.empty()) << found.size() << " differences from " << GoldenFiles::path(file) << firstOf(found);
}

TEST_P(GoldenRender, FiniteWithoutDcSilentAfterItsTailsAndStereoWhereItHasWidth) {
    LogCapture log;
    const RenderVariant& variant = GetParam();
    const StereoTake& take = this->take();

    double sumLeft = 0, sumRight = 0, mid = 0, side = 0;
    bool finite = true;
    for (size_t i = 0; i < take.left.size(); ++i) {
        const double l = take.left[i], r = take.right[i];
        finite = finite && std::isfinite(l) && std::isfinite(r);
        sumLeft += l;
        sumRight += r;
        mid += (l + r) * (l + r);
        side += (l - r) * (l - r);
    }
    ASSERT_TRUE(finite);
    const double n = double(take.left.size());
    EXPECT_LT(std::fabs(sumLeft / n), kMaxDC);
    EXPECT_LT(std::fabs(sumRight / n), kMaxDC);

    const double width = std::sqrt(side / std::max(mid, 1e-30));
    if (variant.stereo)
        EXPECT_GT(width, kSomeWidth);
    else
        EXPECT_LT(width, kNoWidth);

    const size_t window = size_t(std::lround(kWindowSeconds * kRenderRate));
    const std::vector<double> left = windowRms(take.left, window), right = windowRms(take.right, window);
    const double loudest =
        std::max(*std::max_element(left.begin(), left.end()), *std::max_element(right.begin(), right.end()));
    ASSERT_GT(loudest, 1e-3) << "the variant is silent";
    const size_t silentFrom = size_t(std::ceil(variant.silentFrom / kWindowSeconds));
    ASSERT_LT(silentFrom, left.size()) << "the render ends before the tails have had their time";
    for (size_t i = silentFrom; i < left.size(); ++i)
        EXPECT_LT(std::max(left[i], right[i]), kSilence * loudest)
            << "still sounding " << double(i) * kWindowSeconds << " s into the render";
}

// The tolerances themselves, on the stored renders: a difference at -90 dBFS passes; half a decibel, 5 ms and a
// cut tail do not.
using GoldenTolerance = ProductRegistered;

TEST_F(GoldenTolerance, PassMinus90DbfsAndCatchHalfADecibelFiveMillisecondsAndACutTail) {
    LogCapture log;
    auto differencesAfter = [&](const char* name, auto change) {
        StereoTake take = takeOf(variantNamed(name));
        change(take);
        return differences(reduce(take, kRenderRate), storedReduction(name)).size();
    };
    auto scaled = [](double db) {
        return [gain = float(std::pow(10.0, db / 20.0))](StereoTake& t) {
            for (std::vector<float>* c : {&t.left, &t.right})
                for (float& x : *c) x *= gain;
        };
    };
    // Later by `samples` (earlier when negative), the length kept.
    auto shifted = [](long samples) {
        return [samples](StereoTake& t) {
            for (std::vector<float>* c : {&t.left, &t.right}) {
                std::vector<float> moved(c->size(), 0.0f);
                for (long i = std::max(0L, samples); i < long(c->size()) && i - samples < long(c->size()); ++i)
                    moved[size_t(i)] = (*c)[size_t(i - samples)];
                *c = std::move(moved);
            }
        };
    };
    const long shift = std::lround(0.005 * kRenderRate);
    struct Case {
        const char* name;
        std::function<void(StereoTake&)> change;
        bool caught;
    } cases[] = {
        {"unchanged", [](StereoTake&) {}, false},
        // A tone and noise together peaking at -90 dBFS, opposite in the two channels.
        {"-90 dBFS added",
         [](StereoTake& t) {
             const double peak = std::pow(10.0, -90.0 / 20.0);
             uint32_t noise = 1;
             for (size_t i = 0; i < t.left.size(); ++i) {
                 noise = noise * 1664525u + 1013904223u;
                 const double d =
                     0.5 * peak *
                     (std::sin(2.0 * M_PI * 1000.0 * double(i) / kRenderRate) + double(noise) / 2147483648.0 - 1.0);
                 t.left[i] += float(d);
                 t.right[i] -= float(d);
             }
         },
         false},
        {"0.5 dB louder", scaled(0.5), true},
        {"0.5 dB quieter", scaled(-0.5), true},
        {"5 ms later", shifted(shift), true},
        {"5 ms earlier", shifted(-shift), true},
    };
    for (const char* name : {"default", "unison"})
        for (const Case& c : cases) EXPECT_EQ(differencesAfter(name, c.change) > 0, c.caught) << name << ", " << c.name;
    // The echoes and the reverberation cut off where the dry sound has faded.
    for (const char* name : {"delay", "reverb"})
        EXPECT_GT(differencesAfter(name,
                                   [](StereoTake& t) {
                                       const size_t end = size_t(kFaded * kRenderRate);
                                       std::fill(t.left.begin() + long(end), t.left.end(), 0.0f);
                                       std::fill(t.right.begin() + long(end), t.right.end(), 0.0f);
                                   }),
                  0u)
            << name;
}

INSTANTIATE_TEST_SUITE_P(Product, GoldenRender, ::testing::ValuesIn(kRenderVariants),
                         [](const ::testing::TestParamInfo<RenderVariant>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
