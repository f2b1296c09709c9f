// Noise generation of the modulation noise source (audio thread).
#include "Projects/Talvin3/Modulation/ModNoise.h"

#include <cmath>
#include <cstring>

#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

std::atomic<uint32_t> ModNoise::seedGenerator{ModNoise::kInitialSeed};

ModNoise::ModNoise(QV_AudioManServices* audioMan, const char* name) : QV_AudioObject(audioMan, name) {
    setLayout(kFlags, 0, 0, 1, 1);
}

QV_ProcessFunction ModNoise::getProcessFunction(QV_ProcessBlock*) { return &ModNoise::process; }

uint32_t ModNoise::nextVoiceSeed() {
    uint32_t current = seedGenerator.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        // A failed exchange reloads current, so next is computed afresh from the winner's value
        // and no two callers take the same step. Relaxed order is enough, as no other data is
        // published through the generator.
        next = current * 461846541u + 3159002141u;
    } while (!seedGenerator.compare_exchange_weak(current, next, std::memory_order_relaxed));
    return next;
}

void ModNoise::resetSeedGeneratorForTesting() { seedGenerator.store(kInitialSeed, std::memory_order_relaxed); }

void ModNoise::setSampleRate(QV_ProcessBlock*) {
    if (!stateRegion) return;
    int32_t copies = replicaCount > 0 ? replicaCount : 1;
    // The stride is rounded down to a multiple of four bytes, and a replica count of 0 still means
    // one copy. Clearing the flag defers the real work to the voice's next process call.
    int64_t step = replicaStride & ~3;
    for (int32_t v = 0; v < copies; ++v)
        reinterpret_cast<ModNoiseState*>(stateRegion + v * step)->initialised = 0;
}

void ModNoise::getModSourceName(int32_t output, QV_ModSourceName* slot) {
    QV_AudioObject::getModSourceName(output, slot);
    slot->lastValue = 1;
}

void ModNoise::process(int32_t* start, int32_t* length, CircuitModule* entry, QV_ProcessBlock* processBlock) {
    auto* r = static_cast<ModNoiseState*>(entry->instanceState);
    if (!r || !processBlock) return;
    float sr = processBlock->sampleRate;
    if (r->initialised == 0) {
        r->seed = nextVoiceSeed();
        r->initialised = 1;
        // 1256.6371 is 400 pi: 100 Hz at one value per four samples gives tan(pi * 100 / (sr /
        // 4)), about 0.0285 at 44100.
        r->g = std::tan((1.0f / sr) * 1256.6371f);
        r->k = 1.44f;
        float d = (1.44f + r->g) * r->g + 1.0f;
        r->a1 = 1.0f / d;
        r->a2 = r->a1 * r->g;
        r->a3 = r->a2 * r->g;
    }
    // Setup comes before this test, so even an empty call seeds the voice.
    if (*length <= 0) return;
    QV_AudioObject* module = entry->module;
    int32_t section = module ? module->firstModSource : -1;
    // The chunk holds four units; a range outside it or a section the buffer lacks is not ours to write.
    if (section < 0 || section >= processBlock->sectionCount || !processBlock->modulationBuffer) return;
    if (*start < 0 || *start + *length > 4) return;
    float amplitude = amplitudeFor(sr);
    float* out = processBlock->modulationBuffer + section * QV_ProcessBlock::kSectionFloats + 4 * *start;
    uint32_t seed = r->seed;
    float s1 = r->s1, s2 = r->s2;
    const float a1 = r->a1, a2 = r->a2, a3 = r->a3;
    // v1 and v2 are the band-pass and low-pass outputs of a trapezoidal state-variable filter; the
    // states s1 and s2 are updated only after both are known, since each output needs the old
    // pair.
    for (int32_t j = 0; j < 4 * *length; ++j) {
        float v3 = whiteNoise(seed) * amplitude - s2;
        float v1 = a2 * v3 + a1 * s1;
        float v2 = a2 * s1 + s2 + a3 * v3;
        s1 = float(2.0 * double(v1) - double(s1));
        s2 = float(2.0 * double(v2) - double(s2));
        out[j] = v2;
    }
    // Written back so that the next chunk continues the same noise and filter motion without a
    // step.
    r->s1 = s1;
    r->s2 = s2;
    r->seed = seed;
}
