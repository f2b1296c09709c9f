// Patch script compiler and machine: compile time of a 1 KB section and dispatch time per instruction.
#include <benchmark/benchmark.h>

#include <string>

#include "VoxarumFrame/Scripts/QV_KeyWordMan.h"
#include "VoxarumFrame/Scripts/QV_MachineCompiler.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
class NoObjects : public KeyWordMan {
public:
    bool readObjectValue(const char*, float*) override { return false; }
    bool writeObjectValue(const char*, float) override { return false; }
    int32_t getReadPosition() override { return 0; }
    void setReadPosition(int32_t) override {}
};

void discard(void*, const char*) {}
bool sawError = false;
int64_t lines = 0;
void watch(void*, const char* piece) {
    if (std::string(piece).find("Error in Line") != std::string::npos) sawError = true;
    if (std::string(piece).find('\n') != std::string::npos) ++lines;
}

// About 1 KB of typical patch script: declarations, arithmetic, a function, a loop and conditions.
std::string section() {
    std::string text =
        "float gain = 0.5; int voices = 8; float table[16]; int i;\n"
        "float shape(float x, float k) { return x / (1 + k * abs(x)); }\n"
        "for (i = 0; i < 16; i++) { table[i] = shape(i * 0.125 - 1, 2.5); }\n";
    while (text.size() < 1000)
        text += "if (voices > 4) { gain = gain * 0.9 + clamp(gain, 1) * 0.1; } else { gain = sqrt(gain); }\n";
    return text + "?>";
}

void BM_CompileSection(benchmark::State& state) {
    QV_STD::setLogSink(&discard, nullptr);
    const std::string text = section();
    NoObjects keywords;
    QV_MachineCompiler machine;
    QV_STD::setLogSink(&watch, nullptr);
    machine.initialise(&keywords);
    machine.compileAndRun(text.c_str(), 1, 0);
    keywords.clear();
    QV_STD::setLogSink(&discard, nullptr);
    if (sawError) state.SkipWithError("the section does not compile");
    state.counters["log_lines"] = double(lines);
    for (auto _ : state) {
        machine.initialise(&keywords);
        benchmark::DoNotOptimize(machine.compileAndRun(text.c_str(), 1, 0));
        state.PauseTiming();
        keywords.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    QV_STD::setLogSink(nullptr, nullptr);
}
// The log writes at most 100,001 messages per process: a fixed count of iterations keeps every compile logging.
BENCHMARK(BM_CompileSection)->Unit(benchmark::kMicrosecond)->Iterations(100);

// One long chain of float additions: the dispatch loop's cost per instruction.
void BM_DispatchPerInstruction(benchmark::State& state) {
    NoObjects keywords;
    QV_MachineCompiler machine;
    machine.initialise(&keywords);
    const int count = 10000;
    for (int k = 0; k < count; ++k) machine.emit(53, 6, 1, 2, ScriptOperand{.i = 0});
    machine.emit(0, 16, 0, 0, ScriptOperand{.i = 0});
    machine.floatRegisters()[2] = 1.0f;
    for (auto _ : state) {
        machine.run(0);
        benchmark::DoNotOptimize(machine.floatRegisters()[1]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (count + 1));
}
BENCHMARK(BM_DispatchPerInstruction)->Unit(benchmark::kMicrosecond);

// A compiled loop of loads, arithmetic, stores and branches, one chain per statement.
void BM_CompiledLoop(benchmark::State& state) {
    QV_STD::setLogSink(&discard, nullptr);
    NoObjects keywords;
    QV_MachineCompiler machine;
    machine.initialise(&keywords);
    const int start = machine.codeLength();
    machine.compileAndRun("float x; int i; for (i = 0; i < 1000; i++) { x = x + i * 0.5; }", 1, 0);
    QV_STD::setLogSink(nullptr, nullptr);
    for (auto _ : state) machine.run(start);
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_CompiledLoop)->Unit(benchmark::kMicrosecond);
}  // namespace
