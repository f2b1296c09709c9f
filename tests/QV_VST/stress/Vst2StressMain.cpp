// The stress driver's command line:
//   vst2_stress --plugin=<module.so> [--seconds=<audio seconds>] [--wall-seconds=<n>] [--threaded] [--seed=<n>]
//               [--log=<file>]
// STRESS_SEED and STRESS_STEP override the seed and stop the run after that step, tracing the steps before it.
// A seed of "random" takes one from the clock.
//
// The run happens in segments of at most 10 s of audio, each in a child process whose standard error (the
// plug-in's log) goes to the log file: only when the child exits does the plug-in's tracked allocator write its
// closing balance, which the parent then reads (the plug-in's log stops after 100,001 messages, which a segment
// stays below). The child's own exit code carries the sanitizers' verdict, leaks included. Segment k of seed
// s runs seed s + k, so a failure names the seed that replays it.
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "Vst2Stress.h"

namespace {

bool argument(const char* given, const char* name, std::string* value) {
    const size_t length = std::strlen(name);
    if (std::strncmp(given, name, length) != 0 || given[length] != '=') return false;
    *value = given + length + 1;
    return true;
}

uint64_t seedFrom(const std::string& text) {
    if (text == "random")
        return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) % 1000000000ull;
    return std::strtoull(text.c_str(), nullptr, 10);
}

constexpr double kSegmentSeconds = 10;

void printFigures(const char* what, const Vst2StressFigures& f) {
    std::printf("%s: %lld steps, %lld blocks, %.1f s of audio, %lld notes, %lld MIDI events, "
                "%lld automation events, %lld state round trips, %lld sample-rate changes, %lld bypass toggles, "
                "%lld second instances, %lld quiet-downs from over +24 dBFS\n",
                what, static_cast<long long>(f.steps), static_cast<long long>(f.blocks), f.audioSeconds,
                static_cast<long long>(f.notes), static_cast<long long>(f.midiEvents),
                static_cast<long long>(f.automationEvents), static_cast<long long>(f.stateRoundTrips),
                static_cast<long long>(f.sampleRateChanges), static_cast<long long>(f.bypassToggles),
                static_cast<long long>(f.secondInstances), static_cast<long long>(f.quietDowns));
}

void addFigures(Vst2StressFigures* sum, const Vst2StressFigures& f) {
    sum->steps += f.steps;
    sum->blocks += f.blocks;
    sum->audioSeconds += f.audioSeconds;
    sum->notes += f.notes;
    sum->midiEvents += f.midiEvents;
    sum->automationEvents += f.automationEvents;
    sum->stateRoundTrips += f.stateRoundTrips;
    sum->sampleRateChanges += f.sampleRateChanges;
    sum->bypassToggles += f.bypassToggles;
    sum->secondInstances += f.secondInstances;
    sum->quietDowns += f.quietDowns;
}

// What a child hands back through memory shared with the parent.
struct SegmentReport {
    Vst2StressFigures figures;
    int64_t failedStep = -1;
    char failure[256] = {};
};

// The child: one segment.
int runChild(const Vst2StressOptions& options, const std::string& logPath, SegmentReport* report) {
    if (!std::freopen(logPath.c_str(), "w", stderr)) {
        std::printf("cannot write the log %s\n", logPath.c_str());
        return 2;
    }
    // The module stays loaded to the end: the leak report can name its functions, and its exit report of the
    // tracked allocations comes after everything else of the run.
    dlopen(options.pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    const Vst2StressResult result = runVst2Stress(options);
    report->figures = result.figures;
    report->failedStep = result.failedStep;
    std::snprintf(report->failure, sizeof report->failure, "%s", result.failure.c_str());
    char what[64];
    std::snprintf(what, sizeof what, "seed %llu", static_cast<unsigned long long>(options.seed));
    printFigures(what, result.figures);
    if (!result.passed) {
        std::printf("FAILED at step %lld: %s\nreplay: STRESS_SEED=%llu STRESS_STEP=%lld vst2_stress --plugin=%s%s\n",
                    static_cast<long long>(result.failedStep), result.failure.c_str(),
                    static_cast<unsigned long long>(options.seed), static_cast<long long>(result.failedStep),
                    options.pluginPath.c_str(), options.threaded ? " --threaded" : "");
    }
    std::fflush(stdout);
    return result.passed || options.stopStep >= 0 ? 0 : 1;
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The plug-in's log of a failed segment (a long one only at its start and end): a sanitizer's report is there.
void showLog(const std::string& logPath) {
    const std::vector<std::string> lines = readLines(logPath);
    constexpr size_t kHead = 40, kTail = 120;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == kHead && lines.size() > kHead + kTail) {
            std::fprintf(stderr, "... %zu lines of the log in %s ...\n", lines.size() - kHead - kTail, logPath.c_str());
            i = lines.size() - kTail;
        }
        std::fprintf(stderr, "%s\n", lines[i].c_str());
    }
}

// The plug-in's log keeps its first 100,001 messages: a log at least that long may have lost the closing line.
constexpr size_t kLogMessageLimit = 100001;

// The tracked allocator's closing balance in the plug-in's log after the child ended must be even. Answers
// false when it is not, or when the log ended early without reaching its limit.
bool balancedLog(const std::string& logPath) {
    const std::vector<std::string> lines = readLines(logPath);
    bool balanced = false;
    bool reported = false;
    for (const std::string& line : lines) {
        int allocations = 0, frees = 0;
        if (std::sscanf(line.c_str(), "QV_MemoryRecord closing down with %d allocations vs %d freed", &allocations,
                        &frees) == 2) {
            reported = true;
            balanced = allocations == frees;
        }
        if (line.rfind("0 allocations left, all memory purged", 0) == 0) balanced = true;
    }
    if (!reported && lines.size() >= kLogMessageLimit) {
        std::printf("the plug-in's log is full: the balance of its tracked allocations is not known\n");
        return true;
    }
    if (!reported) std::printf("the plug-in wrote no closing balance of its tracked allocations\n");
    else if (!balanced) std::printf("the plug-in's tracked allocations are not all freed\n");
    return reported && balanced;
}


// One segment in a child process; its failure text stays empty when it passed and left its tracked
// allocations even.
SegmentReport runSegment(const Vst2StressOptions& options, const std::string& logPath) {
    SegmentReport report;
    void* shared = mmap(nullptr, sizeof(SegmentReport), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return report;
    auto* childReport = new (shared) SegmentReport{};
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) std::exit(runChild(options, logPath, childReport));
    int status = 0;
    const bool waited = child > 0 && waitpid(child, &status, 0) == child;
    report = *childReport;
    munmap(shared, sizeof(SegmentReport));
    const bool balanced = balancedLog(logPath);
    const bool exited = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!exited || !balanced) showLog(logPath);
    if (!exited && report.failure[0] == 0) {
        std::snprintf(report.failure, sizeof report.failure, "the run ended with %s %d (see the log)",
                      waited && WIFEXITED(status) ? "exit code" : "signal",
                      waited && WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    } else if (exited && !balanced) {
        std::snprintf(report.failure, sizeof report.failure, "tracked allocations not even at the end");
    }
    return report;
}

}  // namespace

int main(int argc, char** argv) {
    Vst2StressOptions options;
    std::string logPath = "vst2_stress.log";
    double wallSeconds = 0;
    bool keepGoing = false;
    std::string value;
    for (int i = 1; i < argc; ++i) {
        if (argument(argv[i], "--plugin", &value)) options.pluginPath = value;
        else if (argument(argv[i], "--seconds", &value)) options.audioSeconds = std::atof(value.c_str());
        else if (argument(argv[i], "--wall-seconds", &value)) wallSeconds = std::atof(value.c_str());
        else if (argument(argv[i], "--seed", &value)) options.seed = seedFrom(value);
        else if (argument(argv[i], "--log", &value)) logPath = value;
        else if (std::strcmp(argv[i], "--threaded") == 0) options.threaded = true;
        else if (std::strcmp(argv[i], "--keep-going") == 0) keepGoing = true;
        else {
            std::printf("unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (const char* seed = std::getenv("STRESS_SEED")) options.seed = seedFrom(seed);
    if (const char* step = std::getenv("STRESS_STEP")) options.stopStep = std::atoll(step);
    if (options.pluginPath.empty()) {
        std::printf("no --plugin=<module.so>\n");
        return 2;
    }

    // The plug-in writes its preferences: into a folder of this run only.
    std::string root = (std::filesystem::temp_directory_path() / "vst2_stress.XXXXXX").string();
    if (!mkdtemp(root.data())) return 2;
    setenv("VOXARUM_ROOT", root.c_str(), 1);
    // The child's standard error is the run's log: the plug-in writes its log there only when asked.
    setenv("PINDRA3_LOG_TO_STDERR", "1", 1);

    const auto start = std::chrono::steady_clock::now();
    auto wallElapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    Vst2StressFigures total;
    int failures = 0;
    const uint64_t firstSeed = options.seed;
    for (uint64_t segment = 0; (failures == 0 || keepGoing) && total.audioSeconds < options.audioSeconds; ++segment) {
        if (wallSeconds > 0 && wallElapsed() >= wallSeconds) break;
        Vst2StressOptions part = options;
        part.seed = firstSeed + segment;
        part.audioSeconds = options.stopStep >= 0 ? 1e12 : std::min(kSegmentSeconds, options.audioSeconds - total.audioSeconds);
        const SegmentReport report = runSegment(part, logPath);
        addFigures(&total, report.figures);
        if (report.failure[0] != 0) {
            ++failures;
            std::printf("FINDING: %sseed %llu step %lld: %s\n", options.threaded ? "threaded, " : "",
                        static_cast<unsigned long long>(part.seed), static_cast<long long>(report.failedStep),
                        report.failure);
        }
        if (options.stopStep >= 0) break;
    }
    std::filesystem::remove_all(root);
    char what[96];
    std::snprintf(what, sizeof what, "%s mode, seeds from %llu, %.0f s", options.threaded ? "threaded" : "audio-thread",
                  static_cast<unsigned long long>(firstSeed), wallElapsed());
    printFigures(what, total);
    if (options.stopStep >= 0) return 0;
    std::printf("%s (%d findings)\n", failures == 0 ? "passed" : "FAILED", failures);
    return failures == 0 ? 0 : 1;
}
