// Host bypass: the dry input runs through one delay line per channel so that switching bypass on or off keeps
// the timing of the processed signal. Both block kinds write every input sample into the lines, so a switch to
// bypass continues from a filled line without a gap.
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

namespace {
constexpr int32_t kBypassChannels = 16;
constexpr int32_t kBypassRing = 4096;
}  // namespace

void QV_AudioMan::createBypassDelays() {
    for (QV_SampleDelay*& line : bypassDelays) {
        if (line) continue;
        line = new QV_SampleDelay;
        line->allocate(kBypassRing, kBypassRing - 1);
    }
}

void QV_AudioMan::releaseBypassDelays() {
    for (QV_SampleDelay*& line : bypassDelays) {
        if (!line) continue;
        line->release();
        delete line;
        line = nullptr;
    }
}

void QV_AudioMan::renderBypassed() {
    QV_ProcessBlock* pb = processBlock;
    if (!pb) return;
    const int32_t outputs = info.mainOutputChannels < kBypassChannels ? info.mainOutputChannels : kBypassChannels;
    const int32_t n = int32_t(pb->blockLength);
    const int32_t reported = info.reportedLatency;
    int32_t handled = 0;
    for (; handled < outputs; ++handled) {
        const float* input = pb->mainInputs[handled];
        float* output = pb->outputs[handled];
        QV_SampleDelay* line = bypassDelays[handled];
        if (!input || !output || !line) break;
        // A too-long latency is reported for every block it is asked for, not only once.
        line->lastReportedClamp = 0;
        line->set(reported);
        // Read before write: the output is the input delayed by the setting plus one sample. An input that is
        // also the output buffer stays correct because each sample is read before it is overwritten.
        for (int32_t j = 0; j < n; ++j) {
            float v = line->read();
            line->write(input[j]);
            output[j] = v;
        }
    }
    for (int32_t c = 0; c < kBypassChannels; ++c) {
        const bool used = c < handled;
        levelMetersA[c] = used ? 0.0f : -1.0f;
        levelMetersA[16 + c] = 0.0f;
        levelMetersB[c] = used ? 0.0f : -1.0f;
        levelMetersB[16 + c] = 0.0f;
    }
}

void QV_AudioMan::writeBypassDelays() {
    QV_ProcessBlock* pb = processBlock;
    if (!pb) return;
    const int32_t outputs = info.mainOutputChannels < kBypassChannels ? info.mainOutputChannels : kBypassChannels;
    const int32_t n = int32_t(pb->blockLength);
    if (n <= 0) return;
    for (int32_t c = 0; c < outputs; ++c) {
        const float* input = pb->mainInputs[c];
        QV_SampleDelay* line = bypassDelays[c];
        if (!input || !line) continue;
        for (int32_t j = 0; j < n; ++j) line->write(input[j]);
    }
}
