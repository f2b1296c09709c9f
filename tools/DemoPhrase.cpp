#include "DemoPhrase.h"

#include <algorithm>
#include <cmath>

#include "OfflineHost.h"

namespace {

std::vector<PhraseEvent> makePhrase() {
    std::vector<PhraseEvent> events;
    auto note = [&events](double start, double length, int32_t key, int32_t velocity) {
        events.push_back({start, key, velocity});
        events.push_back({start + length, key, 0});
    };
    // The default patch plays every voice at one level whatever the velocity, so the peak follows how many voices
    // sound together: three at most here (the bass under two overlapping melody notes, or the last chord), which
    // keeps the peak near -2 dBFS.
    note(0.0, 6.0, 48, 80);
    // Each melody note starts before the previous one ends (0.1 s of overlap); no key follows itself.
    const int32_t melody[] = {76, 74, 72, 74, 76, 79, 77, 76, 74, 72, 74, 71};
    double start = 0.5;
    for (int32_t key : melody) {
        note(start, 0.5, key, 100);
        start += 0.4;
    }
    // A last chord once the bass is released, let go early enough to leave its tail.
    for (int32_t key : {60, 67, 76}) note(6.0, 1.0, key, 90);
    std::stable_sort(events.begin(), events.end(),
                     [](const PhraseEvent& a, const PhraseEvent& b) { return a.seconds < b.seconds; });
    return events;
}

}  // namespace

const std::vector<PhraseEvent>& demoPhrase() {
    static const std::vector<PhraseEvent> phrase = makePhrase();
    return phrase;
}

void queuePhraseBlock(OfflineHost& host, const std::vector<PhraseEvent>& phrase, int64_t blockStart) {
    const int64_t blockEnd = blockStart + host.blockSize();
    for (const PhraseEvent& event : phrase) {
        const int64_t at = std::llround(event.seconds * host.sampleRate());
        if (at < blockStart || at >= blockEnd) continue;
        const int32_t offset = int32_t(at - blockStart);
        if (event.velocity > 0) host.noteOn(event.key, event.velocity, offset);
        else host.noteOff(event.key, offset);
    }
}
