#pragma once
// The demo's built-in phrase: a held bass note under a melody whose notes overlap, a last chord, then every note
// released and the tails left to ring.

#include <cstdint>
#include <vector>

class OfflineHost;

struct PhraseEvent {
    double seconds;
    int32_t key;
    int32_t velocity;  // 0 releases the key
};

constexpr double kPhraseSeconds = 8.0;

// Sorted by time.
const std::vector<PhraseEvent>& demoPhrase();

// Queues the events that fall into the block starting at sample `blockStart`, at their offsets inside it.
void queuePhraseBlock(OfflineHost& host, const std::vector<PhraseEvent>& phrase, int64_t blockStart);
