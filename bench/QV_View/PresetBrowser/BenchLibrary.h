#pragma once
// A real preset library in a temporary folder, opened ready and handed to the editor as its patch list "Presets":
// the world the preset browser's benchmarks run in. The vocabulary is the statement given; "Local" holds as many
// small patch files as asked. The editor draws into a software context.
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>
#include <string>

#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Database/QV_PresetListLibrary.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"
#include "bench/QV_View/PresetBrowser/Lists/PresetBenchEditor.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace BenchLibrary {

namespace fs = boost::filesystem;

class DrawingEditor : public PresetBenchEditor::ListEditor {
public:
    using ListEditor::ListEditor;
    QV_Context* getDrawContext() override { return &context; }
    SoftwareContext context;
};

struct World {
    fs::path folder;
    PresetBenchEditor::ListEngine engine;
    DrawingEditor editor{&engine};
    std::shared_ptr<QV_Presets::Database> library;
    ModulePresetList* list = nullptr;

    World(const char* name, const std::string& vocabularySql, int presets = 0)
        : folder(fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(folder / "Local");
        for (int i = 0; i < presets; ++i)
            std::ofstream(folder / "Local" / ("P" + std::to_string(i) + ".kfp")) << "#QV=Pindra3\n#cm=main\n";
        {
            QV_Sqlite::Database tags((folder / "Bench_Presets.tagsdb").c_str());
            QV_Tags::createTagTables(tags, "Bench");
            QV_Sqlite::execute(tags, vocabularySql.c_str());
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
    }
    // Attaches the library once the caller has grown the folder tree.
    void attach() { list->setDatabase(std::make_shared<QV_Presets::PresetListLibrary>(library)); }
    ~World() {
        list->setDatabase(nullptr);
        engine.releaseAttachments();
        fs::remove_all(folder);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
};

}  // namespace BenchLibrary
