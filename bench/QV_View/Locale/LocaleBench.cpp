// Look-ups in a loaded string table, building three locales of 2,000 keys from their sources, and parsing a
// key/value text of 1,000 entries.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <fstream>

#include "Platform/Foundation/StandardFolders.h"
#include "QV_View/Locale/QV_LocaleImpl.h"
#include "QV_View/Objects/QV_KeyValueList.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "bench/QV_View/Controls/Base/BenchViewMan.h"

namespace {

namespace fs = boost::filesystem;

// Desktop, product folders and trash in a fresh temporary folder; the log is silenced meanwhile.
class BenchFolders {
public:
    BenchFolders() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string; on success that same buffer holds the path of the new folder.
        std::string pattern = (fs::temp_directory_path() / "voxarum-bench-XXXXXX").string();
        root_ = mkdtemp(pattern.data()) ? pattern : fs::path();
        Platform::Foundation::setBaseFolderRoots(Platform::Foundation::BaseFolderRoots{
            (root_ / "user").string(), (root_ / "local").string(), (root_ / "Desktop").string(), {}});
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        QV_STD::setLogSink([](void*, const char*) {}, nullptr);
    }
    // The log sink and the folder roots go back to their defaults before the folder is removed.
    // The error_code overload keeps a failed removal from throwing, which would end the process
    // from inside a destructor.
    ~BenchFolders() {
        QV_STD::setLogSink(nullptr, nullptr);
        Platform::Foundation::setBaseFolderRoots(std::nullopt);
        boost::system::error_code error;
        fs::remove_all(root_, error);
    }
    // Lies under the Desktop root set in the constructor, so whatever is written here goes away
    // with the temporary folder.
    fs::path sources() const { return root_ / "Desktop" / "Locale_Source"; }

private:
    fs::path root_;
};

// Writes a flat JSON object by hand, with the comma before every entry but the first: one key
// gives {"Text number 0": "Translated text 0"}, and zero keys give {}.
std::string stringTable(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += fmt::format("{}\"Text number {}\": \"Translated text {}\"", i ? "," : "", i, i);
    return text + "}";
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a benchmark reads the file.
    std::ofstream(path.string()) << text;
}

void BM_TranslateLoadedKey(benchmark::State& state) {
    BenchFolders folders;
    BenchViewMan host;
    QV_Locale::Impl locale(&host);
    // The table is filled directly instead of from source files, which leaves only the look-up in
    // the timed loop.
    for (int i = 0; i < 2000; ++i) locale.stringTable[fmt::format("Text number {}", i)] = "Translated";
    // One of the keys 0 to 1999 added above, so the look-up is a hit.
    const std::string key = "Text number 1234";
    for (auto _ : state) benchmark::DoNotOptimize(locale.translate(key));
}
BENCHMARK(BM_TranslateLoadedKey);

void BM_BuildThreeLocalesOf2000Keys(benchmark::State& state) {
    BenchFolders folders;
    for (const char* name : {"en", "de", "fr"}) {
        writeFile(folders.sources() / name / "config.json", "{}");
        writeFile(folders.sources() / name / "strings" / "main.json", stringTable(2000));
    }
    BenchViewMan host;
    QV_Locale::Impl locale(&host);
    for (auto _ : state) {
        // A fresh vector each pass, so messages don't pile up from one scan to the next.
        std::vector<std::string> errors;
        benchmark::DoNotOptimize(locale.scanLocaleSources(&host, errors));
    }
}
BENCHMARK(BM_BuildThreeLocalesOf2000Keys)->Unit(benchmark::kMillisecond);

void BM_KeyValueFromString1000(benchmark::State& state) {
    QV_KeyValueList list(1000);
    // The padding makes all names equally long, wire0000 to wire0999; entry 2 has the value
    // "colour:2>14".
    for (int i = 0; i < 1000; ++i) list.add(fmt::format("wire{:04}", i), fmt::format("colour:{}>{}", i, i * 7));
    const std::string text = list.toString();
    QV_KeyValueList parsed(1000);
    for (auto _ : state) {
        parsed.fromString(text);
        benchmark::DoNotOptimize(parsed.size());
    }
}
BENCHMARK(BM_KeyValueFromString1000)->Unit(benchmark::kMicrosecond);

}  // namespace
