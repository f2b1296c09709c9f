// Value texts run for every displayed value and host text request; the goal is at most 1 us per call.
#include <benchmark/benchmark.h>

#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"
#include "tests/VoxarumFrame/ValueTexts/ParameterProviderFake.h"

namespace {

// The four arguments after each capture's name fill style, unitKind, value and flags, in that
// order. The captures pair style 0 with an int value and style 1 with a float, so keep the two in
// step when adding one.
void valueText(benchmark::State& state, int style, int unitKind, QV_ValueVariant value, int flags) {
    // Built once before the loop, so the figure covers the conversion alone. No provider is passed
    // here; texts that depend on another parameter are timed in targetText.
    QV_ParameterInfo record = QV_ParameterInfo::make("P", "P", style, unitKind, 0, 20000, 0);
    for (auto _ : state) benchmark::DoNotOptimize(QV_ValueToString::valueToString(nullptr, &record, value, flags));
}

BENCHMARK_CAPTURE(valueText, generic_int, 0, 0, QV_ValueVariant::fromInt(7), 0);
BENCHMARK_CAPTURE(valueText, hertz_float_kHz, 1, 5, QV_ValueVariant::fromFloat(12345.6f), 0);
BENCHMARK_CAPTURE(valueText, msec_int, 0, 6, QV_ValueVariant::fromInt(1500), 0);
BENCHMARK_CAPTURE(valueText, mix_float_fine, 1, 2, QV_ValueVariant::fromFloat(30.6f), kQV_ValueText_Fine);
BENCHMARK_CAPTURE(valueText, balance_float, 1, 10, QV_ValueVariant::fromFloat(62.5f), 0);
BENCHMARK_CAPTURE(valueText, note_int, 0, 9, QV_ValueVariant::fromInt(61), 0);

void targetText(benchmark::State& state) {
    ParameterProviderFake provider;
    int module = provider.addModule("OSC1");
    int cutoff = provider.addParameter(QV_ParameterInfo::make("Cut", "Cutoff Frequency", 1, 5, 0, 1, 0), module);
    // The value converted for this record is the index that addParameter returned for the cutoff
    // parameter, which is why this call passes the provider instead of null.
    QV_ParameterInfo target = QV_ParameterInfo::make("Tgt", "Target", QV_ParamStyle::k_target, 0, -1, 10, -1);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            QV_ValueToString::valueToString(&provider, &target, QV_ValueVariant::fromInt(cutoff), 0));
}
BENCHMARK(targetText);

// Display text as a control shows it: value text plus the template filled in.
void displayText(benchmark::State& state) {
    // Only the record's set-up is left out of the timing: each pass makes the value text and calls
    // format() on the result.
    QV_ParameterInfo record = QV_ParameterInfo::make("Freq", "Frequency", 1, 5, 20, 20000, 440);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            QV_ValueToString::valueToString(nullptr, &record, QV_ValueVariant::fromFloat(440.0f), 0).format());
}
BENCHMARK(displayText);

// A value menu of a 128-entry list parameter.
void listValueStrings(benchmark::State& state) {
    ParameterProviderFake provider;
    int module = provider.addModule("Mod");
    // The range 0 to 127 gives 128 entries per iteration, so divide the time by 128 before
    // comparing it with the per-call goal.
    int index = provider.addParameter(QV_ParameterInfo::make("Note", "Note", 0, 9, 0, 127, 60), module);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            QV_ValueToString::listValueStrings(&provider, provider.getParameterInfo(index, false), 0));
}
BENCHMARK(listValueStrings);

}  // namespace
