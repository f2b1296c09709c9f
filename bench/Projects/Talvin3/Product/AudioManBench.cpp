/*
 * Times the engine's housekeeping outside audio rendering: the idle tick, engaging and destroying
 * an instance, passing and parsing messages, and the stopwatch. The two engine benchmarks use a
 * product of small modules and need a current run loop before the engine is built. The message
 * benchmarks work on the ring's functions alone. Where the log sink is replaced, it is set back to
 * null at the end, since the setting outlives the benchmark.
 */
#include <benchmark/benchmark.h>

#include <mutex>

#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Product/QV_InstanceRecs.h"
#include "VoxarumFrame/Events/QV_InterComObject.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_StopWatch.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace AudioManBenches {

namespace {

void quietLog(void*, const char*) {}

class PlainModule : public QV_AudioObject {
public:
    using QV_AudioObject::QV_AudioObject;
    int32_t getStateSize() override { return 64; }
    int32_t getParameterSize() override { return 64; }
};

// A product of sixteen small modules, engaged on a loop of its own.
class BenchAudioMan : public QV_AudioMan {
public:
    BenchAudioMan() : QV_AudioMan(nullptr, 2, 0) {}
    void createModules() override {
        char name[32];
        // The names run from "M0: Module 0" to "M15: Module 15", at most 14 characters, so they
        // fit the buffer of 32.
        for (int i = 0; i < 16; ++i) {
            QV_STD::snprintf(name, sizeof name, "M%d: Module %d", i, i);
            addModule(new PlainModule(this, name));
        }
    }
};

// The order of the members matters: the loop exists and is current before the engine is built, and
// destruction in reverse order removes the engine first, while its loop is still current.
struct Engaged {
    Engaged() : current(loop) {
        QV_STD::setLogSink(quietLog, nullptr);
        man.engage();
    }
    ~Engaged() {
        man.disengage();
        QV_STD::setLogSink(nullptr, nullptr);
    }
    Platform::CoreFoundation::RunLoop loop;
    Platform::CoreFoundation::ScopedCurrentRunLoop current;
    BenchAudioMan man;
};

void BM_IdleTick(benchmark::State& state) {
    Engaged e;
    for (auto _ : state) e.man.idle();
}
BENCHMARK(BM_IdleTick);

void BM_EngageAndDestroy(benchmark::State& state) {
    QV_STD::setLogSink(quietLog, nullptr);
    Platform::CoreFoundation::RunLoop loop;
    Platform::CoreFoundation::ScopedCurrentRunLoop current(loop);
    for (auto _ : state) {
        // The engine lives for one iteration, so construction, engaging and destruction are all
        // timed.
        BenchAudioMan man;
        man.engage();
    }
    QV_STD::setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_EngageAndDestroy)->Unit(benchmark::kMicrosecond);

void BM_PostAndTake(benchmark::State& state) {
    QV_InterComRing ring(64, 512);
    for (auto _ : state) {
        // Each pass posts one message and takes one, so the ring does not fill up. The guard ends
        // with the pass and is released before the next post.
        ring.post("ViewMan", "COM_LATENCY_EMERGENCY", "reset");
        std::lock_guard<std::mutex> guard(QV_InterComRing::ringMutex());
        benchmark::DoNotOptimize(ring.take());
    }
}
BENCHMARK(BM_PostAndTake);

void BM_ParseMessage(benchmark::State& state) {
    // The text names two addressees, a subject of 23 characters, which fits the 32 of the buffer,
    // and the payload 17.
    const char* text = "\\@MidiLearnPane,MidiAssignMenu\\#MIDI_ASSIGN_MAP_CHANGED\\+17";
    QV_InterComRing::AddresseeSlots to;
    char subject[32], payload[1024];
    for (auto _ : state) benchmark::DoNotOptimize(QV_InterComRing::parseMessage(to, subject, payload, text, 1024));
}
BENCHMARK(BM_ParseMessage);

void BM_StopWatchStartStop(benchmark::State& state) {
    QV_STD::setLogSink(quietLog, nullptr);
    {
        // The inner scope destroys the watch while the quiet sink is still set, so nothing it logs
        // on destruction reaches the normal log.
        QV_StopWatch watch(nullptr, "W: W", QV_StopWatch::kStart, nullptr);
        for (auto _ : state) {
            QV_StopWatch::startStop(&watch, QV_StopWatch::kStart, 0, 48000.0);
            QV_StopWatch::startStop(&watch, QV_StopWatch::kStop, 64, 48000.0);
        }
    }
    QV_STD::setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_StopWatchStartStop);

}  // namespace

}  // namespace AudioManBenches
