#pragma once
// A plain audio manager over the engine's own parameter core, with one module of sixteen float parameters.
#include <cstring>

#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"

class EngineParamAudioMan : public QV_AudioMan {
public:
    EngineParamAudioMan() : QV_AudioMan(nullptr, 2, 0) {
        std::strncpy(info.sub, "ParamEngine", sizeof info.sub - 1);
    }
    void createModules() override { addModule(new TestModule(this, "Osc: Oscillator", 16)); }
    QV_IAudioPreferenceStore* obtainPreferenceStore(bool*) override { return nullptr; }
};
