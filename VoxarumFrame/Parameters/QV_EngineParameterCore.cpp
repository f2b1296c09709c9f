// The engine's parameter core as the audio manager's parameter interface.

#include "VoxarumFrame/Parameters/QV_EngineParameterCore.h"
#include "VoxarumFrame/Base/QV_STD.h"

int32_t QV_EngineParameterCore::getValueTextList(int32_t index, const QV_ValueName** list) {
    return getValueStringListOfParameter(index, list);
}

const QV_ModSourceName* QV_EngineParameterCore::getModSourceNames(int32_t* count) {
    // A null first entry means an empty list, so the count is 0 then and getSourceCount is not
    // asked.
    const QV_ModSourceName* first = getModulationSourceName(0);
    *count = first ? getSourceCount() : 0;
    return first;
}

void QV_EngineParameterCore::setValue(int32_t index, float value, float sampleRate) {
    setParam(index, 0, value, sampleRate);
}

void QV_EngineParameterCore::setComplex(int32_t index, const void* data, int32_t length) {
    setParameterValueComplex(index, data, length);
}

const char* QV_EngineParameterCore::writeState(int32_t* outLength, bool flag, void* extra) {
    // The cast from void is unchecked, so extra must really point to characters when it is given.
    return stateCode.state().getStateInfo(outLength, flag ? 1 : 0, static_cast<const char*>(extra));
}

void QV_EngineParameterCore::releaseStateText() {
    stateCode.state().releaseStateText();
    reader.releaseBuffers();
}

void QV_EngineParameterCore::readState(const char* text, int32_t length, uint8_t flag) {
    setStateInfo(text, length, flag);
}

const uint8_t* QV_EngineParameterCore::getValueSnapshot(int32_t* outLength) {
    return stateCode.state().getCompactState(outLength);
}

// No length travels with the snapshot, so the callee has only the pointer to go by. It works on
// the same state object that getValueSnapshot reads.
void QV_EngineParameterCore::applySnapshot(const uint8_t* snapshot) { stateCode.state().setCompactState(snapshot); }
