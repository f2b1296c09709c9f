/*
 * Answers the state code's questions by finding the module that owns a parameter and asking that
 * module. A parameter id leads to its record, the record's module id to the object, and the
 * record's index within the module is what the object is then asked for.
 */
#include "VoxarumFrame/QV_AudioManStateHost.h"

#include "VoxarumFrame/QV_AudioMan.h"
#include "VoxarumFrame/QV_MainLoopCircuit.h"
#include "VoxarumFrame/QV_ParameterInfo.h"

QV_AudioManStateHost::QV_AudioManStateHost(QV_AudioMan* audioManArg) : audioMan(audioManArg) {}

const QV_ProcessDescription* QV_AudioManStateHost::getPluginInfo() { return audioMan->getPluginInfo(); }

QV_ModuleInfo* QV_AudioManStateHost::getModuleInfo(int32_t moduleId) { return audioMan->getModuleInfo(moduleId); }

QV_AudioObject* QV_AudioManStateHost::getModuleById(int32_t moduleId) {
    QV_MainLoopCircuit* root = audioMan->getMainCircuit();
    // A negative id or a missing main circuit gives null without a search.
    return root && moduleId >= 0 ? root->findModuleById(moduleId) : nullptr;
}

QV_AudioObject* QV_AudioManStateHost::ownerOf(int32_t id, const QV_ParameterInfo** record) {
    *record = audioMan->getParameterInfo(id, false);
    // The record can be set while the result is null, so callers test the module; a non-null
    // module implies a valid record.
    return *record ? getModuleById((*record)->moduleID) : nullptr;
}

void* QV_AudioManStateHost::getParameterValueComplex(int32_t id) {
    const QV_ParameterInfo* record = nullptr;
    QV_AudioObject* module = ownerOf(id, &record);
    if (!module) return nullptr;
    // Curve sets hand their data out only through getParameterData.
    void* data = module->getParameterPointer(record->moduleParamIndex);
    // The pointer has priority. QV_StandAloneParams, for its index 1, answers with its region once
    // it has one and with its own text before that.
    return data ? data : module->getParameterData(record->moduleParamIndex);
}

int32_t QV_AudioManStateHost::getParameterValueStrings(int32_t id, const QV_ValueName** list) {
    *list = nullptr;
    const QV_ParameterInfo* record = nullptr;
    QV_AudioObject* module = ownerOf(id, &record);
    int32_t count = module ? module->getValueStringList(record->moduleParamIndex, list) : 0;
    // Keeps both answers in step: a count of 0 comes with a null list, whatever the module wrote
    // there.
    if (count <= 0) *list = nullptr;
    return count > 0 ? count : 0;
}

int32_t QV_AudioManStateHost::getPreferenceFlag(int32_t kind) { return audioMan->getPreferenceFlag(kind); }
