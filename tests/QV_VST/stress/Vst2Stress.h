#pragma once
// A seeded stress run of a VST 2 plug-in module through its binary interface, the way demanding hosts drive
// one: changing block sizes and sample rates, automation of random parameters (from the audio thread, or from a
// second thread while the audio thread renders), random MIDI, state chunks taken and restored at any moment,
// bypass, suspend/resume and a second instance. Every block is checked; the first failing check ends the run
// with the seed and the step, and the same seed replayed up to that step repeats it (up to the timing of the
// second thread).

#include <cstdint>
#include <string>

#include "Vst2Host.h"

struct Vst2StressOptions {
    std::string pluginPath;
    uint64_t seed = 1;
    double audioSeconds = 60;
    bool threaded = false;  // automation from a second thread while the audio thread renders
    int64_t stopStep = -1;  // replay: run up to this step, tracing the last steps
};

struct Vst2StressFigures {
    int64_t steps = 0;
    int64_t blocks = 0;
    double audioSeconds = 0;
    int64_t notes = 0;
    int64_t midiEvents = 0;
    int64_t automationEvents = 0;  // both threads
    int64_t stateRoundTrips = 0;
    int64_t sampleRateChanges = 0;
    int64_t bypassToggles = 0;
    int64_t secondInstances = 0;
    int64_t quietDowns = 0;  // times the output passed +24 dBFS and was silenced
};

struct Vst2StressResult {
    bool passed = false;
    int64_t failedStep = -1;
    std::string failure;  // what failed, empty on success
    Vst2StressFigures figures;
};

// Runs the plug-in module at options.pluginPath; prints progress and the trace of a replay to stdout.
Vst2StressResult runVst2Stress(const Vst2StressOptions& options);
