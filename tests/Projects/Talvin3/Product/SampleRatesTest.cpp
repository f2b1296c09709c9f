// The module as it ships, played at every rate a host may set, sounds as it does at 48 kHz: its echoes come as
// late, its reverb rings as long, the first milliseconds of a chord peak no higher, and nothing is logged against
// it. Each rate plays in a process of its own, as a host runs at one rate, with a log of its own.
// - Echoes: a short note into the delay alone (wet only, no feedback, each echo on its own side), "1/2D" and "1/2" at
//   120 bpm: the left echo 1.5 s, the right 1 s after the note (and the 10 ms of the diffusers).
// - Tail: a note held 0.3 s into the reverb alone at its largest size, undamped, its tone below every rate's
//   Nyquist frequency: the time from the release until it stays below -90 dBFS, the peak of a noise that falls by
//   8 dB a second, within 4 %.
// - Attack: eight notes at velocity 127, each eight unison lanes that start in phase and a fast attack.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FreshProcess.h"
#include "PatchLines.h"
#include "tests/Projects/Talvin3/Product/ModuleTakes.h"

namespace SampleRateTests {

namespace {

constexpr double kRates[] = {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};
constexpr double kReference = 48000.0;

// A blip: no attack, a short decay to nothing.
const std::vector<PatchLine> kBlip = {
    {"Env1", "Attack", "0.00"}, {"Env1", "Decay", "10.00"}, {"Env1", "Sustain", "0.00"}};

// The state a new instance of the module gives a host: its default patch.
std::string defaultState() {
    Vst2Host host;
    std::string error;
    if (!host.loadModule(PINDRA3_PLAIN_MODULE, &error)) return {};
    AEffect* effect = host.create();
    if (!effect) return {};
    const std::vector<uint8_t> bytes = host.getChunk(effect, true);
    host.destroy(effect);
    return std::string(bytes.begin(), bytes.end());
}

// The default patch with the lines set; empty when it lacks one.
std::string patchWith(std::string patch, std::vector<PatchLine> lines, const std::vector<PatchLine>& more = {}) {
    lines.insert(lines.end(), more.begin(), more.end());
    return setPatchLines(patch, lines) ? patch : std::string();
}

// Seconds from the start of the take to the first sample at or above -60 dBFS.
double firstSound(const std::vector<float>& channel, double rate) {
    for (size_t i = 0; i < channel.size(); ++i)
        if (std::fabs(channel[i]) >= 1e-3f) return double(i) / rate;
    return -1.0;
}

// Seconds from the release until the peak of both channels, in windows of 10 ms, stays below -90 dBFS.
double tailSeconds(const ModuleTakes::Take& take) {
    const size_t window = size_t(take.rate * 0.01);
    size_t lastHeard = take.released;
    for (size_t at = take.released; at + window <= take.left.size(); at += window)
        for (size_t i = at; i < at + window; ++i)
            if (std::max(std::fabs(take.left[i]), std::fabs(take.right[i])) >= 3.1623e-5f) lastHeard = at + window;
    return double(lastHeard - take.released) / take.rate;
}

double peakDbfs(const ModuleTakes::Take& take) {
    float peak = 0.0f;
    for (size_t i = 0; i < take.left.size(); ++i)
        peak = std::max({peak, std::fabs(take.left[i]), std::fabs(take.right[i])});
    return 20.0 * std::log10(std::max(peak, 1e-12f));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of the log that complain, as the factory test reads them.
std::string complaints(const std::string& log) {
    std::string found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        for (const char* word : {"ERROR", "Error", "error", "ALERT", "WARNING", "Warning", "not found", "unknown"})
            if (line.find(word) != std::string::npos) {
                found += line + "\n";
                break;
            }
    return found;
}

enum Figure { kLoaded, kLeftEcho, kRightEcho, kTail, kChordPeak, kFigures };
using Figures = std::array<double, kFigures>;

Figures measureAt(double rate) {
    Figures figures{};
    ModuleTakes takes(PINDRA3_PLAIN_MODULE);
    const std::string standard = defaultState();
    if (!takes.ready() || standard.empty()) return figures;
    const std::string echoes = patchWith(standard,
                                         {{"main", "#Delay", "1"}, {"Delay", "Mode", "0"}, {"Delay", "LDelay", "13"},
                                          {"Delay", "RDelay", "12"}, {"Delay", "Mix", "100.00"},
                                          {"Delay", "FeedBck", "0.00"}, {"Delay", "Width", "100.00"}},
                                         kBlip);
    const std::string room = patchWith(standard, {{"main", "#Reverb", "1"}, {"Reverb", "Size", "200.00"},
                                                  {"Reverb", "Decay", "70.00"}, {"Reverb", "Damp", "0.00"},
                                                  {"Reverb", "Tone", "-20.00"}, {"Reverb", "Mix", "100.00"}});
    const std::string lanes =
        patchWith(standard, {{"OSC1", "Voices", "8"}, {"OSC1", "Detune", "100.00"}, {"Env1", "Attack", "0.00"}});
    // A line the patch does not have would leave the take measuring something else.
    figures[kLoaded] = echoes.empty() || room.empty() || lanes.empty() ? -1.0 : 1.0;
    if (figures[kLoaded] < 0.0) return figures;
    const ModuleTakes::Take echo = takes.play(echoes, rate, {60}, 100, 0.05, 2.5);
    figures[kLeftEcho] = firstSound(echo.left, rate);
    figures[kRightEcho] = firstSound(echo.right, rate);
    figures[kTail] = tailSeconds(takes.play(room, rate, {60}, 100, 0.3, 9.0));
    figures[kChordPeak] = peakDbfs(takes.play(lanes, rate, {36, 43, 48, 55, 60, 64, 67, 72}, 127, 0.3, 0.1));
    return figures;
}

// Runs in the child: its own product root, so that the module's log is this rate's alone.
Figures playAt(double rate, std::string& log) {
    char root[] = "/tmp/pindra3-rates-XXXXXX";
    if (!mkdtemp(root)) return {};
    setenv("VOXARUM_ROOT", root, 1);
    const Figures figures = measureAt(rate);
    log = readFile(std::string(root) + "/state/Pindra3/Pindra3.log");
    std::filesystem::remove_all(root);
    return figures;
}

struct Played {
    Figures figures{};
    std::string complaints;
};

bool playInFreshProcess(double rate, Played& played) {
    const std::optional<std::string> reply = runInFreshProcess([rate] {
        std::string log;
        const Figures figures = playAt(rate, log);
        return bytesOf(figures) + complaints(log);
    });
    if (!reply || !fromBytes(*reply, played.figures)) return false;
    played.complaints = reply->substr(sizeof played.figures);
    return true;
}

TEST(ModuleSampleRates, EveryRateSoundsAsAt48kHz) {
    std::vector<Played> played(std::size(kRates));
    for (size_t r = 0; r < std::size(kRates); ++r) {
        ASSERT_TRUE(playInFreshProcess(kRates[r], played[r])) << kRates[r] << " Hz: the take's process ended early";
        if (played[r].figures[kLoaded] == 0.0)
            GTEST_SKIP() << "the module as it ships is not built: " PINDRA3_PLAIN_MODULE;
        ASSERT_EQ(1.0, played[r].figures[kLoaded]) << "the default patch has every line the takes set";
    }
    const size_t at48 = size_t(std::find(std::begin(kRates), std::end(kRates), kReference) - std::begin(kRates));
    const Figures& reference = played[at48].figures;
    // The diffusers pass an echo on 10 ms later, with "Diffuse" at 0 as pure delays.
    EXPECT_NEAR(1.5 + 0.0103, reference[kLeftEcho], 0.002);
    EXPECT_NEAR(1.0 + 0.0103, reference[kRightEcho], 0.002);
    EXPECT_GT(reference[kTail], 3.0);
    std::printf("%8s %10s %10s %8s %12s\n", "Hz", "left echo", "right echo", "tail s", "chord dBFS");
    for (size_t r = 0; r < std::size(kRates); ++r) {
        const Figures& f = played[r].figures;
        std::printf("%8.0f %10.4f %10.4f %8.2f %12.2f\n", kRates[r], f[kLeftEcho], f[kRightEcho], f[kTail],
                    f[kChordPeak]);
        SCOPED_TRACE(testing::Message() << kRates[r] << " Hz");
        EXPECT_NEAR(reference[kLeftEcho], f[kLeftEcho], 0.002) << "seconds to the left echo";
        EXPECT_NEAR(reference[kRightEcho], f[kRightEcho], 0.002) << "seconds to the right echo";
        EXPECT_NEAR(reference[kTail], f[kTail], 0.04 * reference[kTail]) << "seconds of the reverb's tail";
        EXPECT_LE(f[kChordPeak], reference[kChordPeak] + 0.75) << "the chord's peak, dBFS";
        EXPECT_EQ("", played[r].complaints) << "the module's log";
    }
}

}  // namespace

}  // namespace SampleRateTests
