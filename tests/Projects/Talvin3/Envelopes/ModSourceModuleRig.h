/*
 * Sets up a single modulation module on a test engine and runs it in steps of four units. engage()
 * has to come first, because the other methods reach the engine's buffers through the module it
 * stores; use() marks the module's source as needed or not, and chunk() then processes and moves
 * the clock on.
 */
#pragma once
// One per-voice modulation module engaged alone, with its declared defaults stored and a chunk runner that
// calls its process function for voice 0 as the voice circuit would.

#include <cstring>

#include "Projects/Talvin3/Modulation/Talvin3_ModSourceLookup.h"
#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"

struct ModSourceModuleRig {
    TestEngine engine;
    QV_AudioObject* module = nullptr;
    int32_t activityFlags[16] = {};

    void engage(QV_AudioObject* tree) {
        module = tree;
        engine.engage(module, 10);
        engine.pb->sampleRateDouble = 48000.0;
        engine.pb->secondsPerSample = 1.0 / 48000.0;
        engine.pb->tempo = 120.0;
        // The flags have 16 places and are indexed by source number, so the module's first source
        // must be below 16.
        engine.pb->sectionActive = activityFlags;
        for (int32_t i = 0; i < module->numParameters; ++i) {
            const QV_ParameterInfo* record = module->getParameterInfo(i);
            void* slot = module->getParameterPointer(i);
            if (!slot || record->style > QV_ParamStyle::k_float) continue;
            if (record->style == QV_ParamStyle::k_integer) {
                // Parameter slots are raw four-byte words. An integer parameter needs its float
                // default converted first, or the slot would hold the float's bit pattern.
                int32_t whole = int32_t(record->defaultValue);
                std::memcpy(slot, &whole, 4);
            } else {
                std::memcpy(slot, &record->defaultValue, 4);
            }
        }
    }

    float* section(int32_t s) { return engine.pb->modulationBuffer + s * QV_ProcessBlock::kSectionFloats; }
    float* output() { return section(module->firstModSource); }
    int32_t& activity() { return activityFlags[module->firstModSource]; }
    void use(bool on) {
        int32_t word = 0;
        uint32_t mask = 0;
        Talvin3_usageBitFor(module->firstModSource, word, mask);
        // Assigns the whole word, so the bits of other sources in it are cleared too.
        engine.pb->usageWords[word] = on ? mask : 0u;
    }
    void chunk() {
        CircuitModule record;
        record.module = module;
        record.parameters = module->getParameterBlock();
        record.instanceState = module->getStateForCopy(0);
        int32_t start = 0, length = 4;
        module->getProcessFunction(engine.pb)(&start, &length, &record, engine.pb);
        engine.pb->unitCounter += 4;
    }
};
