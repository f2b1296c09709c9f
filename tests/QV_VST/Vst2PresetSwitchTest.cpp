// A preset loaded while the last note still rings, in the built module: once the load's fade has muted the old
// sound, nothing of it comes back, neither the voices' release nor the delay's and the reverb's tails; the next
// note plays the new sound; and the audio thread allocates nothing for the switch.
#include "support/HeapCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Vst2Host.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"

namespace Vst2PresetSwitchTests {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
// The fade mutes three blocks after a load, the first with the old output's last sample dying away so that the cut
// does not click; what sounds from the fourth on is the new preset's.
constexpr int kMutedBlocks = 3;

// Whole blocks, the nearest to that many seconds.
int blocks(double seconds) { return int(std::lround(seconds * kRate / kBlock)); }

std::string factoryPreset(const std::string& name) {
    return FileFixtures::readFile(std::string(PINDRA3_SOUNDSETS_DIR) + "/Pindra3 Factory/Presets/Pindra3/Factory/" +
                                  name + ".kfp");
}

double dBFS(float peak) { return peak > 0.0f ? 20.0 * std::log10(double(peak)) : -999.0; }

struct Player {
    Vst2Host host;
    AEffect* effect = nullptr;
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
    long audioThreadAllocations = 0;

    ~Player() {
        if (effect) host.destroy(effect);
    }
    // Renders that many blocks, the MIDI messages queued before at the first; the loudest sample.
    float play(int count) {
        float peak = 0.0f;
        float* outputs[2] = {left.data(), right.data()};
        for (int b = 0; b < count; ++b) {
            const long before = gHeapAllocations.load();
            host.sendMidi(effect);
            host.process(effect, nullptr, outputs, kBlock);
            audioThreadAllocations += gHeapAllocations.load() - before;
            for (int32_t i = 0; i < kBlock; ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
        }
        return peak;
    }
    void load(const std::string& preset) {
        ASSERT_FALSE(preset.empty());
        ASSERT_EQ(host.setChunk(effect, preset.data(), preset.size(), true), 1);
    }
};

TEST(Vst2PresetSwitch, TheOldSoundsTailsEndWithTheLoad) {
    const struct {
        const char* from;
        const char* to;
    } pairs[] = {
        // Reverb into delay and reverb; delay and reverb into reverb alone; reverb into delay and reverb.
        {"Bells/Glass Bell", "Bells/Music Box"},
        {"Pads/Glass Pad", "Pads/Night Pad"},
        {"Bells/Tubular Bell", "Effects/Riser"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(pair.from) + " -> " + pair.to);
        Player player;
        player.host.settings().sampleRate = kRate;
        player.host.settings().blockSize = kBlock;
        std::string error;
        ASSERT_TRUE(player.host.loadModule(VST2_PLUGIN_PATH, &error)) << error;
        const long beforeCreate = gHeapAllocations.load();
        player.effect = player.host.create();
        ASSERT_NE(player.effect, nullptr);
        ASSERT_GT(gHeapAllocations.load() - beforeCreate, 0) << "the counter does not see the module's allocations";

        player.load(factoryPreset(pair.from));
        player.play(blocks(0.2));
        player.host.queueMidi(0x90, 60, 100);
        player.play(blocks(0.5));
        player.host.queueMidi(0x80, 60, 0);
        const float ringing = player.play(blocks(0.1));
        ASSERT_GT(dBFS(ringing), -40.0) << "the note must still ring when the preset is loaded";

        const std::string next = factoryPreset(pair.to);
        player.load(next);
        player.audioThreadAllocations = 0;
        player.play(kMutedBlocks);
        const float after = player.play(blocks(0.5) - kMutedBlocks);
        EXPECT_LT(dBFS(after), -90.0) << "the old sound rings on after the load";
        EXPECT_EQ(player.audioThreadAllocations, 0);

        player.host.queueMidi(0x90, 64, 100);
        EXPECT_GT(dBFS(player.play(blocks(0.3))), -40.0) << "a note after the load plays the new preset";
    }
}

}  // namespace

}  // namespace Vst2PresetSwitchTests
