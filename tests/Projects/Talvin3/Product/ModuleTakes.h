#pragma once
// The product as a musician plays it: the VST 2 module as it ships (the plain Release build) in the offline VST 2
// host. Every take is a fresh instance at the host's rate; a preset is handed over as a host hands over a program,
// then the take waits half a second, as a musician does after choosing a sound, before any key goes down.
// What the module writes to its log while it plays is kept with the take.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Vst2Host.h"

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

    explicit ModuleTakes(const std::string& modulePath) { loaded = host.loadModule(modulePath, &error); }

    bool ready() const { return loaded; }
    const std::string& loadError() const { return error; }

    // Plays `keys` at `velocity` for `hold` seconds and lets go for `release` seconds. `patch` is the program
    // the host hands over; empty plays what a new instance sounds on its own (the default patch).
    Take play(const std::string& patch, double rate, const std::vector<int>& keys, int velocity, double hold,
              double release) {
        Take take;
        take.rate = rate;
        LogToFile log;
        host.settings().sampleRate = rate;
        host.settings().blockSize = kBlock;
        host.timeInfo().sampleRate = rate;
        AEffect* effect = host.create();
        if (!effect) {
            take.log = "the module made no instance";
            return take;
        }
        if (!patch.empty()) host.setChunk(effect, patch.data(), patch.size(), true);
        std::vector<float> waitLeft, waitRight;
        render(effect, seconds(kWait, rate), waitLeft, waitRight);
        for (int key : keys) host.queueMidi(0x90, uint8_t(key), uint8_t(velocity));
        render(effect, seconds(hold, rate), take.left, take.right);
        take.released = take.left.size();
        for (int key : keys) host.queueMidi(0x80, uint8_t(key), 0);
        render(effect, seconds(release, rate), take.left, take.right);
        host.destroy(effect);
        take.log = log.text();
        return take;
    }

private:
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

    // The module writes its log to standard error: for the life of this object that goes to a file of its own.
    class LogToFile {
    public:
        LogToFile() {
            std::fflush(stderr);
            char name[] = "/tmp/module-take-log-XXXXXX";
            file = mkstemp(name);
            if (file < 0) return;
            unlink(name);
            saved = dup(STDERR_FILENO);
            dup2(file, STDERR_FILENO);
        }
        ~LogToFile() {
            restore();
            if (file >= 0) close(file);
        }
        std::string text() {
            restore();
            std::string read;
            if (file < 0) return read;
            lseek(file, 0, SEEK_SET);
            char buffer[4096];
            for (ssize_t n; (n = ::read(file, buffer, sizeof buffer)) > 0;) read.append(buffer, size_t(n));
            return read;
        }

    private:
        void restore() {
            if (saved < 0) return;
            std::fflush(stderr);
            dup2(saved, STDERR_FILENO);
            close(saved);
            saved = -1;
        }
        int file = -1, saved = -1;
    };

    Vst2Host host;
    bool loaded = false;
    std::string error;
};
