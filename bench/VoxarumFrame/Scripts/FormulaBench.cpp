/*
 * Times the two halves of using a formula: evaluating a tree compiled once, and compiling and
 * freeing a tree on each pass. Both benchmarks bind the variable x through a table entry holding
 * its address.
 */
#include <benchmark/benchmark.h>

#include "VoxarumFrame/Scripts/QV_Formula.h"

namespace {

// The wave code evaluates one tree per sample point of a 2,048-point wave.
void BM_FormulaWave2048(benchmark::State& state) {
    double x = 0;
    // The tree reads x through this pointer, so storing a new x is enough before each evaluation;
    // x must outlive the node.
    const QV_Formula::Variable table[] = {{"x", &x, QV_Formula::kVariable, nullptr}};
    QV_Formula::Node* node = QV_Formula::compile("sin(x)*0.5+x^2", table, 1, nullptr);
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 2048; ++i) {
            x = i * (1.0 / 2048);
            sum += QV_Formula::evaluate(node);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 2048);
    QV_Formula::free(node);
}
BENCHMARK(BM_FormulaWave2048)->Unit(benchmark::kMicrosecond);

void BM_FormulaCompile(benchmark::State& state) {
    double x = 0;
    const QV_Formula::Variable table[] = {{"x", &x, QV_Formula::kVariable, nullptr}};
    for (auto _ : state) {
        QV_Formula::Node* node = QV_Formula::compile("select((x > 0.5), sin(x)*0.5+x^2, db_lin(-6) * x)", table, 1,
                                                     nullptr);
        benchmark::DoNotOptimize(node);
        QV_Formula::free(node);
    }
}
BENCHMARK(BM_FormulaCompile)->Unit(benchmark::kMicrosecond);

}  // namespace
