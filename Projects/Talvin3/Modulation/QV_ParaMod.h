#pragma once
// The parameter modulator: carries the modulation a host sends for one parameter, for the whole parameter
// or per note (channel and key), and adds the best-matching amount for each voice it runs for. It declares
// no parameters of its own, so nothing of it lands in patches.

#include "VoxarumFrame/Parameters/QV_ParameterProcessor.h"

class iProcessableParamVoiceManager;

class QV_ParaMod : public QV_ParameterProcessor {
public:
    // The list is sized once so that host modulation arriving on the audio thread never allocates; beyond it
    // the oldest item makes room.
    static constexpr int kMaxItems = 128;

    struct Item {
        float amount;
        int16_t key;      // -1: any key
        int16_t channel;  // -1: any channel
    };

    QV_ParaMod(QV_AudioManServices* audioMan, const char* name, QV_ParameterProcessor* previous);

    QV_ParameterInfo* getParameterInfo(int32_t) override { return nullptr; }
    void* getParameterPointer(int32_t) override { return nullptr; }
    // Forgets all modulation along with the relinking of the base.
    void setSampleRate(QV_ProcessBlock* processBlock) override;
    int32_t getTargetId(int32_t) override { return target; }
    int32_t getEntryCount() override { return 1; }
    float computeEntry(QV_AudioObject* module, int32_t voiceSlot, int32_t entry, int32_t valueIndex,
                       QV_ProcessBlock* processBlock, float* targetValue, const void* ownValues) override;

    void setVoiceManager(iProcessableParamVoiceManager* manager) { voiceManager = manager; }
    // Removes items with amount 0; true when nothing is left of a modulator that was used.
    bool prune();
    // True when an item exists whose channel is specific exactly when `channelSpecific` and whose key is
    // specific exactly when `keySpecific`.
    bool hasItems(bool channelSpecific, bool keySpecific) const;
    // Binds the modulator to a parameter; a new target drops the old target's modulation.
    void bind(int32_t parameterId);
    // Replaces the modulation the host sent before for the same scope (-1 = any) by this amount.
    void apply(int32_t channel, int32_t key, uint64_t timeStamp, float amount);

    int32_t getTarget() const { return target; }
    uint64_t getLastApplyStamp() const { return lastApplyStamp; }
    int32_t getItemCount() const { return itemCount; }
    const Item& getItem(int32_t index) const { return items[index]; }

private:
    void removeAt(int32_t index);

    Item items[kMaxItems] = {};
    int32_t itemCount = 0;
    uint64_t lastApplyStamp = 0;
    int32_t target = -1;
    iProcessableParamVoiceManager* voiceManager = nullptr;
};
