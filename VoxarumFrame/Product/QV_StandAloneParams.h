#pragma once
// The two parameters of a stand-alone host: the selected audio interface and the list of interfaces, which
// the host writes and reads as text. Engage adds it under the parameter core only for a stand-alone host.

#include "VoxarumFrame/Circuits/QV_AudioObject.h"

class QV_StandAloneParams : public QV_AudioObject {
public:
    static constexpr int32_t kListSize = 2048;

    QV_StandAloneParams(QV_AudioManServices* audioMan, const char* name);

    int32_t getStateSize() override { return 4; }
    int32_t getParameterSize() override { return 4 + kListSize; }
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    void* getParameterPointer(int32_t index) override;
    void* getParameterData(int32_t index) override;
    void memoryAssigned(QV_ProcessBlock* processBlock) override;

    // The host object is not owned.
    virtual void setStandAloneHost(void* object) { standAloneHost = object; }
    void* getStandAloneHost() const { return standAloneHost; }

private:
    void* standAloneHost = nullptr;
    char listText[32] = {};
};
