// The file selectors' library of 8,000 wavetables in 120 folders (the first scan, the large-library folder menu,
// the neighbours of a step) and the preferences table of 200 preferences drawn at scale 2.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "QV_View/Input/QV_MenuTable.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PreferencesMenu.h"
#include "QV_View/PresetBrowser/Tools/QV_WavetableFileTrees.h"
#include "VoxarumFrame/Preferences/QV_PreferencesView.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "bench/QV_View/PresetBrowser/Lists/PresetBenchEditor.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace {

namespace fs = boost::filesystem;

// 120 folders of 66 or 67 wavetables each (8,000 files, just below a large library) in the product's machine-wide
// wavetable folder.
struct WavetableLibrary {
    // The process id keeps simultaneous runs apart, but every library made in one process uses
    // this same path.
    fs::path root = fs::temp_directory_path() / ("selectors-bench-" + std::to_string(getpid()));
    QV_ProcessDescription product;

    WavetableLibrary() {
        // Clears what an earlier process with the same id may have left; a path that does not
        // exist is no error here.
        fs::remove_all(root);
        // Set before the first tree is built, with the same root under which the files are written
        // below. The folder path repeats the manufacturer and main names of the product, so these
        // must change together.
        setenv("VOXARUM_ROOT", root.c_str(), 1);
        std::strcpy(product.manufacturer, "Maker");
        std::strcpy(product.main, "Synth");
        std::strcpy(product.sub, "Bench");
        const fs::path folder = root / "local/Maker/Synth/Wavetables";
        for (int i = 0; i < 8000; ++i) {
            // Numbers run from 100 to 219, all of three digits, so sorting by text and by number
            // agree. As 8,000 = 66 * 120 + 80, the first 80 banks get 67 files and the other 40
            // get 66.
            const fs::path bank = folder / ("Bank " + std::to_string(100 + i % 120));
            // The first 120 values of i visit each bank once, so every folder exists before a file
            // is written into it.
            if (i < 120) fs::create_directories(bank);
            // The temporary stream closes at the end of the statement, so no more than one file is
            // open at a time. The content is a single byte, not wave data.
            std::ofstream((bank / ("Table " + std::to_string(i) + ".wav")).string()) << "x";
        }
    }
    ~WavetableLibrary() {
        // The trees are dropped before their files go, so that the next library, which has the
        // same root, starts afresh.
        WavetableFileTrees::forgetAll();
        fs::remove_all(root);
        unsetenv("VOXARUM_ROOT");
    }
    QV_FileTree* tree() { return WavetableFileTrees::build(WavetableFileTrees::kWavetables, false, &product); }
    // A file of the middle folder.
    QV_FileTree* middleFile() {
        QV_FileTree* bank = static_cast<QV_FileTree*>(tree()->firstChild);
        // Sixty steps from the first bank reach the 61st of 120; with fewer banks the walk stops
        // at the last one. The tree must have at least one bank.
        for (int i = 0; i < 60 && bank->next; ++i) bank = static_cast<QV_FileTree*>(bank->next);
        return static_cast<QV_FileTree*>(bank->firstChild);
    }
};

void BM_ScanEightThousandWavetables(benchmark::State& state) {
    WavetableLibrary library;
    for (auto _ : state) {
        // Forgetting inside the loop makes every iteration pay for a scan, not just the first.
        WavetableFileTrees::forgetAll();
        benchmark::DoNotOptimize(library.tree());
    }
    int files = 0;
    // Counted after the loop, so outside the timing. A scan that missed files would look faster
    // than it is, and is reported as an error instead.
    for (QV_Tree* bank = library.tree()->firstChild; bank; bank = bank->next) files += bank->countChildren();
    if (files != 8000) state.SkipWithError("not every file was read");
}
BENCHMARK(BM_ScanEightThousandWavetables)->Unit(benchmark::kMillisecond);

void BM_LargeLibraryFolderMenu(benchmark::State& state) {
    WavetableLibrary library;
    // Points into the library's tree, so forgetAll() must not be called between here and the end
    // of the loop.
    QV_FileTree* current = library.middleFile();
    QV_MenuTable table;
    for (auto _ : state) {
        table.begin(0);
        // The tree is asked for again in each iteration, so the cost of that call is part of the
        // measured time.
        QV_FileTree::addFoldersToMenu(static_cast<QV_FileTree*>(library.tree()->firstChild), 0, &table, current,
                                      true);
        benchmark::DoNotOptimize(table.getCount());
        table.end();
    }
    // The label is text printed beside the result; nothing compares the time with it.
    state.SetLabel("target < 20 ms");
}
BENCHMARK(BM_LargeLibraryFolderMenu)->Unit(benchmark::kMicrosecond);

void BM_NeighboursOfEightThousandFiles(benchmark::State& state) {
    WavetableLibrary library;
    QV_FileTree* current = library.middleFile();
    for (auto _ : state) benchmark::DoNotOptimize(WavetableFileTrees::findNeighbours(library.tree(), current).next);
    state.SetLabel("target < 2 ms");
}
BENCHMARK(BM_NeighboursOfEightThousandFiles)->Unit(benchmark::kMicrosecond);

class PreferencesEditor : public PresetBenchEditor::ListEditor {
public:
    using ListEditor::ListEditor;
    QV_PreferencesView* getPreferencesView() override { return store; }
    // Null until the benchmark sets it. The editor does not own the store: the benchmark gets it
    // with getInstance() and destroys it at its end.
    QV_PreferencesView* store = nullptr;
};

void BM_DrawPreferencesTableOf200AtScale2(benchmark::State& state) {
    PresetBenchEditor::ListEngine engine;
    PreferencesEditor editor(&engine);
    editor.store = QV_PreferencesView::getInstance("SelectorsBench");
    const char values[3][QV_PreferenceEntry::kTextSize] = {"off", "on", "auto"};
    for (int i = 0; i < 200; ++i) {
        // Spreads the preferences evenly, 20 to each of 10 groups: i = 37 gives "Preference 37" in
        // "Group 7". The check after the loop expects these 10 groups.
        const std::string group = "Group " + std::to_string(i % 10), key = "Preference " + std::to_string(i);
        editor.store->setPreference(group.c_str(), key.c_str(), "on", 0, 1, nullptr, false, false);
    }
    const QV_PreferenceUIDescription description{"values", values, 3};
    for (int i = 0; i < editor.store->getNumberOfPreferences(); ++i)
        editor.store->setPreferenceUIInf(editor.store->getPreferenceAt(i), &description);
    QV_View_PreferencesMenu table(&editor, {0, 0, 430, 600});
    table.setVisible(true, QV_ViewControl::kAllLayers, false);
    SoftwareContext context;
    // The sizes are in pixels: the 430 x 600 table at scale 2 needs 860 x 1200. A change to the
    // table's frame or the scale must be carried over to both calls.
    context.setScale(2.0f, 860.0f, 1200.0f);
    context.setSize(860, 1200);
    for (auto _ : state) {
        table.draw(&context);
        benchmark::DoNotOptimize(table.getValueCells().size());
    }
    if (table.getGroups().size() != 10) state.SkipWithError("the preferences are missing");
    state.SetLabel("target < 3 ms");
    QV_PreferencesView::destroy(editor.store);
}
BENCHMARK(BM_DrawPreferencesTableOf200AtScale2)->Unit(benchmark::kMicrosecond);

}  // namespace
