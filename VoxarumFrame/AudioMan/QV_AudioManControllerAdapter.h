/*
 * Declares a thin, final implementation of the controller host interface that holds nothing but a
 * reference to the audio manager. All state lives in that manager, so several adapters on one
 * manager would see the same page, bank and last touched parameter.
 */
#pragma once
// The audio manager as the control-change path sees it. Nothing here allocates, waits or locks.

#include "VoxarumFrame/Midi/QV_IMidiControllerHost.h"

class QV_AudioMan;

class QV_AudioManControllerAdapter final : public QV_IMidiControllerHost {
public:
    explicit QV_AudioManControllerAdapter(QV_AudioMan& owner) : owner_(owner) {}

    bool queueEvent(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) override;
    const int32_t* getControllerSourceNumbers() override;
    QV_ParameterInfo* findLearnSetting(const char* name) override;
    QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable) override;
    float getParameterValue(int32_t index, bool automatable) override;
    void setParameterValue(int32_t index, bool automatable, float value) override;
    int32_t getCurrentPage() override;
    void setCurrentPage(int32_t page) override;
    void setCurrentMidiBank(int32_t bank) override;
    int32_t getLastTouchedParameter() override;
    void setLastTouchedParameter(int32_t index) override;
    bool notifyHost(uint32_t code, uint32_t value) override;
    double getRenderTimeSeconds() override;

private:
    // Not owned: the audio manager must outlive this adapter, and the reference can't be pointed
    // at another manager later.
    QV_AudioMan& owner_;
};
