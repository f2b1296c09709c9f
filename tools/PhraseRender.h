#pragma once
// Plays a phrase through an offline host the way a plug-in host drives the product: each event queued into the
// block it falls in, at its offset, and the host's idle timer ticking every 0.05 s between blocks. The demo and
// the golden-render tests both render through here, so they hear the same thing.

#include <cstdint>
#include <vector>

#include "DemoPhrase.h"

class OfflineHost;

struct StereoTake {
    std::vector<float> left, right;
    // Time spent in the host's render calls alone (idle ticks and copying excluded).
    double renderSeconds = 0.0;
};

// Renders whole host blocks until at least `seconds` of audio exist.
StereoTake renderPhrase(OfflineHost& host, const std::vector<PhraseEvent>& phrase, double seconds);
