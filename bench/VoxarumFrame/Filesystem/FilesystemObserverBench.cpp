// Decoding one large batch of file-system events, as after a big copy into a watched preset folder.
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <fstream>

#include "VoxarumFrame/Filesystem/QV_FilesystemObserver.h"

namespace fs = boost::filesystem;
namespace Flag = Platform::FSEvents::EventFlag;

namespace {

// Stands in for the system's event stream: it delivers nothing and reports a successful start. The
// batch is handed to the observer directly instead.
struct NullStream : Platform::FSEvents::Stream {
    void schedule(Platform::CoreFoundation::RunLoop&) override {}
    bool start() override { return true; }
    void stop() override {}
    void invalidate() override {}
};

// Adds up the calls for single changes, whatever their kind; the begin and end calls around a
// batch are not counted. The total is passed to DoNotOptimize after the loop, so the callbacks'
// work has a visible use.
struct CountingListener : QV_FilesystemObserver::Listener {
    long calls = 0;
    void fileCreated(const QV_FilesystemObserver::path&, bool) override { ++calls; }
    void fileRemoved(const QV_FilesystemObserver::path&, bool) override { ++calls; }
    void fileModified(const QV_FilesystemObserver::path&, bool) override { ++calls; }
    void fileRenamed(const QV_FilesystemObserver::path&, const QV_FilesystemObserver::path&, bool) override { ++calls; }
    void fileMoved(const QV_FilesystemObserver::path&, const QV_FilesystemObserver::path&, bool) override { ++calls; }
    void beginFileEvents() override {}
    void endFileEvents(bool) override {}
};

}  // namespace

// 10,000 events: 4,000 new files, 2,000 changed ones, 2,000 removals and 1,000 files moved between folders.
static void BM_DecodeTenThousandEvents(benchmark::State& state) {
    fs::path root = fs::temp_directory_path() / fs::unique_path("voxarum-bench-%%%%%%%%");
    std::vector<Platform::FSEvents::Event> events;
    uint64_t id = 1;
    // These files are really written, 100 to each of 60 folders, so their paths exist when the
    // events are decoded. Indices 0 to 3,999 are reported as created and 4,000 to 5,999 as
    // modified.
    for (int i = 0; i < 6000; ++i) {
        fs::path file = root / ("folder" + std::to_string(i % 60)) / ("preset" + std::to_string(i) + ".kfp");
        fs::create_directories(file.parent_path());
        std::ofstream(file.string()) << "data";
        uint32_t kind = i < 4000 ? Flag::ItemCreated : Flag::ItemModified;
        events.push_back({file.string(), kind | Flag::ItemIsFile, id++});
    }
    // Nothing is written for these paths, so the disk agrees with the reported removal.
    for (int i = 0; i < 2000; ++i)
        events.push_back({(root / ("gone" + std::to_string(i) + ".kfp")).string(), Flag::ItemRemoved | Flag::ItemIsFile,
                          id++});
    // A move is reported as two rename events in a row, old path first, with consecutive ids. Only
    // the file under "to" exists, which leaves the disk as it would be after the move. The 2,000
    // events here bring the batch to 10,000.
    for (int i = 0; i < 1000; ++i) {
        std::string name = "moved" + std::to_string(i) + ".kfp";
        fs::create_directories(root / "to");
        std::ofstream((root / "to" / name).string()) << "data";
        events.push_back({(root / "from" / name).string(), Flag::ItemRenamed | Flag::ItemIsFile, id++});
        events.push_back({(root / "to" / name).string(), Flag::ItemRenamed | Flag::ItemIsFile, id++});
    }

    // The lambda takes whatever arguments the observer passes to its stream factory and ignores
    // them.
    std::unique_ptr<QV_FilesystemObserver::FSEventObserver> observer(QV_FilesystemObserver::FSEventObserver::create(
        false, 1.0, [](auto&&...) { return std::make_unique<NullStream>(); }));
    CountingListener listener;
    observer->addListener(&listener);
    // Every pass decodes the same batch against the same files, so the folder may be removed only
    // after the loop.
    for (auto _ : state) observer->handleEvents(events);
    benchmark::DoNotOptimize(listener.calls);
    fs::remove_all(root);
    state.SetLabel("target <= 50 ms per batch");
}
BENCHMARK(BM_DecodeTenThousandEvents)->Unit(benchmark::kMillisecond);
