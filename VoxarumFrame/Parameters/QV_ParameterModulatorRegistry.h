#pragma once
// The list of parameter modulators the product creates and the voice manager they ask for per-note values.
// The main circuit owns it; the product's audio manager fills it.

#include <cstdint>
#include <vector>

class QV_AudioObject;
class iProcessableParamVoiceManager;

struct QV_ParameterModulatorRegistry {
    // The host-modulation time stamp (16-sample units) the modulators were last pruned at.
    uint64_t lastStamp = 0;
    std::vector<QV_AudioObject*> modulators;
    iProcessableParamVoiceManager* voiceManager = nullptr;
};
