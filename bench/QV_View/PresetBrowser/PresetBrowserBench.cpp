// The preset browser's views over a real library: a tagger of 40 cells drawn at scale 2.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <memory>
#include <string>

#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Database/QV_PresetListLibrary.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/PresetBrowser/QV_View_PresetTagger.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "bench/QV_View/Browser/PresetBenchEditor.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace {

namespace fs = boost::filesystem;

// An empty library whose vocabulary holds the group "Forty" of 40 tags.
struct TagWorld {
    fs::path folder = fs::temp_directory_path() / ("preset-browser-bench-" + std::to_string(getpid()));
    PresetBenchEditor::ListEngine engine;
    PresetBenchEditor::ListEditor editor{&engine};
    std::shared_ptr<QV_Presets::Database> library;
    ModulePresetList* list = nullptr;

    TagWorld() {
        fs::remove_all(folder);
        fs::create_directories(folder / "Local");
        {
            QV_Sqlite::Database tags((folder / "Bench_Presets.tagsdb").c_str());
            QV_Tags::createTagTables(tags, "Bench");
            std::string sql = "INSERT INTO tagGroups VALUES(5,'Forty',0,NULL,NULL);";
            for (int tag = 0; tag < 40; ++tag)
                sql += "INSERT INTO tags VALUES(" + std::to_string(50000 + tag) + ",'Tag " + std::to_string(tag) +
                       "',5,NULL);";
            QV_Sqlite::execute(tags, sql.c_str());
        }
        library = std::make_shared<QV_Presets::Database>((folder / "Bench_Presets.presetsdb").string());
        library->addRootFolder("/Local", (folder / "Local").string());
        library->initialize((folder / "Bench_Presets.tags").string(), (folder / "none.nksmap").string(), false, false,
                            false);
        if (library->getImpl().scanThread.joinable()) library->getImpl().scanThread.join();
        auto owned = std::make_unique<ModulePresetList>(&editor, "Pindra3", "Presets", "main", 0);
        list = owned.get();
        engine.addPresetList(std::move(owned));
        list->createRootFolder();
        list->setDatabase(std::make_shared<QV_Presets::PresetListLibrary>(library));
    }
    ~TagWorld() {
        list->setDatabase(nullptr);
        engine.releaseAttachments();
        fs::remove_all(folder);
    }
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
