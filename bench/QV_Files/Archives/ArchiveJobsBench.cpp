// The pack job's memory bound (it holds at most a hundred file views) and the unpack throughput next to libzip's
// own decompression of the same archive.
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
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

// Measures how fast folders are packed and archives unpacked, and how much memory packing takes. A
// temporary tree of generated 1 MB files feeds every benchmark: the pack benchmark builds its own
// tree of 1,000, while the unpack ones share a single archive of 200 that is packed on first use.
// Each run's output is deleted outside the measured time, so the next run starts without it. One
// unpack benchmark also times a plain libzip loop over the same archive and reports the ratio of
// the two.
constexpr size_t kMegabyte = 1 << 20;

// Drops every update and answers with fixed values. isFinished() stays false even after a pack, so
// success is read from what packFolders returns.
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

// The peak is a high-water mark of the whole process, in kilobytes on Linux. It never falls when
// memory is freed, so only a rise between two calls says anything.
long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Text-like bytes: deflate has work to do, as with real presets and samples.
std::string fileContent(int seed) {
    // A generator seeded per file keeps the bytes the same from run to run. The top byte of the
    // state picks one of 16 letters, 'a' to 'p': seed 0 starts at state 1, the first step gives
    // 1015568748, whose top byte is 60, and 60 % 16 = 12 makes 'm'.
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
        // mkdtemp writes the final name into this array, so it has to be a writable copy and not a
        // pointer to a literal.
        char pattern[] = "/tmp/voxarum-jobs-bench-XXXXXX";
        root = mkdtemp(pattern);
        setenv("VOXARUM_ROOT", root.c_str(), 1);
        source = root / "Set";
        for (int i = 0; i < files; ++i) {
            // A hundred files to a bank: file 250 becomes Set/Bank2/P250.kfp. The contents repeat
            // after seven files because the seed is i % 7.
            const fs::path file = source / ("Bank" + std::to_string(i / 100)) / ("P" + std::to_string(i) + ".kfp");
            fs::create_directories(file.parent_path());
            std::ofstream(file.string(), std::ios::binary) << fileContent(i % 7);
        }
    }
    ~BenchFolder() { fs::remove_all(root); }

    fs::path root;
    fs::path source;
};

// Packs one source folder with a progress and a context made for this call alone, so no state
// carries over between packs.
bool packOnce(const fs::path& source, const fs::path& destination) {
    auto progress = std::make_shared<QuietProgress>();
    auto context = std::make_shared<PackThreadContext>();
    context->mode = 3;
    return packFolders(Type::Zip, {source}, destination, Verbose::Silent, progress, context);
}

// 1,000 files of 1 MB: the extra peak resident memory stays near the hundred held views.
void BM_PackThousandMegabyteFiles(benchmark::State& state) {
    BenchFolder folder(1000);
    // Taken after the folder is written, so that memory used to generate the files is already in
    // the starting peak.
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
// One iteration is enough: the peak cannot fall again, so a second pack would add time without a
// new reading.
BENCHMARK(BM_PackThousandMegabyteFiles)->Iterations(1)->Unit(benchmark::kMillisecond);

// The folder is built before the constructor's body packs it, and its destructor removes the
// archive along with the sources.
struct PackedArchive {
    PackedArchive() : folder(200) {
        packOnce(folder.source, folder.root);
        archive = folder.root / "Set.zip";
    }
    BenchFolder folder;
    fs::path archive;
};

// Built once, on the first call, and kept until the program ends. The library may call a benchmark
// function several times to settle its iteration count, and this saves packing 200 MB each time.
// Callers fetch it before their loop, which keeps the packing out of the timing.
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

// The same archive unpacked by libzip straight to disk: every member read in blocks and written, folders made, the
// file system synced once at the end as the unpack does before it puts the set in place.
bool unpackWithLibzip(const fs::path& archive, const fs::path& target) {
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, nullptr);
    if (!zip) return false;
    std::vector<char> block(1 << 18);
    bool ok = true;
    const zip_int64_t members = zip_get_num_entries(zip, 0);
    // The first member that fails clears ok and ends the loop; the archive is still closed below.
    for (zip_int64_t index = 0; ok && index < members; ++index) {
        const std::string name = zip_get_name(zip, zip_uint64_t(index), 0);
        const fs::path path = target / name;
        if (!name.empty() && name.back() == '/') {
            fs::create_directories(path);
            continue;
        }
        // A member's folder may have no entry of its own or come later in the archive, so it is
        // made here too.
        fs::create_directories(path.parent_path());
        zip_file_t* member = zip_fopen_index(zip, zip_uint64_t(index), 0);
        // O_EXCL makes an existing file an error, so the target must be cleared between runs.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ok = member && fd >= 0;
        for (zip_int64_t read; ok && (read = zip_fread(member, block.data(), block.size())) > 0;)
            ok = ::write(fd, block.data(), size_t(read)) == read;
        if (member) zip_fclose(member);
        // The close stands before "&& ok" so that the descriptor is released even after a failed
        // write, and an error from close itself also counts.
        if (fd >= 0) ok = ::close(fd) == 0 && ok;
    }
    zip_close(zip);
    const int folder = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing is part of the timed work, since otherwise the loop could finish with its data still
    // in the page cache.
    ok = ok && folder >= 0 && ::syncfs(folder) == 0;
    if (folder >= 0) ::close(folder);
    return ok;
}

// Unpacking 200 MB against libzip writing the same members to disk; each run's output goes outside the timing.
void BM_Unpack200MB(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    PackedArchive& packed = packedArchive();
    const fs::path ours = packed.folder.root / "unpacked";
    const fs::path plain = packed.folder.root / "libzip";
    double workSeconds = 0.0, referenceSeconds = 0.0;
    bool workFirst = true;
    for (auto _ : state) {
        double w = 0.0, r = 0.0;
        for (int k = 0; k < 2; ++k) {
            // Picks the order within a pair: with workFirst true the product's unpack runs at k =
            // 0 and libzip at k = 1, and with false the other way round. Swapping it each
            // iteration spreads any advantage of running second over both sides.
            const bool work = (k == 0) == workFirst;
            const auto start = Clock::now();
            const bool done = work ? unpackSynced(packed.archive, ours, false) : unpackWithLibzip(packed.archive, plain);
            (work ? w : r) = std::chrono::duration<double>(Clock::now() - start).count();
            if (!done) state.SkipWithError(work ? "unpack failed" : "libzip unpack failed");
            fs::remove_all(work ? ours : plain);
        }
        workFirst = !workFirst;
        workSeconds += w;
        referenceSeconds += r;
        // Only the product's unpack counts as the iteration's time; libzip's time shows up in the
        // counters alone.
        state.SetIterationTime(w);
    }
    state.counters["reference_s"] = referenceSeconds / double(state.iterations());
    state.counters["ratio_to_reference"] = referenceSeconds > 0.0 ? workSeconds / referenceSeconds : 0.0;
    state.SetLabel("target: ratio_to_reference <= 1.11 (0.9 of libzip's speed)");
    state.SetBytesProcessed(int64_t(state.iterations()) * 200 * int64_t(kMegabyte));
}
// Six iterations, an even number, give each order three turns.
BENCHMARK(BM_Unpack200MB)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// What libzip alone needs to decompress every member into memory.
void BM_RawDecompress(benchmark::State& state) {
    PackedArchive& packed = packedArchive();
    for (auto _ : state) {
        // A new reader each time, so that opening the archive and listing its entries are measured
        // along with the decompression.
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
