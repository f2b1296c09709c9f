#pragma once
// The test product with the real parameter core in place of the stand-in core.
#include "tests/VoxarumFrame/Product/AudioManTestSupport.h"
#include "VoxarumFrame/Parameters/QV_EngineParameterCore.h"

class CoreAudioMan : public TestAudioMan {
public:
    using TestAudioMan::TestAudioMan;
    QV_ParameterCoreAccess* createParameterCore(int32_t, int32_t, int32_t) override {
        realCore = new QV_EngineParameterCore(*this, 0, 0, 0);
        return realCore;
    }
    QV_EngineParameterCore* realCore = nullptr;
};
