// The audio thread reads a current preference value with one atomic load; everything else (look-up by key,
// changes) runs on the main thread. These figures show the gap between the two.
#include <benchmark/benchmark.h>

#include <cstring>

#include "VoxarumFrame/Preferences/QV_PreferencesAudio.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

namespace {

QV_PreferencesAudio& benchStore() {
    static QV_PreferencesAudio* store = [] {
        QV_ProcessDescription description;
        std::strcpy(description.manufacturer, "Quill");
        std::strcpy(description.sub, "Bench");
        description.hasModSources = true;
        return QV_PreferencesAudio::create(description);
    }();
    return *store;
}

void currentValueRead(benchmark::State& state) {
    QV_PreferencesAudio::CurrentValues& items = benchStore().getItems();
    for (auto _ : state) benchmark::DoNotOptimize(items[1].load(std::memory_order_acquire)->number);
}
BENCHMARK(currentValueRead);

void findItemLastKey(benchmark::State& state) {
    QV_PreferencesAudio& store = benchStore();
    for (auto _ : state) benchmark::DoNotOptimize(store.findItem("Convert Units"));
}
BENCHMARK(findItemLastKey);

void setControllerDefault(benchmark::State& state) {
    QV_PreferencesAudio& store = benchStore();
    for (auto _ : state) benchmark::DoNotOptimize(store.setPreferenceValue("Control D Default", "CC 119"));
}
BENCHMARK(setControllerDefault);

}  // namespace
