#pragma once
// What the MIDI controller path needs of its audio manager: the event queue, parameter values and records, the
// learn settings, pages, the MIDI bank, the last touched parameter, the host callback and the musical clock.
// The audio manager implements it; tests give the controller path a small stand-in.
//
// Every operation may be called on the audio thread: overrides must not allocate, wait or lock.

#include <cstdint>

struct QV_ParameterInfo;

class QV_IMidiControllerHost {
public:
    virtual ~QV_IMidiControllerHost() = default;

    // Overrides queue one engine event; false when the queue is full.
    virtual bool queueEvent(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) = 0;
    // Overrides return the core's four controller-source numbers (0 = none).
    virtual const int32_t* getControllerSourceNumbers() = 0;
    // Overrides return the core's parameter of that short name ("MidiL", "MidiT"), null when there is none.
    virtual QV_ParameterInfo* findLearnSetting(const char* name) = 0;

    virtual QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable) = 0;
    virtual float getParameterValue(int32_t index, bool automatable) = 0;
    virtual void setParameterValue(int32_t index, bool automatable, float value) = 0;

    virtual int32_t getCurrentPage() = 0;
    virtual void setCurrentPage(int32_t page) = 0;
    virtual void setCurrentMidiBank(int32_t bank) = 0;
    virtual int32_t getLastTouchedParameter() = 0;
    virtual void setLastTouchedParameter(int32_t index) = 0;

    // Overrides return false when no host callback is set; otherwise they pass code and value to it.
    virtual bool notifyHost(uint32_t code, uint32_t value) = 0;
    // Overrides return the running time of the render in seconds (16-sample units · 16 / sample rate).
    virtual double getRenderTimeSeconds() = 0;
};
