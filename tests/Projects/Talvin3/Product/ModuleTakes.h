#pragma once
// The product as a musician plays it: the VST 2 module as it ships (the plain Release build) in the offline VST 2
// host. Every take is a fresh instance at the host's rate; a preset is handed over as a host hands over a program,
// then the take waits half a second, as a musician does after choosing a sound, before any key goes down.
// What the module writes to its log while it plays is kept with the take: read from the log file the module
// writes for a musician, in a product root of the takes' own.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Vst2Host.h"
#include "support/TempFolder.h"

class ModuleTakes {
public:
    static constexpr int32_t kBlock = 256;
    static constexpr double kWait = 0.5;

    struct Take {
        double rate = 0.0;
        std::vector<float> left, right;  // from the first key down
        size_t released = 0;             // the sample at which the keys were let go
        std::string log;
    };

    // A channel message the musician sends before playing (a controller set to where the keys are played with).
    struct Control {
        uint8_t status = 0, data1 = 0, data2 = 0;
    };

    // The module's folders, its log among them, go into a root of the takes' own before the module runs any
    // code, for the life of the process (the module chooses its log once and keeps it): the log reaches neither
    // the standard error nor a log file on the desktop, and only this process writes to it, so that what it
    // gains during a take is what that take logged. The user's own presets and preferences stay out of it too.
    explicit ModuleTakes(const std::string& modulePath) : logFile(productRoot().file("state/Pindra3/Pindra3.log")) {
        setenv("VOXARUM_ROOT", productRoot().path().c_str(), 1);
        setenv("XDG_DESKTOP_DIR", productRoot().file("desktop").c_str(), 1);
        unsetenv("PINDRA3_LOG_TO_STDERR");
        loaded = host.loadModule(modulePath, &error);
    }

    bool ready() const { return loaded; }
    const std::string& loadError() const { return error; }

    // Plays `keys` at `velocity` for `hold` seconds and lets go for `release` seconds; `controls` go with the
    // first block of the wait. `patch` is the program the host hands over; empty plays what a new instance
    // sounds on its own (the default patch).
    Take play(const std::string& patch, double rate, const std::vector<int>& keys, int velocity, double hold,
              double release, const std::vector<Control>& controls = {}) {
        Take take;
        take.rate = rate;
        const uintmax_t logStart = logSize(logFile);
        host.settings().sampleRate = rate;
        host.settings().blockSize = kBlock;
        host.timeInfo().sampleRate = rate;
        AEffect* effect = host.create();
        if (!effect) {
            take.log = "the module made no instance";
            return take;
        }
        if (!patch.empty()) host.setChunk(effect, patch.data(), patch.size(), true);
        for (const Control& control : controls) host.queueMidi(control.status, control.data1, control.data2);
        std::vector<float> waitLeft, waitRight;
        render(effect, seconds(kWait, rate), waitLeft, waitRight);
        // Whole from the start: a take grown block by block copies itself over and over.
        take.left.reserve(seconds(hold, rate) + seconds(release, rate));
        take.right.reserve(take.left.capacity());
        for (int key : keys) host.queueMidi(0x90, uint8_t(key), uint8_t(velocity));
        render(effect, seconds(hold, rate), take.left, take.right);
        take.released = take.left.size();
        for (int key : keys) host.queueMidi(0x80, uint8_t(key), 0);
        render(effect, seconds(release, rate), take.left, take.right);
        host.destroy(effect);
        take.log = logSince(logStart);
        return take;
    }

private:
    // Made before the module loads, so that it goes when the process ends, after the module's own last words.
    static const TempFolder& productRoot() {
        static const TempFolder root;
        return root;
    }

    static size_t seconds(double s, double rate) { return size_t(std::lround(s * rate / kBlock)) * kBlock; }

    // Whole blocks until `count` samples are rendered; the queued keys go with the first block.
    void render(AEffect* effect, size_t count, std::vector<float>& left, std::vector<float>& right) {
        float l[kBlock], r[kBlock];
        float* outputs[2] = {l, r};
        for (size_t done = 0; done < count; done += kBlock) {
            host.sendMidi(effect);
            host.process(effect, nullptr, outputs, kBlock);
            left.insert(left.end(), l, l + kBlock);
            right.insert(right.end(), r, r + kBlock);
        }
    }

    static uintmax_t logSize(const std::string& path) {
        std::error_code missing;
        const uintmax_t size = std::filesystem::file_size(path, missing);
        return missing ? 0 : size;
    }

    static std::string textFrom(const std::string& path, uintmax_t offset) {
        std::ifstream in(path, std::ios::binary);
        in.seekg(std::streamoff(offset));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // What the log gained since it held `start` bytes; a log that grew past its limit meanwhile went on in a
    // fresh file, and its start is in the file it became.
    std::string logSince(uintmax_t start) const {
        if (logSize(logFile) >= start) return textFrom(logFile, start);
        return textFrom(logFile + ".1", start) + textFrom(logFile, 0);
    }

    std::string logFile;
    Vst2Host host;
    bool loaded = false;
    std::string error;
};
