// What a host pays to bring the plug-in up when a project opens: dlopen of the module, VSTPluginMain, opening the
// instance (open, sample rate, block size, resume) and its first 512-frame block. Each load runs in a fresh child
// process, since a module once loaded stays mapped. Counters: the time of each stage and the module's size.
// VST2_LOAD_BENCH_MODULE=path measures another build of the module (for a before/after comparison).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Vst2Host.h"

namespace {

struct LoadTimes {
    double dlopen = -1, open = -1, firstBlock = -1;
};

std::string modulePath() {
    const char* path = std::getenv("VST2_LOAD_BENCH_MODULE");
    return path ? path : VST2_MODULE_PATH;
}

// Runs in the child: each stage's seconds, or -1 from the stage that failed on.
LoadTimes loadInThisProcess(const std::string& path) {
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
    LoadTimes times;
    Clock::time_point start = Clock::now();
    Vst2Host host({.sampleRate = 48000, .blockSize = 512});
    std::string error;
    if (!host.loadModule(path, &error)) return times;
    times.dlopen = seconds(start);
    start = Clock::now();
    AEffect* effect = host.create();
    if (!effect) return times;
    times.open = seconds(start);
    start = Clock::now();
    float left[512], right[512];
    float* outputs[2] = {left, right};
    host.process(effect, nullptr, outputs, 512);
    times.firstBlock = seconds(start);
    return times;
}

LoadTimes loadInChild(const std::string& path) {
    LoadTimes times;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return times;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const LoadTimes measured = loadInThisProcess(path);
        const ssize_t written = write(pipeEnds[1], &measured, sizeof measured);
        _exit(written == ssize_t(sizeof measured) ? 0 : 1);
    }
    close(pipeEnds[1]);
    if (child > 0) {
        if (read(pipeEnds[0], &times, sizeof times) != ssize_t(sizeof times)) times = LoadTimes{};
        waitpid(child, nullptr, 0);
    }
    close(pipeEnds[0]);
    return times;
}

void BM_Vst2ModuleLoad(benchmark::State& state) {
    const std::string path = modulePath();
    double dlopenSum = 0, openSum = 0, blockSum = 0;
    for (auto _ : state) {
        const LoadTimes times = loadInChild(path);
        if (times.firstBlock < 0) {
            state.SkipWithError(("could not load and play " + path).c_str());
            return;
        }
        dlopenSum += times.dlopen;
        openSum += times.open;
        blockSum += times.firstBlock;
        state.SetIterationTime(times.dlopen + times.open + times.firstBlock);
    }
    const double n = double(state.iterations());
    state.counters["dlopen_ms"] = 1e3 * dlopenSum / n;
    state.counters["entry_open_ms"] = 1e3 * openSum / n;
    state.counters["first_block_ms"] = 1e3 * blockSum / n;
    std::error_code ignored;
    state.counters["module_MB"] = double(std::filesystem::file_size(path, ignored)) / 1e6;
}
BENCHMARK(BM_Vst2ModuleLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
