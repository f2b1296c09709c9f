// A parameter changed between two host blocks reaches the very next block. Modules keep what they work out
// from their parameters from one chunk to the next; a kept value that missed a change would let the next block
// sound exactly as if nothing had changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Projects/Talvin3/Product/Pindra3_DefaultPatch.h"
#include "tests/Projects/Talvin3/Product/ProductTestSupport.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

struct Setting {
    const char* module;
    const char* name;
    float value;
};

// A change to this value takes the value the loaded patch gave the parameter (before `before` changed it).
constexpr float kPatchValue = -12345.0f;

// A value line of the default patch's text, replaced before the patch is loaded (for text values).
struct PatchLine {
    const char* module;
    const char* name;
    const char* value;
};

struct ChunkChange {
    std::vector<Setting> before;  // applied before the notes start
    Setting change;               // applied between two blocks while the notes hold
    std::vector<PatchLine> patch = {};
};

// In the oscillator's source lists 17 is "LFO 1" and 18 "LFO 2". The LFOs run free ("Sync" 0): the offline host
// has no tempo. Effect slot 1 follows LFO 1, so that the wave changes from one table update to the next and their
// crossfade is heard.
const std::vector<Setting> kMovingWave = {{"LFO1", "Sync", 0.0f},      {"LFO1", "Rate", 2.0f},
                                          {"Osc1FX1", "FX", 1.0f},     {"Osc1FX1", "Value", 50.0f},
                                          {"Osc1FX1", "Source", 17.0f}, {"Osc1FX1", "Depth", 40.0f}};

const ChunkChange kChanges[] = {
    {{}, {"OSC1", "Pitch", 7.0f}},
    {kMovingWave, {"OSC1", "Reso", 2.0f}},
    {kMovingWave, {"OSC1", "Reso", 0.0f}},
    {{{"OSC1", "Voices", 3.0f}}, {"OSC1", "Detune", 30.0f}},
    {{}, {"Env1", "Sustain", 40.0f}},
    {{}, {"Env1", "Vel", 60.0f}},
    {{{"LFO1", "Sync", 0.0f}, {"OSC1", "PiMSrc", 17.0f}, {"OSC1", "PiMDpt", 20.0f}}, {"LFO1", "Rate", 3.0f}},
    {{{"LFO2", "Sync", 0.0f}, {"OSC1", "PiMSrc", 18.0f}, {"OSC1", "PiMDpt", 20.0f}}, {"LFO2", "Wave", 3.0f}},
    {{}, {"VCC", "FTun", 30.0f}},
    // Matrix slot 1 from LFO 1 (its source 15) to the oscillator's pitch: the depth arriving, the source arriving
    // to a slot that already has its depth, and the destination arriving (the oscillator becomes used mid-note).
    {{{"LFO1", "Sync", 0.0f}},
     {"MM1", "Depth1", 40.0f},
     {{"MM1", "Source", "15"}, {"MM1", "Dest1", "OSC1:Pitch"}, {"MM1", "Depth1", "0.00"}}},
    {{{"LFO1", "Sync", 0.0f}},
     {"MM1", "Source", 15.0f},
     {{"MM1", "Source", "0"}, {"MM1", "Dest1", "OSC1:Pitch"}, {"MM1", "Depth1", "40.00"}}},
    {{{"LFO1", "Sync", 0.0f}, {"MM1", "Dest1", -1.0f}},
     {"MM1", "Dest1", kPatchValue},
     {{"MM1", "Source", "15"}, {"MM1", "Dest1", "OSC1:Pitch"}, {"MM1", "Depth1", "40.00"}}},
};

void loadPatch(OfflineHost& host, const std::vector<PatchLine>& lines) {
    std::string text(Pindra3_DefaultPatch::text(), size_t(Pindra3_DefaultPatch::length()));
    for (const PatchLine& line : lines) {
        const size_t section = text.find(std::string("#cm=") + line.module + "\n");
        ASSERT_NE(section, std::string::npos) << line.module;
        const size_t at = text.find(std::string("\n") + line.name + "=", section);
        ASSERT_NE(at, std::string::npos) << line.module << ":" << line.name;
        const size_t valueAt = at + 2 + std::string(line.name).size();
        text.replace(valueAt, text.find('\n', valueAt) - valueAt, line.value);
    }
    ASSERT_TRUE(host.engine().setStateInfo(text.c_str(), int32_t(text.size() + 1), 0));
}

class ChunkChanges : public ProductFixture {
protected:
    static constexpr int32_t kSmallBlock = 32;

    static void set(OfflineHost& host, const Setting& setting) {
        QV_ParameterInfo* parameter = host.engine().findParameter(setting.module, setting.name);
        ASSERT_NE(parameter, nullptr) << setting.module << ":" << setting.name;
        host.engine().setParameterValue(parameter->ParamID, false, setting.value);
    }

    // One block of both channels.
    static std::vector<float> block(OfflineHost& host) {
        std::vector<float> l(kSmallBlock), r(kSmallBlock);
        host.render(l.data(), r.data());
        l.insert(l.end(), r.begin(), r.end());
        return l;
    }
};

TEST_F(ChunkChanges, ParameterChangedBetweenBlocksReachesTheNextBlock) {
    LogCapture log;
    for (const ChunkChange& row : kChanges) {
        SCOPED_TRACE(std::string(row.change.module) + ":" + row.change.name);
        OfflineHost unchanged(kRate, kSmallBlock), changed(kRate, kSmallBlock);
        Setting change = row.change;
        for (OfflineHost* host : {&unchanged, &changed}) {
            if (row.patch.empty()) host->loadDefaultPatch();
            else loadPatch(*host, row.patch);
            if (change.value == kPatchValue) {
                QV_ParameterInfo* parameter = host->engine().findParameter(change.module, change.name);
                ASSERT_NE(parameter, nullptr);
                change.value = host->engine().getParameterValue(parameter->ParamID, false);
            }
            for (const Setting& setting : row.before) set(*host, setting);
            host->noteOn(57, 100);
            host->noteOn(64, 90);
            // Past the attack, so that the envelope holds and the wave tables have been made more than once.
            for (int32_t b = 0; b < int32_t(0.6 * kRate) / kSmallBlock; ++b) block(*host);
        }
        ASSERT_EQ(block(unchanged), block(changed)) << "the two instances differ before the change";
        set(changed, change);
        EXPECT_NE(block(unchanged), block(changed)) << "the change did not reach the next block";
    }
}

}  // namespace
