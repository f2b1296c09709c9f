#pragma once
// The processor's instruction-set level (0 none ... 10 AVX-512 with DQ, BW and VL), from its identification and
// from which vector state the operating system saves; and the system report logged once per own-host engine.

#include <cstdint>

namespace QV_ProcessorLevel {

// What the level is computed from.
struct Identification {
    uint32_t maxLeaf = 0;      // leaf 0 EAX
    uint32_t leaf1Ecx = 0;
    uint32_t leaf1Edx = 0;
    uint32_t leaf7Ebx = 0;
    uint32_t leaf13Eax = 0;    // sub-leaf 0: the state components the processor supports
    uint64_t xcr0 = 0;         // the state components the operating system saves
};

int fromIdentification(const Identification& id);
// This machine's level, computed on the first call and kept.
int current();
// The processor feature bit the audio manager reports (leaf 1 ECX bit 0 here); false when unreadable.
bool hasFeatureBit32();

}  // namespace QV_ProcessorLevel

// Logs the plug-in's path, the operating system and the machine's processor, cores, clock and memory.
void QV_logSystemReport();
