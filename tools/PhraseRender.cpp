/*
 * Each pass runs a due idle tick, queues the block's events, then renders straight into the take
 * with only that call timed.
 */
#include "PhraseRender.h"

#include <chrono>
#include <cmath>

#include "OfflineHost.h"

namespace {
constexpr double kIdleIntervalSeconds = 0.05;
}  // namespace

StereoTake renderPhrase(OfflineHost& host, const std::vector<PhraseEvent>& phrase, double seconds) {
    const int32_t block = host.blockSize();
    // Rounds up to whole blocks: 1 s at 48 kHz in blocks of 256 gives 188 blocks, 48128 samples.
    const int64_t total = int64_t(std::ceil(seconds * host.sampleRate() / block)) * block;
    const int64_t idleInterval = int64_t(host.sampleRate() * kIdleIntervalSeconds);
    StereoTake take;
    take.left.resize(size_t(total));
    take.right.resize(size_t(total));
    int64_t nextIdle = 0;
    for (int64_t start = 0; start < total; start += block) {
        if (start >= nextIdle) {
            host.idle();
            // Counts from the due time, so lateness does not add up: ticks due at 2400 and 4800
            // run at 2560 and 4864.
            nextIdle += idleInterval;
        }
        queuePhraseBlock(host, phrase, start);
        const auto before = std::chrono::steady_clock::now();
        host.render(take.left.data() + start, take.right.data() + start);
        take.renderSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    }
    return take;
}
