// Every preset of the factory sound set, loaded from its file into the whole product and played as a musician
// first tries it: a four-note chord held and let go. Each must load without a complaint in the log, sound, stay
// finite and leave headroom: its peak at most -1 dBFS, so that a chord never clips a host's mix bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "tests/Projects/Talvin3/Product/ProductTestSupport.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFactoryPresets = fs::path(PINDRA3_SOUNDSETS_DIR) / "Pindra3 Factory" / "Presets";

std::vector<fs::path> factoryPresets() {
    std::vector<fs::path> presets;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kFactoryPresets))
        if (entry.path().extension() == ".kfp") presets.push_back(entry.path());
    std::sort(presets.begin(), presets.end());
    return presets;
}

// The words the engine and the patch reader begin a complaint with.
bool complains(const std::string& log) {
    for (const char* word : {"ERROR", "Error", "error", "ALERT", "WARNING", "Warning", "not found", "unknown"})
        if (log.find(word) != std::string::npos) return true;
    return false;
}

using FactoryPresets = ProductFixture;

TEST_F(FactoryPresets, EachLoadsCleanlyAndPlaysAChordAudiblyWithHeadroom) {
    const std::vector<fs::path> presets = factoryPresets();
    ASSERT_GE(presets.size(), 20u) << "the factory set is about two dozen presets";
    const float headroom = std::pow(10.0f, -1.0f / 20.0f);
    const float audible = std::pow(10.0f, -40.0f / 20.0f);
    const int32_t chord[] = {48, 55, 60, 64};
    for (const fs::path& preset : presets) {
        SCOPED_TRACE(preset.stem().string());
        // A fresh instance each, as a host loads a preset into a new track.
        host = std::make_unique<OfflineHost>(kRate, kBlock);
        left.clear();
        right.clear();
        LogCapture log;
        ASSERT_TRUE(host->loadPatchFile(preset.c_str()));
        for (int32_t key : chord) host->noteOn(key, 100);
        render(int32_t(1.5 * kRate / kBlock));
        for (int32_t key : chord) host->noteOff(key);
        render(int32_t(2.0 * kRate / kBlock));
        EXPECT_FALSE(complains(log.text())) << log.text();

        float peak = 0.0f;
        bool finite = true;
        for (const std::vector<float>* channel : {&left, &right})
            for (float sample : *channel) {
                finite = finite && std::isfinite(sample);
                peak = std::max(peak, std::fabs(sample));
            }
        EXPECT_TRUE(finite);
        EXPECT_GT(peak, audible) << "peak " << 20.0 * std::log10(double(peak) + 1e-30) << " dBFS";
        EXPECT_LE(peak, headroom) << "peak " << 20.0 * std::log10(double(peak)) << " dBFS";
    }
}

}  // namespace
