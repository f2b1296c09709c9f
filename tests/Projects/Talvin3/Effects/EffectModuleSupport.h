#pragma once
// Engaging the delay or reverb module alone, as the root of a test engine, with its declared defaults stored.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"

// Writes every declared default into the module's parameter block the way the parameter core stores values:
// list parameters as whole numbers, the others as floats.
inline void storeDefaults(QV_AudioObject* module) {
    for (int32_t i = 0; i < module->numParameters; ++i) {
        const QV_ParameterInfo* record = module->getParameterInfo(i);
        void* slot = module->getParameterPointer(i);
        if (record->style == QV_ParamStyle::k_integer) {
            const int32_t whole = int32_t(record->defaultValue);
            std::memcpy(slot, &whole, sizeof whole);
        } else {
            std::memcpy(slot, &record->defaultValue, sizeof(float));
        }
    }
}

inline void storeFloat(QV_AudioObject* module, int32_t index, float value) {
    std::memcpy(module->getParameterPointer(index), &value, sizeof value);
}

// Runs whole 64-sample chunks of a stereo signal through the engine's channels 0 and 1.
inline void runThrough(TestEngine& engine, const std::vector<float>& inL, const std::vector<float>& inR,
                       std::vector<float>& outL, std::vector<float>& outR) {
    outL.assign(inL.size(), 0.0f);
    outR.assign(inR.size(), 0.0f);
    for (size_t i = 0; i + 64 <= inL.size(); i += 64) {
        std::memcpy(engine.channel(0), &inL[i], 64 * sizeof(float));
        std::memcpy(engine.channel(1), &inR[i], 64 * sizeof(float));
        engine.runChunk();
        std::memcpy(&outL[i], engine.channel(0), 64 * sizeof(float));
        std::memcpy(&outR[i], engine.channel(1), 64 * sizeof(float));
    }
}

// A two-channel module of the main circuit with `count` parameters, each a float or a whole number in the block.
inline void expectEffectShape(QV_AudioObject& module, const char* shortName, int32_t count) {
    EXPECT_STREQ(shortName, module.getShortName());
    EXPECT_EQ(count, module.numParameters);
    EXPECT_EQ(2, module.numChannels);
    EXPECT_EQ(0, module.numModSources);
    EXPECT_NE(0u, module.flags & 0x10);
    EXPECT_EQ(4 * count, module.getParameterSize());
    EXPECT_NE(nullptr, module.getParameterInfo(count - 1));
    EXPECT_EQ(nullptr, module.getParameterInfo(count));
    EXPECT_EQ(nullptr, module.getParameterInfo(-1));
}

// After loud input, a new sample rate makes the next run start from silence: lines, loop and ramps reset.
inline void expectResetOnNewSampleRate(TestEngine& engine, QV_AudioObject* module) {
    std::vector<float> loud(9600, 0.5f), silence(9600), outL, outR;
    runThrough(engine, loud, loud, outL, outR);
    module->setSampleRate(engine.pb);
    runThrough(engine, silence, silence, outL, outR);
    for (size_t i = 0; i < outL.size(); ++i) ASSERT_TRUE(outL[i] == 0.0f && outR[i] == 0.0f) << i;
}
