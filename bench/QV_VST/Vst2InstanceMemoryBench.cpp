// What one more instance of the plug-in costs in resident memory, against the same for another synthesizer's VST 2
// module loaded the same way: in a fresh process for each module, the module is loaded, then instances are made one
// after another as a host opens a project (open, sample rate, block size, switched on), each playing a held note
// for a few blocks; the process's resident set is read after the load and after every instance. The rounds take
// turns between the two modules; each figure is the median of its rounds.
// Counters: "MB_per_added_instance" (from the first instance to the last, per instance), "first_instance_MB",
// "MB_after_all", the same with "reference_" in front for the other module, and "ratio_to_reference" of the added
// instance's cost. With the argument 1 every instance plays six seconds with its delay and reverb switched on (its own
// state with the two switches on, handed back to it before it plays; a module without them plays as it is).
// The plug-in runs as installed: its resources and factory sounds in a product root of its own, laid out by
// scripts/package-plugin into the temporary root, or the root VOXARUM_ROOT names when the caller set one.
// VST2_MEMORY_BENCH_MODULE=path measures another build of the plug-in, VST2_MEMORY_BENCH_REFERENCE=path another
// reference module (default: ZynAddSubFX's, where Debian installs it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FreshProcess.h"
#include "PatchLines.h"
#include "Vst2Host.h"
#include "bench/Median.h"

namespace {

constexpr int kInstances = 8;
constexpr int kRounds = 3;
constexpr int kBlocks = 20;
// With the effects on, long enough for delay lines that take memory as they are written to be written through (a
// line of 2^19 frames at twice 48 kHz in 5.5 s).
constexpr int kEffectBlocks = 6 * 48000 / 512;
constexpr int kFrames = 512;

using Residents = std::array<double, kInstances + 1>;  // MB after the load, then after each instance

std::string fromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

double residentMB() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A state of the plug-in with the delay and the reverb switched on; empty when it has no such switches.
std::vector<uint8_t> withEffectsOn(const std::vector<uint8_t>& chunk) {
    std::string text(chunk.begin(), chunk.end());
    if (!setPatchLines(text, {{"main", "#Delay", "1"}, {"main", "#Reverb", "1"}})) return {};
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Runs in the child: the resident set after each step, or an empty answer when the module failed to load or play.
bool measureInThisProcess(const std::string& path, bool effectsOn, Residents& residents) {
    Vst2Host host({.sampleRate = 48000, .blockSize = kFrames});
    std::string error;
    if (!host.loadModule(path, &error)) return false;
    residents[0] = residentMB();
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[2] = {left.data(), right.data()};
    std::vector<AEffect*> effects;
    for (int i = 1; i <= kInstances; ++i) {
        AEffect* effect = host.create();
        if (!effect) return false;
        effects.push_back(effect);
        if (effectsOn) {
            const std::vector<uint8_t> state = withEffectsOn(host.getChunk(effect, true));
            if (!state.empty()) host.setChunk(effect, state.data(), state.size(), true);
        }
        host.queueMidi(0x90, 60, 100);
        host.sendMidi(effect);
        for (int block = 0; block < (effectsOn ? kEffectBlocks : kBlocks); ++block)
            host.process(effect, nullptr, outputs, kFrames);
        host.queueMidi(0x80, 60, 0);
        host.sendMidi(effect);
        host.process(effect, nullptr, outputs, kFrames);
        residents[size_t(i)] = residentMB();
    }
    for (AEffect* effect : effects) host.destroy(effect);
    return true;
}

bool measureInFreshProcess(const std::string& path, bool effectsOn, Residents& residents) {
    const std::optional<std::string> reply = runInFreshProcess([&path, effectsOn] {
        Residents measured{};
        return measureInThisProcess(path, effectsOn, measured) ? bytesOf(measured) : std::string();
    });
    return reply && fromBytes(*reply, residents);
}

// The plug-in's resources and factory sounds where an installed plug-in finds them, unless the root has them.
bool installProduct(std::string& error) {
    const char* root = std::getenv("VOXARUM_ROOT");
    if (!root || !*root) {
        error = "no product root";
        return false;
    }
    const std::string r = root;
    if (std::filesystem::exists(r + "/local/vost/Pindra3")) return true;
    const std::string command = "VOXARUM_ROOT='" + r + "' VST_DIR='" + r + "/vst' XDG_STATE_HOME='" + r +
                                "/state' HOME='" + r + "/home' bash '" PACKAGE_PLUGIN_SCRIPT "' install '" BUILD_DIR
                                "' > '" + r + "/install.log' 2>&1";
    if (std::system(command.c_str()) != 0) {
        error = "the plug-in could not be installed into " + r + " (see install.log there)";
        return false;
    }
    return true;
}

void BM_Vst2InstanceMemory(benchmark::State& state) {
    const std::string product = fromEnvironment("VST2_MEMORY_BENCH_MODULE", VST2_MODULE_PATH);
    const std::string reference = fromEnvironment("VST2_MEMORY_BENCH_REFERENCE", "/usr/lib/vst/ZynAddSubFX.so");
    if (!std::filesystem::exists(reference)) {
        state.SkipWithError(("no reference module at " + reference).c_str());
        return;
    }
    std::string error;
    if (!installProduct(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> added, first, all, referenceAdded, referenceFirst, referenceAll;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (int k = 0; k < 2; ++k) {
                const bool productTurn = (k == 0) == (round % 2 == 0);
                Residents residents{};
                const std::string& path = productTurn ? product : reference;
                if (!measureInFreshProcess(path, state.range(0) != 0, residents)) {
                    state.SkipWithError(("could not load and play " + path).c_str());
                    return;
                }
                (productTurn ? added : referenceAdded)
                    .push_back((residents[kInstances] - residents[1]) / double(kInstances - 1));
                (productTurn ? first : referenceFirst).push_back(residents[1] - residents[0]);
                (productTurn ? all : referenceAll).push_back(residents[kInstances]);
            }
        }
    }
    state.counters["MB_per_added_instance"] = medianOf(added);
    state.counters["first_instance_MB"] = medianOf(first);
    state.counters["MB_after_all"] = medianOf(all);
    state.counters["reference_MB_per_added_instance"] = medianOf(referenceAdded);
    state.counters["reference_first_instance_MB"] = medianOf(referenceFirst);
    state.counters["reference_MB_after_all"] = medianOf(referenceAll);
    state.counters["ratio_to_reference"] = medianOf(referenceAdded) > 0 ? medianOf(added) / medianOf(referenceAdded) : 0;
}
BENCHMARK(BM_Vst2InstanceMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
