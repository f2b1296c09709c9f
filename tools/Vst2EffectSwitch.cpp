// Switches a VST 2 module's delay and reverb on while a chord is held, and counts the pages its audio thread meets
// for the first time: an audio thread of its own plays 64-frame blocks at 48 kHz as fast as it can, and after a
// second the switch comes one way: "automation" (the parameters set on the audio thread between two blocks),
// "parameter" (set on another thread, as an editor or a host's own thread does) or "state" (a state with both on,
// loaded on another thread). Three seconds later the chord is let go and the effects must ring on: echoes and a
// tail where the notes alone end within 0.2 s (should they not have come on yet, the chord plays again until
// they have, for a minute at most).
// The audio thread's minor faults are counted around each block and around a switch made on it. The program runs
// without the sanitizers, whose own memory would be counted with the module's.
//   vst2_effect_switch PLUGIN.so automation|parameter|state
// Prints "switched B" (the first block after the switch), "heard 0|1" and a line "faults B N" for every block B from
// the first on that met N pages. Exit status: 0 measured, 2 usage, 4 the module did not load, made no instance or has
// no delay and reverb switches.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "PatchLines.h"
#include "Vst2Host.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 64;
constexpr int kBlocksPerSecond = int(kRate / kBlock);
constexpr int kBefore = kBlocksPerSecond;
constexpr int kAfter = 3 * kBlocksPerSecond;
const int kChord[] = {48, 55, 60, 64, 67};

long minorFaultsOfThisThread() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

enum class Way { Automation, Parameter, State };

class Player {
public:
    explicit Player(const std::string& module) {
        host.settings().sampleRate = kRate;
        host.settings().blockSize = kBlock;
        host.timeInfo().sampleRate = kRate;
        std::string error;
        if (host.loadModule(module, &error)) effect = host.create();
    }
    ~Player() {
        if (effect) host.destroy(effect);
    }

    // The host index of the parameter the plug-in names so, -1 when there is none.
    int32_t parameterIndex(const std::string& name) {
        for (int32_t i = 0; i < effect->numParams; ++i) {
            char text[256] = {};
            host.dispatch(effect, Vst2::effGetParamName, i, 0, text);
            if (name == text) return i;
        }
        return -1;
    }
    std::string state() {
        const std::vector<uint8_t> bytes = host.getChunk(effect, true);
        return std::string(bytes.begin(), bytes.end());
    }
    void loadState(const std::string& text) { host.setChunk(effect, text.data(), text.size(), true); }

    // One block with what is queued: its minor faults on this thread; its loudest sample raises `peak`.
    long block(float* peak) {
        float* outputs[2] = {left, right};
        const long before = minorFaultsOfThisThread();
        host.sendMidi(effect);
        host.process(effect, nullptr, outputs, kBlock);
        const long faults = minorFaultsOfThisThread() - before;
        for (int32_t i = 0; i < kBlock; ++i) *peak = std::max({*peak, std::fabs(left[i]), std::fabs(right[i])});
        return faults;
    }
    void press(bool down) {
        for (int key : kChord) host.queueMidi(down ? 0x90 : 0x80, uint8_t(key), down ? 110 : 0);
    }

    Vst2Host host;
    AEffect* effect = nullptr;

private:
    float left[kBlock] = {}, right[kBlock] = {};
};

// Lets the chord go and listens for a second: what sounds after the first third of it is the effects'.
bool ringsOn(Player& player) {
    player.press(false);
    float after = 0.0f;
    for (int b = 0; b < kBlocksPerSecond; ++b) {
        float peak = 0.0f;
        player.block(&peak);
        if (b > kBlocksPerSecond / 3) after = std::max(after, peak);
    }
    return after > 1e-3f;
}

int usage() {
    std::fputs("usage: vst2_effect_switch PLUGIN.so automation|parameter|state\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    const std::string wayName = argv[2];
    Way way;
    if (wayName == "automation") way = Way::Automation;
    else if (wayName == "parameter") way = Way::Parameter;
    else if (wayName == "state") way = Way::State;
    else return usage();

    Player player(argv[1]);
    if (!player.effect) return 4;
    const int32_t delay = player.parameterIndex("main: Active Delay");
    const int32_t reverb = player.parameterIndex("main: Active Reverb");
    std::string effectsOn = player.state();
    if (delay < 0 || reverb < 0 || !setPatchLines(effectsOn, {{"main", "#Delay", "1"}, {"main", "#Reverb", "1"}}))
        return 4;
    const auto switchOn = [&] {
        if (way == Way::State) {
            player.loadState(effectsOn);
            return;
        }
        player.effect->setParameter(player.effect, delay, 1.0f);
        player.effect->setParameter(player.effect, reverb, 1.0f);
    };
    const bool onAudioThread = way == Way::Automation;

    std::vector<long> faults(size_t(kBefore + kAfter), 0);
    int switchedAt = -1;
    bool heard = false;
    std::atomic<bool> waiting{false}, switched{false};
    std::thread audio([&] {
        float peak = 0.0f;
        player.press(true);
        for (int b = 0; b < kBefore + kAfter; ++b) {
            if (b == kBefore) {
                if (onAudioThread) {
                    const long before = minorFaultsOfThisThread();
                    switchOn();
                    faults[size_t(b)] += minorFaultsOfThisThread() - before;
                } else {
                    // Another thread switches between two blocks while this one waits.
                    waiting = true;
                    while (!switched.load()) std::this_thread::yield();
                }
                switchedAt = b;
            }
            faults[size_t(b)] += player.block(&peak);
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(heard = ringsOn(player)) && std::chrono::steady_clock::now() < giveUp) {
            player.press(true);
            for (int b = 0; b < kBlocksPerSecond / 2; ++b) player.block(&peak);
        }
    });
    if (!onAudioThread) {
        while (!waiting.load()) std::this_thread::yield();
        switchOn();
        switched = true;
    }
    audio.join();

    std::printf("switched %d\nheard %d\n", switchedAt, heard ? 1 : 0);
    for (size_t b = 0; b < faults.size(); ++b)
        if (faults[b] != 0) std::printf("faults %zu %ld\n", b, faults[b]);
    return 0;
}
