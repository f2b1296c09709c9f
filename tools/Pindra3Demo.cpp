// Renders the built-in phrase with the default patch (or a ".kfp" patch named on the command line) to demo.wav:
// stereo, 48 kHz, 32-bit float, in host blocks of 256 samples, and reports length, peak and real-time factor.
// The report and the demo's own errors go to standard output; standard error carries the engine's log.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "DemoPhrase.h"
#include "OfflineHost.h"
#include "PhraseRender.h"
#include "TemporaryProductRoot.h"
#include "WavWriter.h"

namespace {

constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlockSize = 256;
constexpr const char* kOutputFile = "demo.wav";

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::printf("usage: %s [patch.kfp]\n", argv[0]);
        return 2;
    }
    // The demo renders the product as shipped: none of the user's preferences or MIDI assignments.
    const TemporaryProductRoot root;
    OfflineHost host(kSampleRate, kBlockSize);
    if (argc == 2) {
        if (!host.loadPatchFile(argv[1])) {
            std::printf("demo: could not load the patch '%s'\n", argv[1]);
            return 1;
        }
    } else {
        host.loadDefaultPatch();
    }

    const StereoTake take = renderPhrase(host, demoPhrase(), kPhraseSeconds);
    const int64_t total = int64_t(take.left.size());
    std::vector<float> interleaved(size_t(total) * 2);
    for (size_t i = 0; i < take.left.size(); ++i) {
        interleaved[2 * i] = take.left[i];
        interleaved[2 * i + 1] = take.right[i];
    }
    const double renderSeconds = take.renderSeconds;

    float peak = 0.0f;
    bool finite = true;
    for (float sample : interleaved) {
        finite = finite && std::isfinite(sample);
        peak = std::max(peak, std::fabs(sample));
    }
    if (!writeStereoFloatWav(kOutputFile, interleaved, uint32_t(kSampleRate))) {
        std::printf("demo: could not write %s\n", kOutputFile);
        return 1;
    }
    const double seconds = double(total) / kSampleRate;
    std::printf("%s: %.3f s (%lld samples), stereo, 48 kHz, 32-bit float\n", kOutputFile, seconds,
                static_cast<long long>(total));
    std::printf("peak level: %.4f (%.1f dBFS)%s\n", double(peak),
                peak > 0 ? 20.0 * std::log10(double(peak)) : -INFINITY, finite ? "" : ", NON-FINITE SAMPLES");
    std::printf("real-time factor: %.1fx (%.3f s to render)\n", renderSeconds > 0 ? seconds / renderSeconds : 0.0,
                renderSeconds);
    return finite ? 0 : 1;
}
