/*
 * Keeps parameter records and their values in two parallel vectors and answers the host calls from
 * them, while queued events and host notifications are recorded for a test to read afterwards. A
 * parameter's index is its ParamID, so the number that add returns is the one used for later
 * lookups, reads and writes. The switches learnSettings and hasCallback make setting lookups or
 * notifications fail on demand, and now is a clock that the test moves by hand. Lookups hand out
 * pointers into params, so a later add can leave them dangling.
 */
#pragma once
// A stand-in audio manager for the control-change path: parameters in a small table, queued events recorded.

#include <cstring>
#include <vector>

#include "VoxarumFrame/Midi/QV_IMidiControllerHost.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

struct QueuedControllerEvent {
    int32_t type, id, timestamp;
    float field1, field2;
};

class MidiControllerHostFake : public QV_IMidiControllerHost {
public:
    static constexpr int kMidiL = 1, kMidiT = 2;

    MidiControllerHostFake() {
        events.reserve(64);
        // The order matters: index 0 is a placeholder, which puts the two learn settings at kMidiL
        // 1 and kMidiT 2, and a test's first own parameter gets 3.
        add("none", 0, 0, 0);
        add("MidiL", 0, 0, 14);
        add("MidiT", 0, 0, 3);
    }
    int add(const char* name, int style, float lo, float hi, float value = 0) {
        QV_ParameterInfo info;
        info.ParamID = int32_t(params.size());
        std::strncpy(info.shortName, name, sizeof info.shortName - 1);
        info.style = style;
        info.minValue = lo;
        info.maxValue = hi;
        params.push_back(info);
        values.push_back(value);
        return info.ParamID;
    }

    bool queueEvent(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) override {
        // Refusing at capacity keeps push_back from reallocating, so the queue acts as one of
        // fixed size with room for at least 64 events.
        if (events.size() == events.capacity()) return false;
        events.push_back({type, id, timestamp, field1, field2});
        return true;
    }
    const int32_t* getControllerSourceNumbers() override { return sources; }
    QV_ParameterInfo* findLearnSetting(const char* name) override {
        if (!learnSettings) return nullptr;
        return std::strcmp(name, "MidiL") == 0 ? &params[kMidiL] : std::strcmp(name, "MidiT") == 0 ? &params[kMidiT]
                                                                                                     : nullptr;
    }
    QV_ParameterInfo* getParameterInfo(int32_t index, bool) override {
        return index >= 0 && size_t(index) < params.size() ? &params[index] : nullptr;
    }
    float getParameterValue(int32_t index, bool) override { return values.at(index); }
    // An index outside the table throws from at before sets is counted.
    void setParameterValue(int32_t index, bool, float value) override { values.at(index) = value; ++sets; }
    int32_t getCurrentPage() override { return page; }
    void setCurrentPage(int32_t value) override { page = value; }
    void setCurrentMidiBank(int32_t value) override { bank = value; }
    int32_t getLastTouchedParameter() override { return lastTouched; }
    void setLastTouchedParameter(int32_t index) override { lastTouched = index; }
    bool notifyHost(uint32_t code, uint32_t value) override {
        if (!hasCallback) return false;
        hostCalls.push_back({code, value});
        return true;
    }
    double getRenderTimeSeconds() override { return now; }

    std::vector<QV_ParameterInfo> params;
    std::vector<float> values;
    std::vector<QueuedControllerEvent> events;
    std::vector<std::pair<uint32_t, uint32_t>> hostCalls;
    int32_t sources[4] = {0, 0, 0, 0};
    bool learnSettings = true;
    bool hasCallback = true;
    int32_t page = 0, bank = -1, lastTouched = 0, sets = 0;
    double now = 0.0;
};
