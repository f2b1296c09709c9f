// What the event queue and the chunked render ask of the audio manager: the parameter core, the plug-in's
// outputs and the stop watch.
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_StopWatch.h"

void QV_AudioMan::applyParameterEvent(int32_t id, float value) {
    if (parameterCore) parameterCore->setParam(id, 0, value, processBlock ? processBlock->sampleRate : 0.0f);
}

bool QV_AudioMan::runStopWatch(int32_t mode, uint32_t samples, double sampleRate) {
    if (!stopWatch) return false;
    QV_StopWatch::startStop(stopWatch, mode, samples, sampleRate);
    return true;
}

float QV_AudioMan::getStopWatchLoad() { return stopWatch ? static_cast<float>(stopWatch->getCurrentLoad()) : 0.0f; }

void QV_AudioMan::parameterCoreBlockEnd(uint32_t samples) {
    if (parameterCore) parameterCore->pollWatchedMeters(static_cast<int32_t>(samples));
}

void QV_AudioMan::parameterCoreLoadReport(float load) {
    if (parameterCore) parameterCore->setCpuLoad(load);
}
