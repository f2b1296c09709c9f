/*
 * Answers the MIDI controller code's requests by forwarding them to one audio manager, owner_.
 * Most calls pass straight through, and parameters are addressed by index plus a flag that picks
 * the automatable numbering. Three methods do more: one writes the last touched index directly,
 * one reports whether a host callback exists, and one derives a time from the process block.
 */
#include "VoxarumFrame/AudioMan/QV_AudioManControllerAdapter.h"

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

bool QV_AudioManControllerAdapter::queueEvent(int32_t type, int32_t id, int32_t timestamp, float field1,
                                           float field2) {
    return owner_.queueEvent(type, id, timestamp, field1, field2);
}

const int32_t* QV_AudioManControllerAdapter::getControllerSourceNumbers() { return owner_.controllerSourceNumbers; }

QV_ParameterInfo* QV_AudioManControllerAdapter::findLearnSetting(const char* name) {
    return owner_.findCoreParameter(name);
}

QV_ParameterInfo* QV_AudioManControllerAdapter::getParameterInfo(int32_t index, bool automatable) {
    return owner_.getParameterInfo(index, automatable);
}

float QV_AudioManControllerAdapter::getParameterValue(int32_t index, bool automatable) {
    return owner_.getParameterValue(index, automatable);
}

void QV_AudioManControllerAdapter::setParameterValue(int32_t index, bool automatable, float value) {
    owner_.setParameterValue(index, automatable, value);
}

int32_t QV_AudioManControllerAdapter::getCurrentPage() { return owner_.getCurrentPage(); }
void QV_AudioManControllerAdapter::setCurrentPage(int32_t page) { owner_.setCurrentPage(page); }
void QV_AudioManControllerAdapter::setCurrentMidiBank(int32_t bank) { owner_.setCurrentMidiBank(bank); }
int32_t QV_AudioManControllerAdapter::getLastTouchedParameter() { return owner_.getLastTouchedParameter(); }

// The store is relaxed because the index stands alone: no other data is published with it, so a
// reader may rely on the number only.
void QV_AudioManControllerAdapter::setLastTouchedParameter(int32_t index) {
    owner_.lastTouchedParameter.store(index, std::memory_order_relaxed);
}

// False means no host callback is set and nothing was sent; true says only that the call was made,
// not how the host answered.
bool QV_AudioManControllerAdapter::notifyHost(uint32_t code, uint32_t value) {
    if (!owner_.hostCallback.load(std::memory_order_acquire)) return false;
    owner_.callHost(code, value);
    return true;
}

double QV_AudioManControllerAdapter::getRenderTimeSeconds() {
    const QV_ProcessBlock* block = owner_.getProcessBlock();
    // Without a process block, or before it has a positive sample rate, the time is 0, which also
    // keeps the division below valid.
    if (!block || block->sampleRateDouble <= 0.0) return 0.0;
    // The counter runs in units of 16 samples: 3000 units at 48000 Hz are 48000 samples, so 1.0
    // second.
    return double(block->unitCounter) * 16.0 / block->sampleRateDouble;
}
