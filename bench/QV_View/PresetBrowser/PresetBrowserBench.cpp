// The preset browser's views over a real library: a tagger of 40 cells drawn at scale 2.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "QV_View/PresetBrowser/QV_View_PresetTagger.h"
#include "bench/QV_View/PresetBrowser/BenchLibrary.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace {

// An empty library whose vocabulary holds the group "Forty" of 40 tags.
std::string fortyTags() {
    std::string sql = "INSERT INTO tagGroups VALUES(5,'Forty',0,NULL,NULL);";
    for (int tag = 0; tag < 40; ++tag)
        sql += "INSERT INTO tags VALUES(" + std::to_string(50000 + tag) + ",'Tag " + std::to_string(tag) + "',5,NULL);";
    return sql;
}

struct TagWorld : BenchLibrary::World {
    TagWorld() : World("preset-browser-bench", fortyTags()) { attach(); }
};

void BM_DrawTaggerOf40CellsAtScale2(benchmark::State& state) {
    TagWorld world;
    QV_View_PresetTagger tagger(&world.editor, {0, 0, 400, 200});
    tagger.setTagGroup("Forty");
    tagger.setParameterValue(0, "Tag 1, Tag 7, Tag 22, Tag 39");
    if (!tagger.getGroup() || tagger.getShownTags().size() != 4) state.SkipWithError("the vocabulary is missing");
    SoftwareContext context;
    context.setScale(2.0f, 800.0f, 400.0f);
    context.setSize(800, 400);
    for (auto _ : state) {
        tagger.draw(&context);
        benchmark::DoNotOptimize(tagger.getSelectedChild());
    }
}
BENCHMARK(BM_DrawTaggerOf40CellsAtScale2)->Unit(benchmark::kMicrosecond);

}  // namespace
