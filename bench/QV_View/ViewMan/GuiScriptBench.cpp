// The GUI script: loading a generated script of 5,000 lines (controls, bindings, properties) and the optimised
// save of the tree it builds. Goals: load under 100 ms, optimised save under 200 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "tests/QV_View/Interface/ScriptFixture.h"

namespace {

// 50 panes of 24 knobs: every knob with a binding and two attribute lines, as an editor's script lists them.
std::string generatedScript() {
    std::string text;
    char line[256];
    for (int p = 0; p < 50; ++p) {
        std::snprintf(line, sizeof line, "CONTROL type='Pane' name='Pane%d' bounds='%d 0 300 400' parent='root'\n", p,
                      p * 10);
        text += line;
        std::snprintf(line, sizeof line, "PROPERTY control='Pane%d' name='colours' id='0' value='grey'\n", p);
        text += line;
        for (int k = 0; k < 24; ++k) {
            std::snprintf(line, sizeof line,
                          "CONTROL type='Knob' name='Knob%d_%d' bounds='%d %d 48 48' parent='Pane%d'\n"
                          "PARAMETER control='Knob%d_%d' port='value' module='OSC1' parameter='Vol' "
                          "valuestring='percent'\n"
                          "PROPERTY control='Knob%d_%d' name='fine' id='0' value='0.%d'\n"
                          "PROPERTY control='Knob%d_%d' name='coarse' id='0' value='0.5'\n",
                          p, k, (k % 6) * 50, (k / 6) * 60, p, p, k, p, k, k % 4, p, k);
            text += line;
        }
    }
    return text;
}

void BM_LoadScript5000Lines(benchmark::State& state) {
    const std::string script = generatedScript();
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<ScriptFixture::ScriptEditor>();
        state.ResumeTiming();
        editor->load(script);
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadScript5000Lines)->Unit(benchmark::kMillisecond);

void BM_OptimisedSave(benchmark::State& state) {
    ScriptFixture::ScriptEditor editor;
    editor.load(generatedScript());
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "voxarum-gui-script-bench";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Pindra3.txt").string();
    editor.host.setSetupPath(path);
    for (auto _ : state) {
        state.PauseTiming();
        // The backups of the last iteration go, so that the folder stays small.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path() != path) std::filesystem::remove(entry.path());
        state.ResumeTiming();
        editor.host.saveScript(true);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OptimisedSave)->Unit(benchmark::kMillisecond);

}  // namespace
