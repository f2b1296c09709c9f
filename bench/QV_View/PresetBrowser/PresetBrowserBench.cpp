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
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace {

namespace fs = boost::filesystem;

class TagEngine : public QV_View_Interface {
public:
    QV_ParameterInfo* getParameterInfo(int32_t, bool) override { return nullptr; }
    int32_t getNumParameters() override { return 0; }
    void* getParameterValue(int32_t) override { return nullptr; }
    void view_setParameter(int, const void*) override {}
    void setStateInfo(const void*, int, const char*, int) override {}
    void addPresetList(std::unique_ptr<ModulePresetList> list) { modulePresetLists_.push_back(std::move(list)); }
};

class TagEditor : public QV_ViewMan {
public:
    explicit TagEditor(QV_View_Interface* engine) : QV_ViewMan(engine, 0, nullptr) {}
    QV_Context* createDrawContext(QV_Rect*) override { return nullptr; }
    void cancelTextInput() override {}
    void confirmTextInput() override {}
    int runModalAlert(const AlertRequest&) override { return 0; }
};

// An empty library whose vocabulary holds the group "Forty" of 40 tags.
struct TagWorld {
    fs::path folder = fs::temp_directory_path() / ("preset-browser-bench-" + std::to_string(getpid()));
    TagEngine engine;
    TagEditor editor{&engine};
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
