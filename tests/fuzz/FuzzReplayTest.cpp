// Every fuzz target's corpus, the seeds the product's writers give and the finds in tests/fixtures/fuzz-found,
// run through the entry its libFuzzer program runs, under the sanitizers of this build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzTargets.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

class FuzzReplay : public ::testing::TestWithParam<FuzzTargets::Target> {};

TEST_P(FuzzReplay, SeedsAndFindsRunWithoutFaults) {
    LogCapture quiet;
    const FuzzTargets::Target& target = GetParam();
    // Static, so the seeds are built once and shared by the tests of all targets.
    static const FuzzTargets::Seeds seeds = FuzzTargets::productSeeds();
    const auto own = seeds.find(target.name);
    // Has to stop the test here, since own is dereferenced below.
    ASSERT_NE(own, seeds.end()) << "every target is seeded";
    for (const auto& [name, bytes] : own->second) {
        SCOPED_TRACE(name);
        // No result is compared: a seed fails by crashing, throwing or tripping a sanitizer.
        target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    const fs::path finds = fs::path(VOXARUM_FUZZ_FOUND) / target.name;
    // A target without finds has no directory and passes on its seeds alone.
    if (!fs::is_directory(finds)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(finds)) {
        SCOPED_TRACE(entry.path().string());
        // Binary mode keeps line-end bytes as stored, so the target gets the exact input.
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(FuzzTargets::all()),
                         [](const ::testing::TestParamInfo<FuzzTargets::Target>& info) {
                             // GoogleTest accepts only unique names of letters, digits and
                             // underscores here, so target names must keep to that; they also
                             // serve as seed key and finds directory.
                             return std::string(info.param.name);
                         });

}  // namespace
