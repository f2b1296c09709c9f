// The editor's hot paths: handing a port over through the exec ring, looking graphics up by name while painting,
// and one run of a deferred list of 1,000 items.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "QV_View/Input/QV_ExecRing.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "VoxarumFrame/Base/QV_STD.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace ViewManBenches {

namespace {

class BenchViewMan : public QV_ViewMan {
public:
    BenchViewMan() : QV_ViewMan(nullptr, 0, nullptr) {}
    QV_Context* createDrawContext(QV_Rect*) override { return nullptr; }
    void cancelTextInput() override {}
    void confirmTextInput() override {}
    int runModalAlert(const AlertRequest&) override { return 0; }
};

class NamedGraphic : public QV_Graphic {
public:
    explicit NamedGraphic(const std::string& name) { setName(name); }
    void paint(QV_Context*, const QV_Rect*, int32_t, int32_t, float, float, float) override {}
};

class SilentLog {
public:
    SilentLog() { QV_STD::setLogSink([](void*, const char*) {}, nullptr); }
    ~SilentLog() { QV_STD::setLogSink(nullptr, nullptr); }
};

void BM_ExecRingEnqueue(benchmark::State& state) {
    QV_ExecRing ring;
    QV_ParameterPort port;
    int64_t queued = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ring.push(&port));
        if (++queued == int64_t(QV_ExecRing::kCapacity)) {
            state.PauseTiming();
            while (ring.pop()) {
            }
            queued = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ExecRingEnqueue);

// 2,000 graphics; a frame paints a few popular names several times in a row, a wider set now and then, and
// rarely a name seen once.
void BM_FindGraphicRealisticMix(benchmark::State& state) {
    SilentLog silent;
    BenchViewMan host;
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i) {
        names.push_back("Graphic " + std::to_string(i));
        host.addGraphic(new NamedGraphic(names.back()));
    }
    std::mt19937 random(20261213);
    std::vector<const char*> lookups;
    while (lookups.size() < 8192) {
        const int pick = int(random() % 100);
        const size_t index = pick < 70 ? random() % 40 : pick < 95 ? 40 + random() % 300 : random() % 2000;
        const size_t repeats = 1 + random() % 4;
        for (size_t r = 0; r < repeats; ++r) lookups.push_back(names[index].c_str());
    }
    for (const char* name : lookups) host.findGraphic(name);  // the found list settles first
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.findGraphic(lookups[next]));
        next = (next + 1) % lookups.size();
    }
}
BENCHMARK(BM_FindGraphicRealisticMix);

// 1,000 items: half of them always running, a quarter merged by 25 keys, a quarter waiting for a release of
// which every other key is present.
void BM_DeferredRunOf1000Items(benchmark::State& state) {
    std::vector<QV_Exec::Item> items;
    int64_t work = 0;
    auto function = [&work](QV_ControlHost*) {
        ++work;
        return QV_Exec::Repeat::No;
    };
    for (int i = 0; i < 1000; ++i) {
        const int group = i % 4;
        if (group < 2) items.push_back({function, 0, int32_t(QV_Exec::Kind::Always)});
        else if (group == 2) items.push_back({function, uint64_t(i % 25), int32_t(QV_Exec::Kind::LastOfKey)});
        else items.push_back({function, uint64_t(100 + i % 50), int32_t(QV_Exec::Kind::WhenReleased)});
    }
    for (int key = 0; key < 50; key += 2) items.push_back({function, uint64_t(100 + key), int32_t(QV_Exec::Kind::Release)});
    QV_ViewManContext context;
    for (auto _ : state) {
        state.PauseTiming();
        for (const QV_Exec::Item& item : items) context.addExec(item);
        state.ResumeTiming();
        context.runExecs(nullptr);
        state.PauseTiming();
        context.removeExecsOfOwner(0);
        for (int key = 0; key < 50; ++key) context.removeExecsOfOwner(uint64_t(100 + key));
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(work);
}
BENCHMARK(BM_DeferredRunOf1000Items);

}  // namespace

}  // namespace ViewManBenches
