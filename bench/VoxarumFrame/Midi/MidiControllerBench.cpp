// One control change against a full assignment map, as the audio thread runs it.

#include <benchmark/benchmark.h>

#include <cstring>

#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Midi/QV_IMidiControllerHost.h"
#include "VoxarumFrame/Midi/QV_MidiControllerPath.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

// Answers the controller path with fixed values and one stored float, so that the timing covers
// the path and the map and hardly any host work.
class BenchHost : public QV_IMidiControllerHost {
public:
    BenchHost() {
        param.minValue = 0;
        param.maxValue = 1;
        param.style = 1;
    }
    bool queueEvent(int32_t, int32_t, int32_t, float, float) override { return true; }
    const int32_t* getControllerSourceNumbers() override { return sources; }
    QV_ParameterInfo* findLearnSetting(const char*) override { return nullptr; }
    // Every id leads to the same record, so all matching assignments read and write the one value
    // below.
    QV_ParameterInfo* getParameterInfo(int32_t, bool) override { return &param; }
    float getParameterValue(int32_t, bool) override { return value; }
    void setParameterValue(int32_t, bool, float v) override { value = v; }
    int32_t getCurrentPage() override { return 0; }
    void setCurrentPage(int32_t) override {}
    void setCurrentMidiBank(int32_t) override {}
    int32_t getLastTouchedParameter() override { return 1; }
    void setLastTouchedParameter(int32_t) override {}
    bool notifyHost(uint32_t, uint32_t) override { return true; }
    double getRenderTimeSeconds() override { return 0.0; }

    QV_ParameterInfo param;
    float value = 0;
    int32_t sources[4] = {0, 0, 0, 0};
};

// 1,023 assignments, one in sixteen on the controller that moves: the scan and a handful of parameter writes.
void BM_ControlChangeFullMap(benchmark::State& state) {
    BenchHost host;
    MidiAssignMap map;
    QV_MidiControllerPath path(host);
    path.setMap(&map);
    {
        // The inner scope ends the edit before the timed loop starts, so no edit is open while
        // control changes are processed.
        MidiAssignMap::Edit edit(map);
        for (int i = 0; i < MidiAssignMap::kMaxAssigns; ++i) {
            MidiAssignRecord record;
            // Indices 0, 16, 32 and so on up to 1,008 get controller 7, which makes 64 of the
            // 1,023 records. The others get 20 to 109 and so can never match it: index 17 gets 37,
            // index 100 gets 30.
            record.controller = uint8_t(i % 16 == 0 ? 7 : 20 + i % 90);
            record.parameterId = 1;
            record.mode = 1;
            record.type = 2;
            map.addAssign(record);
        }
    }
    int32_t value = 0;
    for (auto _ : state) {
        path.process(0, 7, value, 0);
        // Wraps from 127 to 0, which keeps the value within the seven bits of a MIDI data byte and
        // makes each call differ from the last.
        value = (value + 1) & 127;
    }
}
BENCHMARK(BM_ControlChangeFullMap);

}  // namespace

