/*
 * Keeps a list of modulation amounts scoped by channel and key, and picks one amount per voice.
 * Host changes enter through apply, computeEntry scores the items against the voice's channel and
 * key, and prune drops those whose amount is zero. Only the first itemCount slots are live, so the
 * list is emptied by resetting that count.
 */
#include "Projects/Talvin3/Modulation/QV_ParaMod.h"

#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"

QV_ParaMod::QV_ParaMod(QV_AudioManServices* audioMan, const char* name, QV_ParameterProcessor* previous)
    : QV_ParameterProcessor(audioMan, name, previous) {
    setLayout(QV_ModuleFlag::k_module, 0, 2, 0, 0);
}

void QV_ParaMod::setSampleRate(QV_ProcessBlock* processBlock) {
    QV_ParameterProcessor::setSampleRate(processBlock);
    itemCount = 0;
    // With the stamp at 0, prune does not report the modulator as finished until apply has set a
    // new one.
    lastApplyStamp = 0;
}

void QV_ParaMod::removeAt(int32_t index) {
    for (int32_t i = index + 1; i < itemCount; ++i) items[i - 1] = items[i];
    --itemCount;
}

bool QV_ParaMod::prune() {
    for (int32_t i = 0; i < itemCount;) {
        // The last item fills the gap and i stays put, so the moved item is tested too; list order
        // is not kept.
        if (items[i].amount == 0.0f) items[i] = items[--itemCount];
        else ++i;
    }
    return itemCount == 0 && lastApplyStamp != 0;
}

bool QV_ParaMod::hasItems(bool channelSpecific, bool keySpecific) const {
    for (int32_t i = 0; i < itemCount; ++i)
        if ((items[i].channel != -1) == channelSpecific && (items[i].key != -1) == keySpecific) return true;
    return false;
}

void QV_ParaMod::bind(int32_t parameterId) {
    if (parameterId != target) itemCount = 0;
    target = parameterId;
    if (int32_t* own = ownIntValues()) own[4] = parameterId;
}

void QV_ParaMod::apply(int32_t channel, int32_t key, uint64_t timeStamp, float amount) {
    lastApplyStamp = timeStamp;
    int32_t kept = 0;
    // An argument of -1 matches every item in that dimension: key 60 with channel -1 clears key 60
    // on all channels, but leaves an item for any key. Compacting in place works because kept
    // never passes i.
    for (int32_t i = 0; i < itemCount; ++i) {
        const Item& item = items[i];
        bool sameChannel = channel == -1 || item.channel == channel;
        bool sameKey = key == -1 || item.key == key;
        if (!(sameChannel && sameKey)) items[kept++] = item;
    }
    itemCount = kept;
    if (itemCount == kMaxItems) removeAt(0);
    items[itemCount++] = {amount, int16_t(key), int16_t(channel)};
}

float QV_ParaMod::computeEntry(QV_AudioObject*, int32_t voiceSlot, int32_t, int32_t, QV_ProcessBlock*, float*,
                               const void*) {
    if (itemCount == 0) return 0.0f;
    int32_t channel = -1, key = -1, gate = 0;
    if (!voiceManager || !voiceManager->getVoiceInfo(voiceSlot, &channel, &key, &gate))
        return items[itemCount - 1].amount;

    // An item for any channel outranks one for the voice's own channel; a key match counts most.
    int32_t best = -1, bestScore = -1;
    // For a voice on channel 2, key 60, an item for channel 2 and any key scores 0, any channel
    // and key 1, channel 2 with key 60 2, and key 60 on any channel 3, the maximum.
    for (int32_t i = itemCount - 1; i >= 0; --i) {
        const Item& item = items[i];
        bool matches = (item.channel == -1 || item.channel == channel) && (item.key == -1 || item.key == key);
        if (!matches) continue;
        int32_t score = (item.key != -1 ? 2 : 0) + (item.channel == -1 && channel != -1 ? 1 : 0);
        if (score >= bestScore) {
            best = i;
            bestScore = score;
        }
        if (score == 3) break;
    }
    return best >= 0 ? items[best].amount : 0.0f;
}
