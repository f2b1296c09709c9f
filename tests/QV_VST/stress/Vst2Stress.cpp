#include "Vst2Stress.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "support/HeapCounter.h"

namespace {

constexpr int kMaxFrames = 8192;
constexpr int kMaxChannels = 8;
// The engine can legitimately pass +24 dBFS: voices and unison lanes that start at the same phase add up
// coherently (six voices of six lanes at 112.5 % output peak at +24.4 dBFS). Over +24 dBFS the driver stops
// playing notes and sends all-sound-off and all-notes-off on every channel: the output must fall back under
// +24 dBFS within kQuietDownSeconds. A runaway (unstable filter, feedback) does not, or passes +48 dBFS at once.
constexpr float kPeakLimit = 15.848932f;      // +24 dBFS
constexpr float kRunawayLimit = 251.18864f;   // +48 dBFS
constexpr double kQuietDownSeconds = 20;
constexpr int kListedBlockSizes[] = {1, 2, 3, 15, 16, 17, 63, 64, 65, 511, 512, 4096};
constexpr double kSampleRates[] = {22050, 44100, 48000, 88200, 96000, 192000};
// About what an idle machine's second thread makes during an average block of the sanitised build.
constexpr int kSecondThreadCallsPerBlock = 1024;
// A block counts as a runaway path (denormals, a loop that does not end) when it costs this many times the
// running median of its size class and also more than a budget of its own audio duration: random automation
// legitimately moves the cost of a block by large factors (a renderer or the unison count changes), and the
// budget keeps those jumps, preemption and page faults of a loaded machine out of it. Unoptimised and
// sanitised builds run far below real time, hence their larger budget.
constexpr double kCpuMedianMultiple = 60;
#if defined(__SANITIZE_THREAD__)
constexpr double kCpuRealTimeBudget = 400;
constexpr double kCpuFloorSeconds = 0.5;
#elif !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
constexpr double kCpuRealTimeBudget = 100;
constexpr double kCpuFloorSeconds = 0.25;
#else
constexpr double kCpuRealTimeBudget = 10;
constexpr double kCpuFloorSeconds = 0.05;
#endif

// splitmix64: small, fast and the same on every machine, so a seed names one run.
struct Random {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % uint64_t(n)); }
    bool chance(int oneIn) { return below(oneIn) == 0; }
    float unit() { return float(next() >> 40) / float(1 << 24); }
};

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Recent block costs of one block-size class and their median.
struct CostHistory {
    static constexpr int kSize = 31;
    std::array<double, kSize> recent{};
    int count = 0;
    int next = 0;
    void add(double seconds) {
        recent[size_t(next)] = seconds;
        next = (next + 1) % kSize;
        count = std::min(count + 1, kSize);
    }
    double median() const {
        std::array<double, kSize> sorted = recent;
        std::nth_element(sorted.begin(), sorted.begin() + count / 2, sorted.begin() + count);
        return sorted[size_t(count / 2)];
    }
};

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The first line in which two patch texts differ, as "before | after", for the failure message.
std::string firstDifference(const std::string& before, const std::string& after) {
    size_t inBefore = 0, inAfter = 0;
    while (inBefore < before.size() || inAfter < after.size()) {
        const size_t endBefore = std::min(before.find('\n', inBefore), before.size());
        const size_t endAfter = std::min(after.find('\n', inAfter), after.size());
        const std::string a = before.substr(inBefore, endBefore - inBefore);
        const std::string b = after.substr(std::min(inAfter, after.size()), endAfter - std::min(inAfter, after.size()));
        if (a != b) return a.substr(0, 60) + " | " + b.substr(0, 60);
        inBefore = endBefore + 1;
        inAfter = endAfter + 1;
    }
    return "(no line differs)";
}

class StressRun {
public:
    explicit StressRun(const Vst2StressOptions& options) : options(options), random{options.seed} {}

    Vst2StressResult run() {
        // The audio thread's check means something only while the counter sees allocations.
        const long countedBefore = gHeapAllocations.load();
        ::operator delete(::operator new(64));  // a call, not a new-expression: the compiler may not leave it out
        if (gHeapAllocations.load() == countedBefore) return fail("the heap counter does not count allocations");
        std::string error;
        if (!host.loadModule(options.pluginPath, &error)) return fail("loading the module: " + error);
        effect = host.create();
        if (!effect) return fail("the plug-in refused to start");
        if (effect->numOutputs < 1 || effect->numOutputs > kMaxChannels || effect->numInputs > kMaxChannels)
            return fail("unexpected channel counts");
        for (int c = 0; c < kMaxChannels; ++c) {
            inputs[c] = inputStore[c].data();
            outputs[c] = outputStore[c].data();
        }
        host.timeInfo().flags |= Vst2::kTransportPlaying;

        std::thread automation;
        if (options.threaded) automation = std::thread([this] { automateFromSecondThread(); });
        while (result.figures.audioSeconds < options.audioSeconds &&
               (options.stopStep < 0 || step <= options.stopStep)) {
            if (!oneStep()) break;
            ++step;
            if (step % 20000 == 0) progress();
        }
        stopAutomation.store(true);
        if (automation.joinable()) automation.join();
        result.figures.automationEvents += secondThreadEvents.load();
        result.figures.steps = step;
        if (options.stopStep >= 0)
            std::printf("the patch text after step %lld:\n%s\n", static_cast<long long>(step),
                        text(host.getChunk(effect, true)).c_str());
        host.destroy(effect);
        effect = nullptr;
        if (result.failure.empty()) result.passed = true;
        return result;
    }

private:
    Vst2StressResult fail(const std::string& what) {
        result.failure = what;
        result.failedStep = step;
        return result;
    }
    bool check(bool condition, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        if (condition) return true;
        char message[256];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(message, sizeof message, format, arguments);
        va_end(arguments);
        result.failure = message;
        result.failedStep = step;
        return false;
    }
    bool tracing() const { return options.stopStep >= 0 && step >= options.stopStep - 20; }
    void trace(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (!tracing()) return;
        va_list arguments;
        va_start(arguments, format);
        std::printf("  step %lld: ", static_cast<long long>(step));
        std::vprintf(format, arguments);
        std::printf("\n");
        va_end(arguments);
    }
    void progress() const {
        const Vst2StressFigures& f = result.figures;
        std::printf("step %lld: %.1f s of audio, %lld blocks, %lld notes\n", static_cast<long long>(step),
                    f.audioSeconds, static_cast<long long>(f.blocks), static_cast<long long>(f.notes));
        std::fflush(stdout);
    }

    bool oneStep() {
        if (random.chance(400) && !changeSampleRate()) return false;
        if (random.chance(150)) toggleBypass();
        if (random.chance(200) && !stateRoundTrip()) return false;
        if (random.chance(600) && !secondInstance()) return false;
        if (random.chance(100)) changeTransport();
        if (random.chance(50)) readParameterTexts();
        return renderBlock();
    }

    // Audio thread: automation (in the single-thread mode), MIDI and one block, with every check.
    bool renderBlock() {
        const int frames = chooseFrames();
        int events = random.chance(3) ? random.below(12) : 0;
        if (loudSince >= 0) {
            events = 0;
            for (int channel = 0; channel < 16; ++channel) {
                midi(0xB0 | channel, 120, 0, 0);
                midi(0xB0 | channel, 123, 0, 0);
            }
        }
        for (int e = 0; e < events; ++e) queueRandomMidi(frames);
        const int automated = options.threaded ? 0 : random.below(5);
        struct Change {
            int32_t index;
            float value;
        } changes[4];
        for (int a = 0; a < automated && a < 4; ++a) changes[a] = {random.below(effect->numParams), automationValue()};
        const int changeCount = std::min(automated, 4);
        for (int c = 0; c < effect->numOutputs; ++c)
            std::fill_n(outputs[c], frames, std::numeric_limits<float>::quiet_NaN());
        fillInput(frames);
        trace("block of %d frames at %.0f Hz, %d MIDI events, %d automation changes", frames,
              host.settings().sampleRate, events, changeCount);

        if (tracing()) {
            for (int c = 0; c < changeCount; ++c) traceChange(changes[c].index, changes[c].value);
        }
        const long allocationsBefore = gHeapAllocations.load();
        const double cpuBefore = threadCpuSeconds();
        for (int c = 0; c < changeCount; ++c) effect->setParameter(effect, changes[c].index, changes[c].value);
        host.sendMidi(effect);
        blocksStarted.fetch_add(1);
        host.process(effect, inputs, outputs, frames);
        const double cost = threadCpuSeconds() - cpuBefore;
        const long allocations = gHeapAllocations.load() - allocationsBefore;

        result.figures.automationEvents += changeCount;
        ++result.figures.blocks;
        result.figures.audioSeconds += frames / host.settings().sampleRate;
        if (!check(allocations == 0, "%ld heap allocations on the audio thread in a block of %d frames",
                   allocations, frames))
            return false;
        float peak = 0;
        for (int c = 0; c < effect->numOutputs; ++c) {
            for (int i = 0; i < frames; ++i) {
                const float sample = outputs[c][i];
                if (!check(std::isfinite(sample), "sample %d of channel %d is not finite (%g) in a block of %d frames",
                           i, c, double(sample), frames) ||
                    !check(std::fabs(sample) < kRunawayLimit, "sample %d of channel %d peaks at %g (over +48 dBFS)",
                           i, c, double(sample)))
                    return false;
                peak = std::max(peak, std::fabs(sample));
            }
        }
        trace("  peak %.3f, %.2f ms of CPU", double(peak), cost * 1e3);
        if (peak < kPeakLimit) {
            loudSince = -1;
        } else if (loudSince < 0) {
            loudSince = result.figures.audioSeconds;
            ++result.figures.quietDowns;
        } else if (!check(result.figures.audioSeconds - loudSince < kQuietDownSeconds,
                          "the output stays over +24 dBFS (%g) for %g s after all sound off", double(peak),
                          kQuietDownSeconds)) {
            return false;
        }
        CostHistory& history = costs[costClass(frames)];
        if (history.count >= 16) {
            const double budget = kCpuRealTimeBudget * frames / host.settings().sampleRate + kCpuFloorSeconds;
            const double limit = std::max(kCpuMedianMultiple * history.median(), budget);
            if (!check(cost <= limit, "a block of %d frames took %.2f ms of CPU, the running median is %.3f ms",
                       frames, cost * 1e3, history.median() * 1e3))
                return false;
        }
        history.add(cost);
        return true;
    }

    void traceChange(int32_t index, float value) {
        char name[256] = {};
        host.dispatch(effect, Vst2::effGetParamName, index, 0, name);
        trace("  parameter %d (%s) from %g to %g", index, name, double(effect->getParameter(effect, index)),
              double(value));
    }

    int chooseFrames() {
        const int listed = int(std::size(kListedBlockSizes));
        int frames = random.chance(3) ? 1 + random.below(maxBlockSize) : kListedBlockSizes[random.below(listed)];
        return std::min(frames, maxBlockSize);
    }
    // Listed sizes each have their class; the sizes between share one per power of two.
    static int costClass(int frames) {
        for (size_t i = 0; i < std::size(kListedBlockSizes); ++i)
            if (kListedBlockSizes[i] == frames) return int(i);
        return int(std::size(kListedBlockSizes)) + std::bit_width(unsigned(frames));
    }

    void fillInput(int frames) {
        for (int c = 0; c < effect->numInputs; ++c) {
            for (int i = 0; i < frames; ++i) inputStore[c][size_t(i)] = 0.25f * std::sin(float(inputPhase + i) * 0.05f);
        }
        inputPhase = (inputPhase + frames) % 125664;
    }

    float automationValue() {
        const int32_t index = random.below(effect->numParams);
        switch (random.below(6)) {
            case 0: return 0.0f;
            case 1: return 1.0f;
            case 2: return effect->getParameter(effect, index);  // the same value again
            case 3: {
                // One step of an integer or list parameter, up or down, from where it is.
                static constexpr float kSteps[] = {1.0f / 127, 1.0f / 100, 1.0f / 16, 1.0f / 3, 1e-6f};
                const float step = kSteps[random.below(int(std::size(kSteps)))];
                const float now = effect->getParameter(effect, index);
                return std::clamp(random.chance(2) ? now + step : now - step, 0.0f, 1.0f);
            }
            default: return random.unit();
        }
    }

    void midi(int status, int data1, int data2, int32_t delta) {
        trace("  MIDI %02X %02X %02X at %d", status, data1, data2, delta);
        host.queueMidi(uint8_t(status), uint8_t(data1), uint8_t(data2), delta);
        ++result.figures.midiEvents;
    }

    void queueRandomMidi(int frames) {
        const uint8_t channel = uint8_t(random.below(16));
        const int32_t delta = random.below(frames);
        const uint8_t key = uint8_t(random.below(128));
        switch (random.below(14)) {
            case 0:
            case 1:
            case 2: {
                static constexpr uint8_t kVelocities[] = {0, 1, 64, 100, 127};
                const uint8_t velocity = random.chance(2) ? kVelocities[random.below(5)] : uint8_t(random.below(128));
                if (velocity > 0) ++result.figures.notes;
                lastKey = key;
                midi(0x90 | channel, key, velocity, delta);
                break;
            }
            case 3:  // the same key twice
                ++result.figures.notes;
                midi(0x90 | channel, lastKey, uint8_t(1 + random.below(127)), delta);
                break;
            case 4: midi(0x80 | channel, random.chance(2) ? lastKey : key, uint8_t(random.below(128)), delta); break;
            case 5: {  // a 14-bit controller pair, or a single controller
                const uint8_t controller = uint8_t(random.below(32));
                midi(0xB0 | channel, controller, uint8_t(random.below(128)), delta);
                if (random.chance(2)) midi(0xB0 | channel, controller + 32, uint8_t(random.below(128)), delta);
                break;
            }
            case 6: midi(0xB0 | channel, uint8_t(random.below(128)), uint8_t(random.below(128)), delta); break;
            case 7: {
                static constexpr uint16_t kBends[] = {0, 0x3FFF, 0x2000, 0x1FFF, 0x2001};
                const uint16_t bend = random.chance(2) ? kBends[random.below(5)] : uint16_t(random.below(0x4000));
                midi(0xE0 | channel, uint8_t(bend & 0x7F), uint8_t(bend >> 7), delta);
                break;
            }
            case 8: midi(0xD0 | channel, uint8_t(random.chance(2) ? 127 * random.below(2) : random.below(128)), 0, delta); break;
            case 9: midi(0xA0 | channel, random.chance(2) ? lastKey : key, uint8_t(random.below(128)), delta); break;
            case 10: midi(0xC0 | channel, uint8_t(random.below(128)), 0, delta); break;
            case 11: midi(0xB0 | channel, uint8_t(random.chance(2) ? 123 : 120), 0, delta); break;  // all notes / sound off
            case 12: midi(0xB0 | channel, 64, uint8_t(random.chance(2) ? 127 : 0), delta); break;   // sustain
            default: {
                static constexpr uint8_t kSystem[] = {0xF8, 0xFA, 0xFC, 0xFE, 0xFF, 0xF0, 0xF7, 0xF2};
                midi(kSystem[random.below(8)], uint8_t(random.below(128)), uint8_t(random.below(128)), delta);
                break;
            }
        }
    }

    // Main thread, between blocks: suspend, the new rate and maximum block size, resume. A host does this on its
    // main thread, whose own parameter changes cannot overlap it: the second thread pauses meanwhile.
    bool changeSampleRate() {
        const double rate = kSampleRates[random.below(int(std::size(kSampleRates)))];
        static constexpr int kMaxBlockSizes[] = {4096, 4096, 512, kMaxFrames};
        maxBlockSize = kMaxBlockSizes[random.below(4)];
        trace("suspend, %.0f Hz, blocks up to %d, resume", rate, maxBlockSize);
        pauseSecondThread(true);
        host.dispatch(effect, Vst2::effStopProcess);
        host.dispatch(effect, Vst2::effMainsChanged, 0, 0);
        host.settings().sampleRate = rate;
        host.timeInfo().sampleRate = rate;
        host.dispatch(effect, Vst2::effSetSampleRate, 0, 0, nullptr, float(rate));
        host.dispatch(effect, Vst2::effSetBlockSize, 0, maxBlockSize);
        host.dispatch(effect, Vst2::effMainsChanged, 0, 1);
        host.dispatch(effect, Vst2::effStartProcess);
        pauseSecondThread(false);
        ++result.figures.sampleRateChanges;
        return true;
    }

    void toggleBypass() {
        bypassed = !bypassed;
        trace("bypass %s", bypassed ? "on" : "off");
        host.dispatch(effect, Vst2::effSetBypass, 0, bypassed ? 1 : 0);
        ++result.figures.bypassToggles;
    }

    void changeTransport() {
        VstTimeInfo& time = host.timeInfo();
        time.flags ^= Vst2::kTransportPlaying;
        time.flags |= Vst2::kTransportChanged;
        time.tempo = 40 + random.below(200);
        trace("transport %s at %.0f bpm", time.flags & Vst2::kTransportPlaying ? "plays" : "stops", time.tempo);
    }

    void readParameterTexts() {
        char buffer[256];
        const int32_t index = random.below(effect->numParams);
        for (int32_t opcode : {Vst2::effGetParamName, Vst2::effGetParamLabel, Vst2::effGetParamDisplay}) {
            std::fill_n(buffer, sizeof buffer, '\x7f');
            host.dispatch(effect, opcode, index, 0, buffer);
        }
    }

    // Main thread: a chunk taken now, restored into this instance and into a fresh one; the patch text read
    // back must equal the text taken.
    bool stateRoundTrip() {
        const bool preset = random.chance(2);
        pauseSecondThread(true);
        const std::vector<uint8_t> saved = host.getChunk(effect, preset);
        const std::string before = text(host.getChunk(effect, true));
        trace("%s chunk of %zu bytes restored here and into a fresh instance", preset ? "program" : "bank",
              saved.size());
        bool ok = check(!saved.empty(), "the %s chunk is empty", preset ? "program" : "bank");
        if (ok) {
            host.setChunk(effect, saved.data(), saved.size(), preset);
            const std::string after = text(host.getChunk(effect, true));
            ok = check(after == before, "the patch text changed when its %s chunk was restored into the same instance: %s",
                       preset ? "program" : "bank", firstDifference(before, after).c_str());
        }
        if (ok) {
            AEffect* fresh = host.create();
            ok = check(fresh != nullptr, "a fresh instance did not start");
            if (ok) {
                host.setChunk(fresh, saved.data(), saved.size(), preset);
                const std::string restored = text(host.getChunk(fresh, true));
                ok = check(restored == before,
                           "the patch text differs after its %s chunk was restored into a fresh instance: %s",
                           preset ? "program" : "bank", firstDifference(before, restored).c_str());
                host.destroy(fresh);
            }
        }
        pauseSecondThread(false);
        ++result.figures.stateRoundTrips;
        return ok;
    }

    // A second instance opened, played for a few blocks and closed while the first one lives on.
    bool secondInstance() {
        trace("second instance");
        AEffect* other = host.create();
        if (!check(other != nullptr, "a second instance did not start")) return false;
        host.queueMidi(0x90, 60, 100, 0);
        host.sendMidi(other);
        for (int b = 0; b < 3; ++b) host.process(other, inputs, outputs, 64);
        host.destroy(other);
        ++result.figures.secondInstances;
        return true;
    }

    // Odd generations pause the second thread; it acknowledges a generation only between two of its calls, so
    // once the acknowledgement matches, no call of the second thread is under way.
    void pauseSecondThread(bool pause) {
        if (!options.threaded) return;
        const int generation = pauseGeneration.fetch_add(1) + 1;
        while (pause && pausedGeneration.load() != generation) std::this_thread::yield();
    }

    // The second thread: random automation of random parameters until the run ends, at most
    // kSecondThreadCallsPerBlock calls for each block the audio thread starts. Unpaced, its calls follow the clock
    // instead of the audio: on a busy machine, which slows the render more than this thread (it sleeps, so the
    // scheduler favours it), the same seconds of audio took four times the calls and more, and the run grew with the
    // machine's load.
    void automateFromSecondThread() {
        Random own{options.seed ^ 0x5EC0DD7AEAD5ull};
        long events = 0;
        int64_t block = -1;
        int callsLeft = 0;
        while (!stopAutomation.load()) {
            const int generation = pauseGeneration.load();
            if (generation & 1) {
                pausedGeneration.store(generation);
                std::this_thread::yield();
                continue;
            }
            if (const int64_t started = blocksStarted.load(); started != block) {
                block = started;
                callsLeft = kSecondThreadCallsPerBlock;
            }
            if (callsLeft == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                continue;
            }
            --callsLeft;
            const int32_t index = own.below(effect->numParams);
            float value = own.unit();
            if (own.chance(3)) value = own.chance(2) ? 0.0f : 1.0f;
            if (own.chance(4)) value = effect->getParameter(effect, index);
            effect->setParameter(effect, index, value);
            ++events;
            if (events % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        secondThreadEvents.store(events);
    }

    const Vst2StressOptions& options;
    Random random;
    Vst2Host host;
    AEffect* effect = nullptr;
    Vst2StressResult result;
    int64_t step = 0;
    int maxBlockSize = 4096;
    bool bypassed = false;
    double loudSince = -1;  // audio time of the first block over +24 dBFS, while the output stays there
    uint8_t lastKey = 60;
    int inputPhase = 0;
    std::array<CostHistory, 32> costs{};
    std::array<std::array<float, kMaxFrames>, kMaxChannels> inputStore{};
    std::array<std::array<float, kMaxFrames>, kMaxChannels> outputStore{};
    float* inputs[kMaxChannels] = {};
    float* outputs[kMaxChannels] = {};
    std::atomic<bool> stopAutomation{false};
    std::atomic<int> pauseGeneration{0};
    std::atomic<int> pausedGeneration{0};
    std::atomic<long> secondThreadEvents{0};
    std::atomic<int64_t> blocksStarted{0};
};

}  // namespace

Vst2StressResult runVst2Stress(const Vst2StressOptions& options) {
    auto run = std::make_unique<StressRun>(options);
    return run->run();
}
