#pragma once
// An oscillator inside a stand-in voice circuit of eight voices, engaged the way the engine does it.

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "Projects/Talvin3/Oscillator/Talvin3_Oscillator.h"
#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "VoxarumFrame/Voices/QV_ModulationSourceLookup.h"

namespace osctest {

// An audio manager whose modulation sources can be looked up by name.
class AudioMan : public FakeAudioMan, public QV_ModulationSourceLookup {
public:
    int32_t findModulationSource(const char* name) override {
        auto it = sources.find(name);
        return it == sources.end() ? 0 : it->second;
    }
    std::map<std::string, int32_t> sources;
};

struct Voices {
    static constexpr int kVoices = 8;

    Voices() {
        auto* circuit = new TestModule(&audioMan, "VCC: Voices");
        circuit->childCopies = kVoices;
        osc = new Talvin3_Oscillator(&audioMan, "OSC1: Oscillator 1", 0, -12);
        circuit->add(osc);
        engine.engage(circuit);
        audioMan.processBlock = engine.pb;
        audioMan.sources["Trigger"] = 7;
    }

    Talvin3_OscParameters& p() { return *osc->parameters(); }
    OscillatorVoiceState& voice(int v) { return *osc->voiceState(v); }
    void clearVoiceFlags() {
        for (int v = 0; v < kVoices; ++v) {
            voice(v).waveDirty = 0;
            voice(v).resetPending = 0;
            voice(v).triggerPending = 0;
        }
    }

    AudioMan audioMan;  // outlives the modules
    TestEngine engine;
    Talvin3_Oscillator* osc = nullptr;
};

}  // namespace osctest
