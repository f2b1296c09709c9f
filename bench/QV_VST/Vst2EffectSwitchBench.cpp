// What switching the delay and the reverb on costs the audio thread, in the module loaded as a host loads it: a
// held chord in 64-frame blocks at 48 kHz, and after a second both effects switched on by automation on the audio
// thread. Each round runs in a fresh child process (a module once loaded keeps what it touched), in turns with the
// reference module when one is named. Times are the audio thread's CPU time (the kernel's work for its page faults
// included), faults its minor page faults.
// Counters: "switch_block_us" (the block the switch comes in), "worst_after_us" (the costliest block of the three
// seconds after it), "steady_us" (the median block before it), "faults_after" (minor faults in those three seconds),
// "again_worst_us" and "again_faults" (the costliest block and the faults of the quarter second after the effects,
// off for a second, are switched on again: their written lines are cleared), "start_faults" (minor faults in the
// first second of an instance whose effects are on from its start, its first blocks aside), each the median of the
// rounds; the same with "reference_" in front for the reference module.
// VST2_SWITCH_BENCH_MODULE=path measures another build of the plug-in, VST2_SWITCH_BENCH_REFERENCE=path names a
// second one to measure in turns (a build before a change).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FreshProcess.h"
#include "Vst2Host.h"
#include "bench/Median.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace Vst2EffectSwitchBenches {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 64;
constexpr int kBlocksPerSecond = int(kRate / kBlock);
constexpr int kFirstBlocks = kBlocksPerSecond / 10;
constexpr int kRounds = 5;
const int kChord[] = {48, 55, 60, 64, 67};

enum Figure { kSwitchBlock, kWorstAfter, kSteady, kFaultsAfter, kAgainBlock, kAgainFaults, kStartFaults, kFigures };
using Figures = std::array<double, kFigures>;
const char* const kNames[kFigures] = {"switch_block_us", "worst_after_us", "steady_us",   "faults_after",
                                      "again_worst_us",  "again_faults",   "start_faults"};

double threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return 1e6 * double(now.tv_sec) + 1e-3 * double(now.tv_nsec);
}

long threadMinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

struct Block {
    double us;
    long faults;
};

Block play(Vst2Host& host, AEffect* effect) {
    static float left[kBlock], right[kBlock];
    float* outputs[2] = {left, right};
    const double start = threadCpuMicroseconds();
    const long faults = threadMinorFaults();
    host.sendMidi(effect);
    host.process(effect, nullptr, outputs, kBlock);
    return {threadCpuMicroseconds() - start, threadMinorFaults() - faults};
}

void press(Vst2Host& host) {
    for (int key : kChord) host.queueMidi(0x90, uint8_t(key), 110);
}

int32_t parameterIndex(Vst2Host& host, AEffect* effect, const char* name) {
    for (int32_t i = 0; i < effect->numParams; ++i) {
        char text[256] = {};
        host.dispatch(effect, Vst2::effGetParamName, i, 0, text);
        if (std::strcmp(text, name) == 0) return i;
    }
    return -1;
}

// Runs in the child.
bool measureInThisProcess(const std::string& path, Figures& figures) {
    Vst2Host host({.sampleRate = kRate, .blockSize = kBlock});
    host.timeInfo().sampleRate = kRate;
    std::string error;
    if (!host.loadModule(path, &error)) return false;

    AEffect* effect = host.create();
    if (!effect) return false;
    const int32_t delay = parameterIndex(host, effect, "main: Active Delay");
    const int32_t reverb = parameterIndex(host, effect, "main: Active Reverb");
    if (delay < 0 || reverb < 0) return false;
    press(host);
    std::vector<double> steady;
    for (int b = 0; b < kBlocksPerSecond; ++b) steady.push_back(play(host, effect).us);
    std::sort(steady.begin(), steady.end());
    figures[kSteady] = steady[steady.size() / 2];
    effect->setParameter(effect, delay, 1.0f);
    effect->setParameter(effect, reverb, 1.0f);
    const Block switched = play(host, effect);
    figures[kSwitchBlock] = switched.us;
    figures[kWorstAfter] = switched.us;
    figures[kFaultsAfter] = double(switched.faults);
    for (int b = 1; b < 3 * kBlocksPerSecond; ++b) {
        const Block after = play(host, effect);
        figures[kWorstAfter] = std::max(figures[kWorstAfter], after.us);
        figures[kFaultsAfter] += double(after.faults);
    }
    // Off for a second and on again: lines that were written are cleared for the new start.
    effect->setParameter(effect, delay, 0.0f);
    effect->setParameter(effect, reverb, 0.0f);
    for (int b = 0; b < kBlocksPerSecond; ++b) play(host, effect);
    effect->setParameter(effect, delay, 1.0f);
    effect->setParameter(effect, reverb, 1.0f);
    for (int b = 0; b < kBlocksPerSecond / 4; ++b) {
        const Block again = play(host, effect);
        figures[kAgainBlock] = std::max(figures[kAgainBlock], again.us);
        figures[kAgainFaults] += double(again.faults);
    }
    const std::vector<uint8_t> chunk = host.getChunk(effect, true);
    host.destroy(effect);

    // A second instance whose state has the effects on before it plays.
    effect = host.create();
    if (!effect) return false;
    host.setChunk(effect, chunk.data(), chunk.size(), true);
    press(host);
    figures[kStartFaults] = 0.0;
    for (int b = 0; b < kBlocksPerSecond; ++b) {
        const Block block = play(host, effect);
        if (b >= kFirstBlocks) figures[kStartFaults] += double(block.faults);
    }
    host.destroy(effect);
    return true;
}

bool measureInFreshProcess(const std::string& path, Figures& figures) {
    const std::optional<std::string> reply = runInFreshProcess([&path] {
        Figures measured{};
        return measureInThisProcess(path, measured) ? bytesOf(measured) : std::string();
    });
    return reply && fromBytes(*reply, figures);
}

void BM_Vst2EffectSwitch(benchmark::State& state) {
    const char* named = std::getenv("VST2_SWITCH_BENCH_MODULE");
    const std::string module = named && *named ? named : VST2_MODULE_PATH;
    const char* reference = std::getenv("VST2_SWITCH_BENCH_REFERENCE");
    std::vector<std::string> modules = {module};
    if (reference && *reference) modules.push_back(reference);
    std::vector<std::array<std::vector<double>, kFigures>> rounds(modules.size());
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (size_t k = 0; k < modules.size(); ++k) {
                const size_t which = (k + size_t(round)) % modules.size();
                Figures figures{};
                if (!measureInFreshProcess(modules[which], figures)) {
                    state.SkipWithError(("could not load and play " + modules[which]).c_str());
                    return;
                }
                for (int f = 0; f < kFigures; ++f) rounds[which][size_t(f)].push_back(figures[size_t(f)]);
            }
        }
    }
    for (size_t which = 0; which < modules.size(); ++which)
        for (int f = 0; f < kFigures; ++f)
            state.counters[std::string(which ? "reference_" : "") + kNames[f]] = medianOf(rounds[which][size_t(f)]);
}
BENCHMARK(BM_Vst2EffectSwitch)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

}  // namespace Vst2EffectSwitchBenches
