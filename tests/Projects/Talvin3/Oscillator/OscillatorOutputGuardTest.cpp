// Guards the oscillator's sound while its wave updates are made cheaper: renders of the default patch and of
// unison, additive, modulated and effect variants are compared, frame by frame, with frames recorded from the
// straightforward wave-update path. A frame is 10 ms: the RMS of each channel and the sample at its start.
// Every value must stay within -90 dBFS of the recording.
//
// To record afresh after an intended change of sound, run the test with OSC_GUARD_RECORD=<file> and put the
// file in place of OscillatorOutputGuardFrames.inc.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Projects/Talvin3/Product/ProductTestSupport.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

struct RecordedVariant {
    const char* name;
    std::vector<float> frames;  // per frame: RMS left, RMS right, first sample left, first sample right
};

const std::vector<RecordedVariant> kRecorded = {
#include "tests/Projects/Talvin3/Oscillator/OscillatorOutputGuardFrames.inc"
};

constexpr int32_t kFrameSamples = 480;
constexpr int32_t kValuesPerFrame = 4;
constexpr float kTolerance = 3.1623e-5f;  // -90 dBFS

struct Setting {
    const char* module;
    const char* parameter;
    float value;
};

struct Variant {
    const char* name;
    std::vector<Setting> settings;
};

// Mod sources by their index in the default patch's list.
constexpr float kModNoise = 14.0f;
constexpr float kLfo1 = 15.0f;

const std::vector<Variant> kVariants = {
    {"default", {}},
    {"unison", {{"OSC1", "Voices", 8.0f}, {"OSC1", "Detune", 30.0f}, {"OSC1", "Width", 80.0f}}},
    {"additive", {{"OSC1", "Render", 1.0f}}},
    {"modulated",
     {{"OSC1", "Reso", 0.0f},
      {"OSC1", "PosSrc", kModNoise},
      {"OSC1", "PosDpt", 60.0f},
      {"OSC1", "PiMSrc", kLfo1},
      {"OSC1", "PiMDpt", 12.0f}}},
    {"effects", {{"Osc1FX1", "FX", 7.0f}, {"Osc1FX1", "Value", 40.0f}, {"Osc1FX2", "FX", 13.0f},
                 {"Osc1FX2", "Value", 60.0f}, {"OSC1", "Voices", 3.0f}}},
};

class OscillatorOutputGuard : public ProductFixture {
protected:
    // A three-note chord held for 0.6 s, released, and followed for 0.4 s.
    std::vector<float> renderFrames(const Variant& variant) {
        host->loadDefaultPatch();
        for (const Setting& setting : variant.settings) {
            QV_ParameterInfo* info = host->engine().findParameter(setting.module, setting.parameter);
            EXPECT_NE(info, nullptr) << setting.module << " " << setting.parameter;
            if (info) host->engine().setParameterValue(info->ParamID, false, setting.value);
        }
        const int32_t chord[] = {45, 57, 64};
        for (int32_t i = 0; i < 3; ++i) host->noteOn(chord[i], 100, 37 * i);
        render(int32_t(0.6 * kRate / kBlock));
        for (int32_t key : chord) host->noteOff(key, 11);
        render(int32_t(0.4 * kRate / kBlock));

        std::vector<float> frames;
        for (size_t at = 0; at + kFrameSamples <= left.size(); at += kFrameSamples) {
            double l = 0.0, r = 0.0;
            for (size_t i = at; i < at + kFrameSamples; ++i) {
                l += double(left[i]) * left[i];
                r += double(right[i]) * right[i];
            }
            frames.insert(frames.end(), {float(std::sqrt(l / kFrameSamples)), float(std::sqrt(r / kFrameSamples)),
                                         left[at], right[at]});
        }
        return frames;
    }
};

TEST_F(OscillatorOutputGuard, RendersMatchTheRecordedFrames) {
    LogCapture log;
    std::string recording;
    for (const Variant& variant : kVariants) {
        left.clear();
        right.clear();
        host = std::make_unique<OfflineHost>(kRate, kBlock);
        const std::vector<float> frames = renderFrames(variant);

        recording += std::string("{\"") + variant.name + "\", {";
        char number[32];
        for (float value : frames) {
            std::snprintf(number, sizeof number, "%.9g,", double(value));
            recording += number;
        }
        recording += "}},\n";

        const RecordedVariant* recorded = nullptr;
        for (const RecordedVariant& candidate : kRecorded)
            if (std::string(candidate.name) == variant.name) recorded = &candidate;
        if (!recorded) {
            ADD_FAILURE() << "nothing recorded for " << variant.name;
            continue;
        }
        ASSERT_EQ(frames.size(), recorded->frames.size()) << variant.name;
        float worst = 0.0f;
        size_t worstAt = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            const float difference = std::fabs(frames[i] - recorded->frames[i]);
            if (!(difference <= worst)) {
                worst = difference;
                worstAt = i;
            }
        }
        EXPECT_LE(worst, kTolerance) << variant.name << ": frame " << worstAt / kValuesPerFrame << " value "
                                     << worstAt % kValuesPerFrame;
        // A variant that sounds like silence would guard nothing.
        float loudest = 0.0f;
        for (size_t i = 0; i < frames.size(); i += kValuesPerFrame) loudest = std::max(loudest, frames[i]);
        EXPECT_GT(loudest, 1e-3f) << variant.name;
    }
    if (const char* path = std::getenv("OSC_GUARD_RECORD")) {
        FILE* file = std::fopen(path, "w");
        ASSERT_NE(file, nullptr);
        std::fputs(recording.c_str(), file);
        std::fclose(file);
    }
}

}  // namespace
