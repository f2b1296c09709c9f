// Engage-time broadcasts over an instance-sized registry, and the cost of copying an event record.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "VoxarumFrame/Objects/QV_Object.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"

namespace {
class CountingModule : public QV_Object {
public:
    explicit CountingModule(QV_ObjectRegistry* host) : QV_Object(nullptr) {
        // The mask is set before the module joins the registry, so it is in place from the first
        // moment the module can be reached there.
        flags = QV_MessageMask_AudioModule;
        setRegistry(host);
    }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        // For this message type, data must point to an int32_t counter, which each receiving
        // module raises by one. The message then goes on to the base class like any other.
        if (type == QV_Message_NumberModules) ++*static_cast<int32_t*>(data);
        QV_Object::receiveMessage(sender, type, argument, data);
    }
};

void BM_BroadcastToModules(benchmark::State& state) {
    // Declared first and so destroyed last: the modules and the manager, which hold pointers to
    // it, are gone before it. The largest run has 250 modules and the manager, below the 256 given
    // here.
    QV_ObjectRegistry host{256};
    QV_Object manager(&host);
    std::vector<std::unique_ptr<CountingModule>> modules;
    for (int64_t i = 0; i < state.range(0); ++i) modules.push_back(std::make_unique<CountingModule>(&host));
    for (auto _ : state) {
        int32_t counter = 0;
        manager.sendToRegistry(QV_MessageMask_All, QV_Message_NumberModules, 0, &counter);
        benchmark::DoNotOptimize(counter);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BroadcastToModules)->Arg(50)->Arg(250);

void BM_CopyEventRecord(benchmark::State& state) {
    std::vector<QV_MidiEvent> pool(3072);
    QV_MidiEvent event(QVET_Note, 1, 60.0f, 100.0f, 12);
    event.note = 60;
    size_t slot = 0;
    for (auto _ : state) {
        pool[slot] = event;
        benchmark::DoNotOptimize(pool[slot]);
        // Steps through all 3,072 slots and wraps, so the copies spread over the whole pool
        // instead of hitting one cached slot.
        slot = (slot + 1) % pool.size();
        ++event.timestamp;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof(QV_MidiEvent)));
}
BENCHMARK(BM_CopyEventRecord);
}  // namespace
