#pragma once
// Sits in the event chain and rewrites controller values of chosen types before the links behind it see
// them: "Offset" adds the parameter to every passing value; "Direct" sets the controller on all sixteen
// channels whenever the parameter changes. The last raw value per channel is kept so that a new offset
// reaches the controllers' current positions at once.

#include <cstdint>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

class QV_CCControlHost;

class QV_CCControlModule : public QV_AudioObject {
public:
    static constexpr int kMaxEntries = 4;  // one float each in the 16-byte parameter block
    static constexpr int kChannels = 16;

    enum Mode : int32_t { k_direct = 0, k_offset = 1 };
    struct Pair {
        int32_t type;
        int32_t mode;
    };
    struct CCControlEntry {
        int32_t type = 0;
        int32_t mode = k_direct;
        QV_ParameterInfo record;
        int32_t parameterIndex = 0;
        float rawValues[kChannels] = {};
        float applied = 0.0f;
    };

    QV_CCControlModule(QV_AudioManServices* audioMan, const char* name, QV_CCControlHost* host, const Pair* pairs,
                       int32_t pairCount);

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int32_t getStateSize() override { return 1; }
    int32_t getParameterSize() override { return 16; }
    void reset() override;
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    void* getParameterPointer(int32_t index) override;
    void process(int32_t start, int32_t length, CircuitModule* entry, QV_ProcessBlock* processBlock) override;
    void setSampleRate(QV_ProcessBlock* processBlock) override;
    void receiveEventValues(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) override;

    int32_t getEntryCount() const { return entryCount; }
    const CCControlEntry& getEntry(int32_t index) const { return entries[index]; }

private:
    void addController(int32_t type, int32_t mode);
    void sendToAllChannels(CCControlEntry& entry);

    QV_CCControlHost* host;
    CCControlEntry entries[kMaxEntries];
    int32_t entryCount = 0;
};
