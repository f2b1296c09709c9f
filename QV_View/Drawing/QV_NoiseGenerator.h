#pragma once
// The cheap noise of the image filters: two 32-bit words; each draw advances them and gives a float in [1, 2)
// made from the low 23 bits of the value. One process-wide generator is shared by every noise user; a seeded
// local one gives repeatable pictures.
#include <cstdint>

namespace QV_Noise {

struct Generator {
    uint32_t step = 0;
    uint32_t value = 0;

    // A generator whose sequence depends only on the seed (its integer part).
    static Generator seeded(float seed);
    float draw();
};

// One draw of the process-wide generator. Its words are atomics, read and written relaxed: threads that draw at
// the same time only disturb each other's sequence.
float drawShared();
// The process-wide generator's words now, to follow its sequence.
Generator sharedSnapshot();

}  // namespace QV_Noise
