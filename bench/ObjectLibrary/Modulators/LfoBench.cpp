// One chunk of modulation for 16 voices: the product's two LFOs (block generator) and the noise source per
// voice, as the voice circuit runs them. The goal is below 5 us per chunk.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ObjectLibrary/Modulators/QV_Lfo.h"
#include "Projects/Talvin3/Modulation/ModNoise.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "tests/ObjectLibrary/Modulators/NeutralCoreHost.h"

namespace {

constexpr int kVoices = 16;
// More than the three sections the modules occupy; the buffer and `sectionCount` must both follow
// this number.
constexpr int kSections = 8;

// Neutral answers to everything but the block and the random numbers the noise shapes draw.
class BenchAudioMan : public NeutralCoreHost {
public:
    QV_ProcessBlock* getProcessBlock() override { return block; }
    // Steps a linear congruential generator that wraps at 32 bits, then scales its upper 24 bits
    // to a fraction below 1. From seed 1 the first fraction is about 0.236, which in the range -1
    // to 1 gives about -0.527.
    float getRandomInRange(float minimum, float maximum) override {
        seed = seed * 1664525u + 1013904223u;
        return minimum + (maximum - minimum) * float(seed >> 8) / 16777216.0f;
    }
    QV_ProcessBlock* block = nullptr;
    // A fixed start gives every run the same sequence of draws.
    uint32_t seed = 1;
};

// Hands a module its state copies and parameter block and keeps one run record per voice.
struct Placed {
    // The module receives raw pointers into this object's vectors, so they must not be resized
    // while it is in use. Regions and replica layout are set before `memoryAssigned`, and the
    // process function is fetched last.
    Placed(QV_AudioObject* module, int32_t section, QV_ProcessBlock* block) : module(module) {
        // Rounds one voice's state up to a multiple of 16 bytes: 100 becomes 112.
        int32_t stride = (module->getStateSize() + 15) & ~15;
        state.assign(size_t(stride) * kVoices / 4, 0u);
        // The division drops a remainder, which the four extra words cover.
        parameters.assign(size_t(module->getParameterSize()) / 4 + 4, 0u);
        module->stateRegion = reinterpret_cast<uint8_t*>(state.data());
        module->parameterRegion = reinterpret_cast<uint8_t*>(parameters.data());
        module->stateWords = module->getStateSize() / 4;
        module->replicaCount = kVoices;
        module->replicaStride = stride;
        module->firstModSource = module->firstBufferSection = section;
        module->memoryAssigned(block);
        module->setSampleRate(block);
        function = module->getProcessFunction(block);
        entries = std::vector<CircuitModule>(kVoices);
        for (int v = 0; v < kVoices; ++v) {
            // Each voice gets its own state copy, while all voices share one parameter block.
            entries[size_t(v)].instanceState = reinterpret_cast<uint8_t*>(state.data()) + size_t(v) * stride;
            entries[size_t(v)].parameters = module->parameterRegion;
            entries[size_t(v)].module = module;
            entries[size_t(v)].voiceIndex = uint8_t(v);
        }
    }
    void run(int v, QV_ProcessBlock* block) {
        // Four units of 16 samples make the 64-sample chunk. Both values are fresh locals because
        // the function takes them by address.
        int32_t start = 0, length = 4;
        function(&start, &length, &entries[size_t(v)], block);
    }
    QV_AudioObject* module;
    std::vector<uint32_t> state, parameters;
    std::vector<CircuitModule> entries;
    QV_ProcessFunction function = nullptr;
};

void configure(QV_Lfo& lfo) {
    lfo.setProcessMode(2);
    lfo.setDelayTimeScale(1.6f);
    lfo.setFadeTimeScale(3.4f);
    lfo.setFadeTimeLinear(1.0f);
}

void BM_TwoLfosAndNoiseSixteenVoices(benchmark::State& state) {
    auto holder = std::make_unique<QV_ProcessBlock>();
    QV_ProcessBlock* block = holder.get();
    // Fields not set below start as zero.
    std::memset(block, 0, sizeof *block);
    std::vector<float> buffer(kSections * QV_ProcessBlock::kSectionFloats);
    block->sampleRate = 48000.0f;
    // Both periods must match the sample rate above.
    block->samplePeriod = 1.0f / 48000.0f;
    block->secondsPerSample = 1.0 / 48000.0;
    block->tempo = 120.0;
    block->modulationBuffer = buffer.data();
    block->sectionCount = kSections;
    BenchAudioMan audioMan;
    audioMan.block = block;
    QV_Lfo lfo1(&audioMan, "LFO1: LFO 1", true, false), lfo2(&audioMan, "LFO2: LFO 2", true, false);
    configure(lfo1);
    configure(lfo2);
    ModNoise noise(&audioMan, "MNoise: ModNoise");
    // The numbers are buffer sections: 1 and 2 for the LFOs, 3 for the noise.
    Placed placed[3] = {{&lfo1, 1, block}, {&lfo2, 2, block}, {&noise, 3, block}};
    auto* p1 = lfo1.parameters();
    auto* p2 = lfo2.parameters();
    // Source 3 is the number the noise was placed under; it is selected here for the depth and
    // below for the rate.
    p1->sync = 2, p1->trig = 1, p1->wave = 0, p1->delay = 20.0f, p1->depthAmount = 50.0f, p1->depthSource = 3;
    p2->sync = 6, p2->trig = 1, p2->wave = 1, p2->rate = 0.5f, p2->rateAmount = 1.0f, p2->rateSource = 3;
    for (int v = 0; v < kVoices; ++v) {
        // Gates open once, before timing, so the loop measures running voices and not note starts.
        lfo1.handleGateEvent(v, 1, 1.0f, 60.0f, block);
        lfo2.handleGateEvent(v, 1, 1.0f, 60.0f, block);
    }
    for (auto _ : state) {
        // Bit `m` of the argument selects `placed[m]`: 7 makes 48 calls per pass, 4 only the 16
        // noise calls.
        for (int v = 0; v < kVoices; ++v)
            for (int m = 0; m < 3; ++m)
                if (state.range(0) & (1 << m)) placed[m].run(v, block);
        // Moves time on by the chunk just rendered, so the next pass continues from there.
        block->unitCounter += 4;
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetLabel("one 64-sample chunk, 16 voices");
}
// Argument: which modules run (1 LFO 1, 2 LFO 2, 4 noise); 7 is the whole set the goal is about.
BENCHMARK(BM_TwoLfosAndNoiseSixteenVoices)->Arg(7)->Arg(1)->Arg(2)->Arg(4);

}  // namespace
