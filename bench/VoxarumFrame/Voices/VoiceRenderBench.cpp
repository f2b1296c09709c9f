// One 64-sample chunk of 16 sounding voices: the voice render itself, and per voice the expression helper,
// a stub oscillator (a fill of the input channel) and the mixer. Real time for a chunk at 48 kHz is 1,333 us.
#include <benchmark/benchmark.h>

#include "VoxarumFrame/Voices/QV_SimpleVoiceMixer.h"
#include "Projects/Talvin3/Modulation/ModExpressionHelper.h"
#include "tests/VoxarumFrame/Voices/VoiceCircuitTestSupport.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Voices/QV_GateEvent.h"
#include "VoxarumFrame/Voices/QV_GateEventChain.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace VoiceRenderBenches {

namespace {

constexpr int32_t kVoices = 16;

void BM_VoiceRender16(benchmark::State& state) {
    VoiceCircuitFixture f(kVoices);
    QV_GateEventChain chainEnd;
    f.engine.pb->gateChainHead = &chainEnd;
    f.circuit->settings()->glide = 30.0f;
    for (int32_t i = 0; i < kVoices; ++i) {
        QV_VoiceRecord* v = f.circuit->voice(i);
        v->state = QV_VoiceState::k_triggered;
        v->note() = QV_PendingNote{0, 0, 40 + i, 40 + i, float(40 + i), float(40 + i), 100};
        v->eventUnit = 0;
    }
    CircuitModule& record = f.engine.rootRecord();
    for (auto _ : state) {
        int32_t start = 0, length = 4;
        record.processFunction(&start, &length, &record, f.engine.pb);
        f.engine.pb->unitCounter += 4;
        benchmark::DoNotOptimize(f.engine.pb->modulationBuffer[0]);
    }
}
BENCHMARK(BM_VoiceRender16)->Unit(benchmark::kMicrosecond);

void BM_ModXOscMixer16(benchmark::State& state) {
    TestEngine engine(4);
    auto* mixer = new QV_SimpleVoiceMixer(&engine.audioMan, "Mix1: Mix 1", 2, 0);
    auto* modx = new ModExpressionHelper(&engine.audioMan, "ModX: ModX");
    modx->addExpression("KeyFollow", QVET_NoteExpression_Tuning, false, 0.015625);
    modx->addExpression("CtrlA", QVET_NoteExpression_Brightness, false, 1.0);
    modx->addExpression("CtrlB", QVET_NoteExpression_Expression, false, 1.0);
    engine.engage(mixer, 8);
    modx->memoryAssigned(engine.pb);
    int32_t vcaTable[2] = {0, 1};
    engine.pb->vcaSources = vcaTable;
    engine.pb->vcaSourceCount = 2;
    mixer->parameters()->vca = 1;
    mixer->parameters()->vol = 80.0f;
    mixer->setSampleRate(engine.pb);
    for (int k = 0; k < 16; ++k) engine.pb->modulationBuffer[16 + k] = 1.0f;
    CircuitModule mixRecord;
    mixRecord.module = mixer;
    mixRecord.parameters = mixer->parameters();
    mixRecord.processFunction = mixer->getProcessFunction(engine.pb);
    mixRecord.inputOffset = 2;
    CircuitModule modxRecord;
    for (auto _ : state) {
        for (int32_t v = 0; v < kVoices; ++v) {
            modxRecord.voiceIndex = uint8_t(v);
            modx->process(0, 4, &modxRecord, engine.pb);
            float* in = engine.channel(2);
            for (int k = 0; k < 128; ++k) in[k] = 0.25f;  // the stub oscillator
            int32_t start = 0, length = 4;
            mixRecord.processFunction(&start, &length, &mixRecord, engine.pb);
        }
        engine.pb->unitCounter += 4;
        benchmark::DoNotOptimize(engine.channel(0)[63]);
    }
    delete modx;
}
BENCHMARK(BM_ModXOscMixer16)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace VoiceRenderBenches
