/*
 * Connects the parameter core to the audio manager. Values, host details, meters and preferences
 * are mostly forwarded, while the lookups for complex values and value names first go from a
 * parameter id to its record, then to the module that owns it, and ask that module. Unknown ids
 * end in null, -1 or 0 rather than an error. The text for the tag setting is kept in the adapter,
 * because callers receive only a pointer to it.
 */
#include "VoxarumFrame/AudioMan/QV_AudioManCoreAdapter.h"

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Preferences/QV_IAudioPreferenceStore.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

QV_ProcessBlock* QV_AudioManCoreAdapter::getProcessBlock() { return audioMan.getProcessBlock(); }

void QV_AudioManCoreAdapter::setParameterValue(int32_t index, bool automatable, float value) {
    audioMan.setParameterValue(index, automatable, value);
}

float QV_AudioManCoreAdapter::getParameterValue(int32_t index, bool automatable) {
    return audioMan.getParameterValue(index, automatable);
}

QV_ParameterInfo* QV_AudioManCoreAdapter::getParameterInfo(int32_t index, bool automatable) {
    return audioMan.getParameterInfo(index, automatable);
}

int32_t QV_AudioManCoreAdapter::findParameterIndex(int32_t moduleIndex, int32_t indexInModule) {
    return audioMan.findParameterIndex(moduleIndex, indexInModule);
}

float* QV_AudioManCoreAdapter::getParameterValueAddress(int32_t index) {
    return audioMan.getParameterValueAddress(index);
}

void QV_AudioManCoreAdapter::callHost(uint32_t code, uint32_t value) { audioMan.callHost(code, value); }

float QV_AudioManCoreAdapter::getRandomInRange(float minimum, float maximum) {
    return audioMan.getRandomInRange(minimum, maximum);
}

void QV_AudioManCoreAdapter::routingChanged(QV_CircuitObject* circuit, int32_t routingIndex, int32_t value) {
    audioMan.routingChanged(circuit, routingIndex, value);
}

bool QV_AudioManCoreAdapter::changesWaitForAudioThread() { return audioMan.changesWaitForAudioThread(); }

const char* QV_AudioManCoreAdapter::getHostName() { return audioMan.getHostName(); }

const char* QV_AudioManCoreAdapter::getPluginAPI() { return audioMan.getPluginAPI(); }

const QV_ProcessDescription* QV_AudioManCoreAdapter::getPluginInfo() { return audioMan.getPluginInfo(); }

// The audio manager clears the flag for hosts that lay out their channels themselves.
bool QV_AudioManCoreAdapter::getHostLayoutFlag() { return audioMan.getAlwaysActiveSourcesUsed() != 0; }

// When the preference isn't found, the result is false and *number keeps its old value, so a
// caller can preset a default.
bool QV_AudioManCoreAdapter::getPreferenceNumber(const char* key, int32_t* number) {
    QV_IAudioPreferenceStore::Item item;
    if (!audioMan.getPreference(key, &item)) return false;
    *number = item.number;
    return true;
}

float QV_AudioManCoreAdapter::getLevelMeterA(int32_t channel) const { return audioMan.getLevelMeterA(channel); }

float QV_AudioManCoreAdapter::getLevelMeterB(int32_t channel) const { return audioMan.getLevelMeterB(channel); }

void QV_AudioManCoreAdapter::configureParameters() { audioMan.configureParameters(); }

int32_t QV_AudioManCoreAdapter::getPreferenceFlag(int32_t kind) { return audioMan.getPreferenceFlag(kind); }

int32_t QV_AudioManCoreAdapter::getModuleCount() { return audioMan.getModuleCount(); }

QV_ModuleInfo* QV_AudioManCoreAdapter::getModuleInfo(int32_t moduleId) { return audioMan.getModuleInfo(moduleId); }

// Searches from the main circuit downwards. Null comes back when there is no main circuit yet,
// when the id is negative, or when the search finds no such module.
QV_AudioObject* QV_AudioManCoreAdapter::getModuleById(int32_t moduleId) {
    QV_MainLoopCircuit* root = audioMan.getMainCircuit();
    return root && moduleId >= 0 ? root->findModuleById(moduleId) : nullptr;
}

// Turns a pair of short names into the numeric id stored in the record; -1 stands for "no such
// parameter", so test for it before using the result as an index.
int32_t QV_AudioManCoreAdapter::findParameterId(const char* moduleShortName, const char* parameterShortName) {
    QV_ParameterInfo* record = audioMan.findParameter(moduleShortName, parameterShortName);
    return record ? record->ParamID : -1;
}

// Looks the id up in the full, non-automatable numbering. *record is written in every case and can
// be non-null while the returned module is null, so callers test the module: a non-null module
// implies a valid record.
QV_AudioObject* QV_AudioManCoreAdapter::ownerOf(int32_t id, const QV_ParameterInfo** record) {
    *record = audioMan.getParameterInfo(id, false);
    return *record ? getModuleById((*record)->moduleID) : nullptr;
}

// Asks the owning module for its parameter pointer first and falls back to getParameterData only
// when that is null. The module is addressed by the parameter's index within it, not by the global
// id. The result points at data this adapter doesn't own.
void* QV_AudioManCoreAdapter::getParameterValueComplex(int32_t id) {
    const QV_ParameterInfo* record = nullptr;
    QV_AudioObject* module = ownerOf(id, &record);
    if (!module) return nullptr;
    // Curve sets hand their data out only through getParameterData.
    void* data = module->getParameterPointer(record->moduleParamIndex);
    return data ? data : module->getParameterData(record->moduleParamIndex);
}

// Returns the number of value names and points *list at them. An unknown id or a module without
// names gives 0 and a null list.
int32_t QV_AudioManCoreAdapter::getParameterValueStrings(int32_t id, const QV_ValueName** list) {
    *list = nullptr;
    const QV_ParameterInfo* record = nullptr;
    QV_AudioObject* module = ownerOf(id, &record);
    int32_t count = module ? module->getValueStringList(record->moduleParamIndex, list) : 0;
    // A module may have set *list although it reports no entries, so the pointer is cleared again;
    // a count of -1 thus becomes 0 with a null list.
    if (count <= 0) *list = nullptr;
    return count > 0 ? count : 0;
}

QV_PresetAdapter* QV_AudioManCoreAdapter::findPresetAdapter(const char* product) {
    return audioMan.findPresetAdapter(product);
}

// Reads the preference anew on each call and overwrites the stored text. The returned pointer is
// therefore valid only until the next call or the end of the adapter; copy the text to keep it
// longer.
const char* QV_AudioManCoreAdapter::autoTagFeaturesSetting() {
    QV_IAudioPreferenceStore::Item item;
    autoTag = audioMan.getPreference("Auto Tag Features", &item) ? item.value : std::string();
    return autoTag.c_str();
}
