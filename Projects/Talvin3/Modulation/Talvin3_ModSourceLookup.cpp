/*
 * Looks up a modulation source by name, maps a source number to its bit in the process block's
 * usage words, and locates a voice's state copy. Without a process block, Talvin3_bindUsageBit
 * leaves both outputs as they were.
 */
#include "Projects/Talvin3/Modulation/Talvin3_ModSourceLookup.h"

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

int32_t Talvin3_findModSource(QV_AudioManServices* audioMan, const char* name) {
    auto* manager = dynamic_cast<QV_AudioMan*>(audioMan);
    return manager ? manager->findModSource(name) : 0;
}

void Talvin3_usageBitFor(int32_t source, int32_t& word, uint32_t& mask) {
    if (source < 24) {
        word = 0;
        mask = source >= 1 ? 1u << (source - 1) : 0u;
    } else {
        word = 1;
        // Source 24 gives bit 0 and source 55 bit 31; from 56 on the mask is 0, since shifting by
        // 32 or more is undefined.
        mask = source - 24 < 32 ? 1u << (source - 24) : 0u;
    }
}

void Talvin3_bindUsageBit(QV_ProcessBlock* processBlock, int32_t source, const uint32_t*& word, uint32_t& mask) {
    if (!processBlock) return;
    int32_t index = 0;
    Talvin3_usageBitFor(source, index, mask);
    word = &processBlock->usageWords[index];
}

void* Talvin3_voiceCopy(QV_AudioObject& module, int32_t voice) {
    // A replica count of 0 still leaves one copy, so voice 0 is accepted.
    const int32_t copies = module.replicaCount > 0 ? module.replicaCount : 1;
    if (!module.stateRegion || voice < 0 || voice >= copies) return nullptr;
    return module.stateRegion + int64_t(voice) * (module.replicaStride & ~3);
}
