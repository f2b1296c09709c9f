// Reading meta blocks as a library scan does: 10,000 blocks of about 600 bytes, each parsed in one pass with a
// delegate that only counts what it hears. Target: the whole set < 20 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "QV_Files/Tags/QV_MetaBlockParser.h"

namespace {

// Takes what QV_Parser::parse reports and keeps no text, just running totals, so storing results
// adds nothing to the measured time.
class CountingDelegate : public QV_Parser::Delegate {
public:
    void handleFavourites(int) override { ++calls; }
    void beginKey(std::string_view) override { ++calls; }
    void beginCategory(std::string_view, std::string_view, std::optional<std::string_view>) override { ++calls; }
    void addValue(std::string_view, std::string_view, std::string_view value, std::optional<std::string_view>,
                  int) override {
        bytes += value.size();
    }
    bool finish() override { return true; }
    bool categoryPerValue() override { return true; }
    bool requiresMetaHeader() override { return true; }
    void setDisplaysGroups(bool) override {}

    size_t calls = 0;
    size_t bytes = 0;
};

std::vector<std::string> makeBlocks() {
    std::vector<std::string> blocks;
    for (int i = 0; i < 10000; ++i) {
        // The bank name repeats every 17 blocks (block 17 is 'Factory Bank 0' again), while the
        // full index in the description keeps each block's text distinct.
        std::string block = "/*@Meta\n\nBank:\n'Factory Bank " + std::to_string(i % 17) +
                            "'\n\nAuthor:\n'Somebody Else'\n\nDescription:\n'A long description of the sound, with "
                            "some words about how to play it: " +
                            std::to_string(i) +
                            " \\'quoted\\' and more text that goes on for a while.'\n\nUsage:\n'Mod wheel opens the "
                            "filter, aftertouch adds vibrato.'\n\nCategories:\n'Bass:Sub/Deep, Lead:Mono, Pad:Warm, "
                            "Keys:Electric'\n\nFeatures:\n'Arpeggiated, Percussive, Evolving, Stereo'\n\nCharacter:\n"
                            "'Warm, Dark, Wide, Analog, Dirty'\n\nFavourites:\n 3\n";
        while (block.size() < 597) block += "// padding comment line\n";
        // The sections take under 450 bytes, so this cuts into padding alone; the newline and
        // closing mark then bring the comment to exactly 600 bytes, with the #QV line after it.
        block.resize(597);
        block += "\n*/";
        blocks.push_back(block + "\n#QV=Pindra3\n");
    }
    return blocks;
}

void BM_ParseTenThousandBlocks(benchmark::State& state) {
    // Built ahead of the loop, so making the strings is not timed.
    const std::vector<std::string> blocks = makeBlocks();
    for (auto _ : state) {
        // A new delegate for each pass starts the totals at zero; handing bytes to DoNotOptimize
        // keeps the compiler from dropping the work behind it.
        CountingDelegate delegate;
        for (const std::string& block : blocks) QV_Parser::parse(block, &delegate);
        benchmark::DoNotOptimize(delegate.bytes);
    }
}

}  // namespace

BENCHMARK(BM_ParseTenThousandBlocks)->Unit(benchmark::kMillisecond);
