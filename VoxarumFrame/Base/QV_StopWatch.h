#pragma once
// A module that measures how much of the real-time budget rendering takes. Alone it measures itself; two
// watches in a circuit, the first starting (mode 0) and the second stopping (mode 1, the first as parent),
// measure the modules between them. The idle tick reads a running watch for its render watchdog.

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Base/QV_StopWatchMeter.h"

class QV_StopWatch : public QV_AudioObject {
public:
    enum Mode : int32_t { kStart = 0, kStop = 1 };

    QV_StopWatch(QV_AudioManServices* audioMan, const char* name, int32_t mode, QV_StopWatch* parentWatch);
    // "StopWatch", measuring itself, already running.
    QV_StopWatch();
    // Logs the highest load seen.
    ~QV_StopWatch() override;

    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return 0; }
    void process(int32_t start, int32_t length, CircuitModule* entry, QV_ProcessBlock* processBlock) override;

    // Starts (mode 0) or stops (mode 1) the outermost watch above `watch`; unbalanced calls are only logged.
    static void startStop(QV_StopWatch* watch, int32_t mode, int64_t samples, double sampleRate);
    // On the outermost watch: time since its start while running, else the last measurement's length.
    static uint64_t getElapsed(QV_StopWatch* watch, uint64_t now);
    uint64_t getElapsed(uint64_t now) { return getElapsed(this, now); }
    bool isRunning() { return outermost(this)->meter.isRunning(); }
    double getCurrentLoad() const { return meter.currentLoad; }
    double getMaxLoad() const { return meter.maxLoad; }

    int32_t mode = kStart;
    QV_StopWatch* parentWatch = nullptr;
    QV_StopWatchMeter meter;

private:
    static QV_StopWatch* outermost(QV_StopWatch* watch);
};
