// Plays a held chord through a VST 2 module in the offline host and writes the output as a WAV file: the quick
// check that a built or installed module loads and sounds, with no host program around it. The chord starts at
// the first block and is let go one second before the end; the line printed gives the output's peak and RMS.
// --editor opens the instance's editor (with no parent window), idles it a few times and closes it before playing:
// what it cannot find of its resources shows in the plug-in's log.
//   vst2_chord PLUGIN.so OUT.wav [--seconds S] [--notes "60 64 67"] [--editor]
// Exit status: 0 played, 2 usage, 4 the module did not load or made no instance, 8 the output is silent.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Vst2Host.h"
#include "WavWriter.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

int usage() {
    std::fputs("usage: vst2_chord PLUGIN.so OUT.wav [--seconds S] [--notes \"60 64 67\"] [--editor]\n", stderr);
    return 2;
}

std::string decibels(double value) {
    if (value <= 0) return "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 20 * std::log10(value));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string plugin = argv[1], out = argv[2];
    double seconds = 3;
    std::vector<int> notes{60, 64, 67};
    bool editor = false;
    for (int i = 3; i < argc; i += 2) {
        if (std::string(argv[i]) == "--editor") {
            editor = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) return usage();
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--seconds") {
            seconds = std::atof(value.c_str());
            if (!(seconds >= 1.5 && seconds <= 600)) return usage();
        } else if (option == "--notes") {
            notes.clear();
            std::istringstream keys(value);
            for (int key; keys >> key;) {
                if (key < 0 || key > 127) return usage();
                notes.push_back(key);
            }
            if (notes.empty() || notes.size() > 16) return usage();
        } else {
            return usage();
        }
    }

    Vst2Host host({.sampleRate = kRate, .blockSize = kBlock});
    std::string error;
    if (!host.loadModule(plugin, &error)) {
        std::fprintf(stderr, "vst2_chord: %s\n", error.c_str());
        return 4;
    }
    AEffect* effect = host.create();
    if (!effect) {
        std::fprintf(stderr, "vst2_chord: %s made no instance\n", plugin.c_str());
        return 4;
    }
    if (editor) {
        if (!host.openEditor(effect, 0)) {
            std::fprintf(stderr, "vst2_chord: the editor did not open\n");
            return 4;
        }
        for (int i = 0; i < 10; ++i) host.idleEditor(effect);
        host.closeEditor(effect);
    }
    host.timeInfo().flags |= Vst2::kTransportPlaying;

    const auto blocks = int32_t(std::ceil(seconds * kRate / kBlock));
    const int32_t releaseBlock = blocks - int32_t(kRate / kBlock);
    std::vector<float> left(kBlock), right(kBlock), interleaved;
    interleaved.reserve(size_t(blocks) * kBlock * 2);
    float* outputs[2] = {left.data(), right.data()};
    for (int32_t b = 0; b < blocks; ++b) {
        if (b == 0 || b == releaseBlock) {
            for (int key : notes) host.queueMidi(b == 0 ? 0x90 : 0x80, uint8_t(key), b == 0 ? 100 : 0);
            host.sendMidi(effect);
        }
        host.process(effect, nullptr, outputs, kBlock);
        for (int32_t i = 0; i < kBlock; ++i) {
            interleaved.push_back(left[size_t(i)]);
            interleaved.push_back(right[size_t(i)]);
        }
    }
    host.destroy(effect);

    double peak = 0, sum = 0;
    for (float sample : interleaved) {
        peak = std::max(peak, double(std::fabs(sample)));
        sum += double(sample) * sample;
    }
    const double rms = std::sqrt(sum / double(interleaved.size()));
    if (!writeStereoFloatWav(out, interleaved, uint32_t(kRate))) {
        std::fprintf(stderr, "vst2_chord: could not write %s\n", out.c_str());
        return 1;
    }
    const std::string line = "wav=" + out + " seconds=" + std::to_string(double(blocks) * kBlock / kRate) +
                             " peak_dbfs=" + decibels(peak) + " rms_dbfs=" + decibels(rms);
    if (peak < 1e-4 || !std::isfinite(sum)) {
        std::fprintf(stderr, "vst2_chord: the output is silent or not finite: %s\n", line.c_str());
        return 8;
    }
    std::printf("OK %s\n", line.c_str());
    return 0;
}
