/*
 * Resolves modulation source names through the audio manager and turns source numbers into usage
 * bits.
 */
#include "Projects/Talvin3/Talvin3_ModSourceLookup.h"

#include "VoxarumFrame/QV_AudioMan.h"

int32_t Talvin3_findModSource(QV_AudioManServices* audioMan, const char* name) {
    auto* manager = dynamic_cast<QV_AudioMan*>(audioMan);
    // Another kind of service object gives 0.
    return manager ? manager->findModSource(name) : 0;
}

void Talvin3_usageBitFor(int32_t source, int32_t& word, uint32_t& mask) {
    if (source < 24) {
        word = 0;
        mask = source >= 1 ? 1u << (source - 1) : 0u;
    } else {
        word = 1;
        // Shifting by 32 or more is undefined, so sources from 56 up get an empty mask.
        mask = source - 24 < 32 ? 1u << (source - 24) : 0u;
    }
}
