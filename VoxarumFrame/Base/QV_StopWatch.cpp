/*
 * Ties the meter to the module tree: processing a watch starts or stops a meter, depending on the
 * watch's mode. Watches joined by a parent chain share the meter of the outermost one, which is
 * how a start and a stop at different places in a circuit time what runs between them. The sample
 * count and rate matter only when stopping.
 */
#include "VoxarumFrame/Base/QV_StopWatch.h"

#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Base/QV_STD.h"

QV_StopWatch::QV_StopWatch(QV_AudioManServices* audioMan, const char* name, int32_t mode, QV_StopWatch* parentWatch)
    : QV_AudioObject(audioMan, name), mode(mode), parentWatch(parentWatch) {
    setLayout(0x10, 0, 2, 0, 0);
    meter.startTime.store(QV_STD::absoluteTime(), std::memory_order_relaxed);
}

QV_StopWatch::QV_StopWatch() : QV_StopWatch(nullptr, "StopWatch", kStart, nullptr) {
    meter.running.store(1, std::memory_order_relaxed);
}

QV_StopWatch::~QV_StopWatch() { QV_STD::printMessage("max CPU @ %s: %f", getName(), meter.maxLoad); }

QV_StopWatch* QV_StopWatch::outermost(QV_StopWatch* watch) {
    // A parent chain that loops back is cut where it returns to the start.
    QV_StopWatch* top = watch;
    // The depth limit ends the walk when the chain loops without passing through the start again.
    for (int depth = 0; top->parentWatch && top->parentWatch != watch && depth < 64; ++depth) top = top->parentWatch;
    return top;
}

void QV_StopWatch::startStop(QV_StopWatch* watch, int32_t mode, int64_t samples, double sampleRate) {
    if (!watch) return;
    QV_StopWatch* top = outermost(watch);
    if (mode == kStart) {
        if (!top->meter.start(QV_STD::absoluteTime()))
            QV_STD::printMessage("StopWatch %s started while running", top->getName());
    } else if (mode == kStop) {
        if (!top->meter.stop(QV_STD::absoluteTime(), samples, sampleRate))
            QV_STD::printMessage("StopWatch %s stopped while idle", top->getName());
    }
}

uint64_t QV_StopWatch::getElapsed(QV_StopWatch* watch, uint64_t now) {
    return watch ? outermost(watch)->meter.elapsed(now) : 0;
}

void QV_StopWatch::process(int32_t start, int32_t length, CircuitModule* entry, QV_ProcessBlock* processBlock) {
    double rate = processBlock ? processBlock->sampleRateDouble : 0.0;
    // The length is in units of 16 samples: a length of 4 reports 64 samples, one ring entry of
    // the meter.
    startStop(parentWatch ? parentWatch : this, mode, int64_t(length) * 16, rate);
}
