// Reading a full assignment file on the main thread, and the audio thread's per-block look-up of a controller.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "tests/VoxarumFrame/Preferences/FakeParameterProvider.h"

namespace {

using ParameterFixtures::FakeModule;
using ParameterFixtures::FakeParameter;
using ParameterFixtures::FakeParameterProvider;

// 20 modules of 30 parameters give the provider 600 parameters to search.
constexpr int kModules = 20;
constexpr int kParametersPerModule = 30;

// Names outlive the provider's set-up.
struct SynthNames {
    std::vector<std::string> modules;
    std::vector<std::string> parameters;
    SynthNames() {
        for (int m = 0; m < kModules; ++m) modules.push_back("MOD" + std::to_string(m));
        for (int p = 0; p < kParametersPerModule; ++p) parameters.push_back("Par" + std::to_string(p));
    }
};

// The records are filled with c_str() pointers into names. Callers declare names before the
// provider, so the strings are destroyed after it; they must not be changed in between, as that
// could move their characters.
FakeParameterProvider makeProvider(const SynthNames& names) {
    std::vector<FakeModule> modules;
    std::vector<FakeParameter> parameters;
    for (int m = 0; m < kModules; ++m) {
        modules.push_back({names.modules[size_t(m)].c_str(), "Module"});
        for (int p = 0; p < kParametersPerModule; ++p)
            parameters.push_back({m, {names.parameters[size_t(p)].c_str()}, "Parameter"});
    }
    return FakeParameterProvider(modules, parameters);
}

// 1023 assignments spread over all modules, the last parameters of each module (the slowest look-ups).
std::string fullAssignmentFile(const SynthNames& names) {
    std::string text = "// Global MidiCC Map\n\n\n";
    for (int i = 0; i < MidiAssignMap::kMaxAssigns; ++i) {
        const std::string& module = names.modules[size_t(i % kModules)];
        const std::string& parameter = names.parameters[size_t(kParametersPerModule - 1 - i % 5)];
        // For i = 27 the line begins "1:27=MOD7:Par27": 27 % 20 picks module 7, and 30 - 1 - 27 %
        // 5 picks parameter 27.
        text += "1:" + std::to_string(i % 128) + "=" + module + ":" + parameter +
                ", normal, 0, Continuous7bit, No //Module:Parameter\n";
    }
    return text;
}

// One map is parsed into again and again, so passes after the first start from a filled map. Items
// are assignment lines, which makes the reported rate lines per second.
void BM_ParseFullAssignmentFile(benchmark::State& state) {
    SynthNames names;
    FakeParameterProvider provider = makeProvider(names);
    const std::string text = fullAssignmentFile(names);
    MidiAssignMap map;
    for (auto _ : state) {
        map.parseText(text.c_str(), &provider);
        benchmark::DoNotOptimize(map.getNumberOfMIDIassigns());
    }
    state.SetItemsProcessed(state.iterations() * MidiAssignMap::kMaxAssigns);
}
BENCHMARK(BM_ParseFullAssignmentFile)->Unit(benchmark::kMillisecond);

// What the audio thread does per controller message: take the snapshot and match every record.
void BM_SnapshotControllerMatch(benchmark::State& state) {
    SynthNames names;
    FakeParameterProvider provider = makeProvider(names);
    const std::string text = fullAssignmentFile(names);
    MidiAssignMap map;
    map.parseText(text.c_str(), &provider);
    int controller = 0;
    for (auto _ : state) {
        // Taken and given up inside the loop, so both costs are part of the figure. The records
        // pointer is used only while the snapshot is alive.
        MidiAssignMap::Snapshot snapshot(map);
        int matches = 0;
        const MidiAssignRecord* records = snapshot.assigns();
        // There is no early exit: the number of records sets the cost, not the number of matches.
        for (int i = 0, count = snapshot.numberOfAssigns(); i < count; ++i)
            matches += records[i].controller == controller && (records[i].channel == 0 || records[i].channel == 1);
        benchmark::DoNotOptimize(matches);
        // The mask wraps 127 back to 0, so the passes go through the same controller numbers, 0 to
        // 127, that the file assigns.
        controller = (controller + 1) & 127;
    }
}
BENCHMARK(BM_SnapshotControllerMatch);

// The cost every edit adds: publishing the tables for the audio thread.
void BM_EditAndPublish(benchmark::State& state) {
    MidiAssignMap map;
    for (auto _ : state) {
        // The edit object lives for one iteration and spans both the possible reset and the
        // addition, so the two count as a single edit.
        MidiAssignMap::Edit edit(map);
        // Emptying the table one short of the limit leaves room for the addition below. The table
        // therefore grows from pass to pass and starts again, and the figure is an average over
        // its sizes.
        if (map.getNumberOfMIDIassigns() >= MidiAssignMap::kMaxAssigns - 1) map.setNumberOfMIDIassigns(0);
        map.addAssign({1, 74, 0, 1, 0, 2, 0, 0});
    }
}
BENCHMARK(BM_EditAndPublish);

}  // namespace
