/*
 * Serves the controller host calls from the audio manager behind owner_, keeping no results of its
 * own. Events, parameters, page and bank go through the manager's methods, while the source number
 * table, the last touched index and the host callback are reached as its members. The method
 * bodies do the same as those of QV_AudioManControllerAdapter, so a change made in one class alone
 * makes the two behave differently.
 */
#include "VoxarumFrame/AudioMan/QV_AudioManControllerHost.h"

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

bool QV_AudioManControllerHost::queueEvent(int32_t type, int32_t id, int32_t timestamp, float field1,
                                           float field2) {
    return owner_.queueEvent(type, id, timestamp, field1, field2);
}

// Hands out the manager's own table, not a copy, so the pointer is good only as long as the
// manager is.
const int32_t* QV_AudioManControllerHost::getControllerSourceNumbers() { return owner_.controllerSourceNumbers; }

QV_ParameterInfo* QV_AudioManControllerHost::findLearnSetting(const char* name) {
    return owner_.findCoreParameter(name);
}

QV_ParameterInfo* QV_AudioManControllerHost::getParameterInfo(int32_t index, bool automatable) {
    return owner_.getParameterInfo(index, automatable);
}

float QV_AudioManControllerHost::getParameterValue(int32_t index, bool automatable) {
    return owner_.getParameterValue(index, automatable);
}

void QV_AudioManControllerHost::setParameterValue(int32_t index, bool automatable, float value) {
    owner_.setParameterValue(index, automatable, value);
}

int32_t QV_AudioManControllerHost::getCurrentPage() { return owner_.getCurrentPage(); }
void QV_AudioManControllerHost::setCurrentPage(int32_t page) { owner_.setCurrentPage(page); }
void QV_AudioManControllerHost::setCurrentMidiBank(int32_t bank) { owner_.setCurrentMidiBank(bank); }
int32_t QV_AudioManControllerHost::getLastTouchedParameter() { return owner_.getLastTouchedParameter(); }

void QV_AudioManControllerHost::setLastTouchedParameter(int32_t index) {
    owner_.lastTouchedParameter.store(index, std::memory_order_relaxed);
}

bool QV_AudioManControllerHost::notifyHost(uint32_t code, uint32_t value) {
    // The callback is tested first so that the caller can tell "no host to notify" from
    // "notified"; callHost gives no result that is used here.
    if (!owner_.hostCallback.load(std::memory_order_acquire)) return false;
    owner_.callHost(code, value);
    return true;
}

double QV_AudioManControllerHost::getRenderTimeSeconds() {
    const QV_ProcessBlock* block = owner_.getProcessBlock();
    // A null block or a rate of 0 gives time 0 instead of a null access or a division by zero.
    if (!block || block->sampleRateDouble <= 0.0) return 0.0;
    // The conversion to double comes first, so the multiplication by 16 can't overflow an integer
    // counter; 1500 units at 48000 Hz give 0.5 seconds.
    return double(block->unitCounter) * 16.0 / block->sampleRateDouble;
}
