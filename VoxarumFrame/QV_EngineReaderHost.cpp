/*
 * Forwards each request of the patch reader to one of the three objects given at construction.
 * They are kept as plain pointers, neither owned nor checked, so they must be non-null and outlive
 * this object.
 */
#include "VoxarumFrame/QV_EngineReaderHost.h"

#include "VoxarumFrame/QV_AudioMan.h"
#include "VoxarumFrame/QV_ParaMan.h"
#include "VoxarumFrame/QV_ParaManState.h"
#include "VoxarumFrame/QV_ParameterInfo.h"

QV_EngineReaderHost::QV_EngineReaderHost(QV_AudioMan* audioMan, QV_ParaMan* paraMan, QV_ParaManState* stateCode)
    : audioMan(audioMan), paraMan(paraMan), stateCode(stateCode) {}

QV_PresetAdapter* QV_EngineReaderHost::findPresetAdapter(const char* product) {
    return audioMan->findPresetAdapter(product);
}

const char* QV_EngineReaderHost::autoTagFeaturesSetting() {
    QV_IAudioPreferenceStore::Item item;
    // The text is copied into a member because the item dies with this call. The returned pointer
    // holds until the next call, and a missing preference gives an empty string, not null.
    autoTag = audioMan->getPreference("Auto Tag Features", &item) ? item.value : std::string();
    return autoTag.c_str();
}

void QV_EngineReaderHost::callHost(uint32_t code, int32_t id) { audioMan->callHost(code, uint32_t(id)); }

int32_t QV_EngineReaderHost::findParameter(const char* moduleShortName, const char* parameterShortName) {
    QV_ParameterInfo* record = audioMan->findParameter(moduleShortName, parameterShortName);
    return record ? record->ParamID : -1;
}

// The 1 fills the low byte of the flags, which asks for an immediate change.
void QV_EngineReaderHost::setParamDirect(int32_t id, float value) { paraMan->setParam(id, 1, value, 44100.0f); }

char* QV_EngineReaderHost::metaBuffer(QV_PatchStateCore::MetaText which, int32_t capacity, int32_t* outCapacity) {
    return stateCode->metaTextWithCapacity(which, capacity, outCapacity);
}

KeyWordMan* QV_EngineReaderHost::keywordManager() { return &stateCode->keyWords(); }

int32_t QV_EngineReaderHost::getModuleCount() { return audioMan->getModuleCount(); }

int32_t QV_EngineReaderHost::coreModuleId() { return paraMan->getModuleId(); }
