// The pack job's memory bound (it holds at most a hundred file views) and the unpack throughput next to libzip's
// own decompression of the same archive.
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "QV_Files/Archives/QV_FileArchive.h"

namespace {

namespace fs = boost::filesystem;
using namespace QV_FileArchive;

constexpr size_t kMegabyte = 1 << 20;

class QuietProgress : public QV_DisplayInfo::Progress {
public:
    void setMessage(const std::string&) override {}
    void setFraction(float) override {}
    void setFinished() override {}
    void setCurrent(int32_t) override {}
    void setTotal(int32_t) override {}
    std::string getMessage() const override { return {}; }
    float getFraction() const override { return 0; }
    bool isFinished() const override { return false; }
    int32_t getCurrent() const override { return 0; }
    int32_t getTotal() const override { return 0; }
};

long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Text-like bytes: deflate has work to do, as with real presets and samples.
std::string fileContent(int seed) {
    std::string bytes(kMegabyte, ' ');
    uint32_t state = uint32_t(seed) * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char('a' + (state >> 24) % 16);
    }
    return bytes;
}

struct BenchFolder {
    explicit BenchFolder(int files) {
        char pattern[] = "/tmp/voxarum-jobs-bench-XXXXXX";
        root = mkdtemp(pattern);
        setenv("VOXARUM_ROOT", root.c_str(), 1);
        source = root / "Set";
        for (int i = 0; i < files; ++i) {
            const fs::path file = source / ("Bank" + std::to_string(i / 100)) / ("P" + std::to_string(i) + ".kfp");
            fs::create_directories(file.parent_path());
            std::ofstream(file.string(), std::ios::binary) << fileContent(i % 7);
        }
    }
    ~BenchFolder() { fs::remove_all(root); }

    fs::path root;
    fs::path source;
};

bool packOnce(const fs::path& source, const fs::path& destination) {
    auto progress = std::make_shared<QuietProgress>();
    auto context = std::make_shared<PackThreadContext>();
    context->mode = 3;
    return packFolders(Type::Zip, {source}, destination, Verbose::Silent, progress, context);
}

// 1,000 files of 1 MB: the extra peak resident memory stays near the hundred held views.
void BM_PackThousandMegabyteFiles(benchmark::State& state) {
    BenchFolder folder(1000);
    const long before = peakResidentKilobytes();
    for (auto _ : state) {
        if (!packOnce(folder.source, folder.root / "out")) state.SkipWithError("pack failed");
        state.PauseTiming();
        fs::remove_all(folder.root / "out");
        state.ResumeTiming();
    }
    state.counters["peak_extra_MB"] = double(peakResidentKilobytes() - before) / 1024.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * 1000 * int64_t(kMegabyte));
}
BENCHMARK(BM_PackThousandMegabyteFiles)->Iterations(1)->Unit(benchmark::kMillisecond);

struct PackedArchive {
    PackedArchive() : folder(200) {
        packOnce(folder.source, folder.root);
        archive = folder.root / "Set.zip";
    }
    BenchFolder folder;
    fs::path archive;
};

PackedArchive& packedArchive() {
    static PackedArchive packed;
    return packed;
}

void BM_UnpackSynced(benchmark::State& state) {
    PackedArchive& packed = packedArchive();
    const fs::path target = packed.folder.root / "unpacked";
    for (auto _ : state) {
        if (!unpackSynced(packed.archive, target, false)) state.SkipWithError("unpack failed");
        state.PauseTiming();
        fs::remove_all(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 200 * int64_t(kMegabyte));
}
BENCHMARK(BM_UnpackSynced)->Unit(benchmark::kMillisecond);

// What libzip alone needs to decompress every member into memory.
void BM_RawDecompress(benchmark::State& state) {
    PackedArchive& packed = packedArchive();
    for (auto _ : state) {
        ZIP::Reader reader;
        reader.load(packed.archive, Reader::Archive, {});
        for (const Entry& entry : reader.getEntries()) {
            std::optional<QV_FileView::Buffer> bytes = reader.loadFile(entry.name);
            benchmark::DoNotOptimize(bytes);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 200 * int64_t(kMegabyte));
}
BENCHMARK(BM_RawDecompress)->Unit(benchmark::kMillisecond);

}  // namespace
