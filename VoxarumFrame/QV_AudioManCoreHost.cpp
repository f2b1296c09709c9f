/*
 * Passes the parameter core's requests on to the audio manager, so the core depends only on the
 * host interface. Nearly all calls go through with their arguments and results unchanged; the
 * layout flag and the preference number are converted on the way. The adapter holds a plain
 * reference, so the audio manager must outlive it.
 */
#include "VoxarumFrame/QV_AudioManCoreHost.h"

#include "VoxarumFrame/QV_AudioMan.h"
#include "VoxarumFrame/QV_IAudioPreferenceStore.h"

QV_ProcessBlock* QV_AudioManCoreHost::getProcessBlock() { return audioMan.getProcessBlock(); }

// The flag selects the numbering, so the same index can mean a different parameter with true than
// with false.
void QV_AudioManCoreHost::setParameterValue(int32_t index, bool automatable, float value) {
    audioMan.setParameterValue(index, automatable, value);
}

float QV_AudioManCoreHost::getParameterValue(int32_t index, bool automatable) {
    return audioMan.getParameterValue(index, automatable);
}

QV_ParameterInfo* QV_AudioManCoreHost::getParameterInfo(int32_t index, bool automatable) {
    return audioMan.getParameterInfo(index, automatable);
}

int32_t QV_AudioManCoreHost::findParameterIndex(int32_t moduleIndex, int32_t indexInModule) {
    return audioMan.findParameterIndex(moduleIndex, indexInModule);
}

// A write through this address does not pass through setParameterValue.
float* QV_AudioManCoreHost::getParameterValueAddress(int32_t index) {
    return audioMan.getParameterValueAddress(index);
}

// The codes are those of QV_HostCode: code 3 with value 64, for instance, reports a latency of 64
// samples.
void QV_AudioManCoreHost::callHost(uint32_t code, uint32_t value) { audioMan.callHost(code, value); }

float QV_AudioManCoreHost::getRandomInRange(float minimum, float maximum) {
    return audioMan.getRandomInRange(minimum, maximum);
}

void QV_AudioManCoreHost::routingChanged(QV_CircuitObject* circuit, int32_t routingIndex, int32_t value) {
    audioMan.routingChanged(circuit, routingIndex, value);
}

const char* QV_AudioManCoreHost::getHostName() { return audioMan.getHostName(); }

const char* QV_AudioManCoreHost::getPluginAPI() { return audioMan.getPluginAPI(); }

const QV_ProcessDescription* QV_AudioManCoreHost::getPluginInfo() { return audioMan.getPluginInfo(); }

// The audio manager clears the flag for hosts that lay out their channels themselves.
bool QV_AudioManCoreHost::getHostLayoutFlag() { return audioMan.getAlwaysActiveSourcesUsed() != 0; }

// On false the caller's number is left untouched, so a default set before the call survives.
bool QV_AudioManCoreHost::getPreferenceNumber(const char* key, int32_t* number) {
    QV_IAudioPreferenceStore::Item item;
    if (!audioMan.getPreference(key, &item)) return false;
    *number = item.number;
    return true;
}

float QV_AudioManCoreHost::getLevelMeterA(int32_t channel) const { return audioMan.getLevelMeterA(channel); }

float QV_AudioManCoreHost::getLevelMeterB(int32_t channel) const { return audioMan.getLevelMeterB(channel); }

void QV_AudioManCoreHost::configureParameters() { audioMan.configureParameters(); }
