#pragma once
// The parameter core an audio manager gets until the real one is built: "PCore: Core" with no parameters. It
// takes the same place in the tree (module 1, after the main circuit) so that everything numbered after it
// keeps its number.

#include "VoxarumFrame/QV_AudioObject.h"
#include "VoxarumFrame/QV_ParameterCoreAccess.h"

class QV_ParameterCoreStandIn : public QV_AudioObject, public QV_ParameterCoreAccess {
public:
    explicit QV_ParameterCoreStandIn(QV_AudioManServices* audioMan) : QV_AudioObject(audioMan, "PCore: Core") {}

    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return 0; }

    QV_AudioObject* coreModule() override { return this; }
    void buildParameterTable(QV_ProcessBlock*) override {}
    void setProcessBlock(QV_ProcessBlock*) override {}
    void completeSetUp() override {}
    int32_t getParameterCount(bool) override { return 0; }
    QV_ParameterInfo* getParameterInfo(int32_t, bool) override { return nullptr; }
    int32_t getValueTextCount(int32_t) override { return 0; }
    float getParameterValue(int32_t, bool) override { return 0.0f; }
    void setParameterValue(int32_t, bool, float) override {}
    float* getValueAddress(int32_t) override { return nullptr; }
    void usePublishedTable(CustomParamTable*) override {}
    void setLoadSwitch(int32_t) override {}
    void clearStartupFlag() override {}

    using QV_AudioObject::getParameterInfo;
    using QV_AudioObject::getParameterValue;
};
