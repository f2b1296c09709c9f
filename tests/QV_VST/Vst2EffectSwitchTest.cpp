// The delay and the reverb switched on while a chord is held, in the module as it ships, played by an audio thread
// of its own in 64-sample blocks (the plain build's vst2_effect_switch, which runs without the sanitizers and counts
// the module's pages alone): in the second before the switch (its first blocks aside) and in the three seconds after
// it, the audio thread meets no page for the first time, whichever way the switch comes: automation on the audio
// thread, a parameter set on another thread (the editor's, a host's), a state loaded on another thread. Once on, the
// effects are heard: echoes and a tail ring on after the chord is let go.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace Vst2EffectSwitchTests {

namespace {

constexpr int kBlocksPerSecond = 48000 / 64;
// Where a start's own first touches may still fall (the first blocks of a new instance).
constexpr int kFirstBlocks = kBlocksPerSecond / 10;
constexpr int kBefore = kBlocksPerSecond;
constexpr int kAfter = 3 * kBlocksPerSecond;

struct Way {
    const char* name;
    const char* argument;
};

struct Take {
    bool ran = false;
    int switchedAt = -1;
    bool heard = false;
    std::string faultsBefore, faultsAfter;  // "block: faults" of the blocks that met pages
};

Take play(const char* way) {
    Take take;
    const std::string command =
        std::string("'") + PINDRA3_EFFECT_SWITCH_TOOL + "' '" + PINDRA3_PLAIN_MODULE + "' " + way;
    FILE* output = popen(command.c_str(), "r");
    if (!output) return take;
    char line[256];
    while (std::fgets(line, sizeof line, output)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "switched") {
            words >> take.switchedAt;
        } else if (word == "heard") {
            int heard = 0;
            words >> heard;
            take.heard = heard != 0;
        } else if (word == "faults") {
            int block = 0;
            long count = 0;
            words >> block >> count;
            const std::string entry = std::to_string(block) + ": " + std::to_string(count) + "  ";
            if (block >= kFirstBlocks && block < take.switchedAt) take.faultsBefore += entry;
            else if (block >= take.switchedAt && block < take.switchedAt + kAfter) take.faultsAfter += entry;
        }
    }
    take.ran = pclose(output) == 0;
    return take;
}

class EffectSwitch : public ::testing::TestWithParam<Way> {};

TEST_P(EffectSwitch, MeetsNoFreshPageOnTheAudioThread) {
    for (const char* path : {PINDRA3_EFFECT_SWITCH_TOOL, PINDRA3_PLAIN_MODULE})
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "the module as it ships is not built: no " << path;
    const Take take = play(GetParam().argument);
    ASSERT_TRUE(take.ran) << "the module plays and has its delay and reverb switches";
    ASSERT_EQ(kBefore, take.switchedAt);
    EXPECT_EQ("", take.faultsBefore) << "the second before the switch";
    EXPECT_EQ("", take.faultsAfter) << "the three seconds after the switch (block " << take.switchedAt
                                    << " the first)";
    EXPECT_TRUE(take.heard) << "the delay and the reverb ring on after the chord";
}

INSTANTIATE_TEST_SUITE_P(Vst2, EffectSwitch,
                         ::testing::Values(Way{"AutomationOnTheAudioThread", "automation"},
                                           Way{"ParameterOnAnotherThread", "parameter"},
                                           Way{"StateOnAnotherThread", "state"}),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace Vst2EffectSwitchTests
