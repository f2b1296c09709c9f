#pragma once
// A real, engaged audio manager whose main circuit passes its first two channels through at full level, with a
// probe module that records the units of every run, and a host that feeds a continuous signal block by block
// and keeps what comes out.
#include <functional>
#include <string>
#include <vector>

#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

class RunProbe : public TestModule {
public:
    explicit RunProbe(QV_AudioManServices* audioMan) : TestModule(audioMan, "Probe: Probe") {}
    void process(int32_t, int32_t length, CircuitModule*, QV_ProcessBlock*) override { units.push_back(length); }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        resets += type == QV_Message_Reset;
        TestModule::receiveMessage(sender, type, argument, data);
    }
    std::vector<int32_t> units;
    int resets = 0;
};

// Accepts every state; enough for the preset fade around a load. Only its state side is ever asked.
class AcceptingInterface : public FakeCore {
public:
    AcceptingInterface() : FakeCore(nullptr) {}
    void setValue(int32_t, float, float) override {}
    void setComplex(int32_t, const void*, int32_t) override {}
    const char* writeState(int32_t* outLength, bool, void*) override {
        *outLength = 0;
        return "";
    }
    void readState(const char*, int32_t, uint8_t) override {}
    const uint8_t* getValueSnapshot(int32_t* outLength) override {
        *outLength = 0;
        return nullptr;
    }
    void applySnapshot(const uint8_t*) override {}
};

class RenderProduct : public TestAudioMan {
public:
    explicit RenderProduct(bool withProbe = true) : TestAudioMan(kTestId), withProbe(withProbe) {}
    void createModules() override {
        if (!withProbe) return;
        probe = new RunProbe(this);
        addModule(probe);
    }
    void messageToInterCom(const char* to, const char* subject, const char* payload) override {
        messages.push_back(std::string(to) + "|" + subject + "|" + payload);
    }
    void resetMidiControllers() override {
        resetsForFade.push_back(isResettingForFade());
        QV_AudioMan::resetMidiControllers();
    }
    // Engaged, at full output level, reset as a host does before playing.
    void start() {
        engage();
        getMainCircuit()->setOutputLevelOverride(true);
        resetMidiControllers();
        resetsForFade.clear();
    }

    using QV_AudioMan::info;
    bool withProbe;
    RunProbe* probe = nullptr;
    std::vector<std::string> messages;
    std::vector<bool> resetsForFade;
};

// Feeds channel c the signal value(k, c) at host sample k, one block at a time, and keeps the outputs.
struct HostStream {
    enum Buffers { kSeparate, kInPlace, kMonoOutput };

    HostStream(RenderProduct& man, Buffers buffers, std::function<float(int64_t, int)> value)
        : man(man), buffers(buffers), value(std::move(value)) {}

    void block(int32_t n) {
        QV_ProcessBlock* pb = man.getProcessBlock();
        std::vector<float> in[2], out[2];
        for (int c = 0; c < 2; ++c) {
            in[c].resize(size_t(n));
            for (int32_t i = 0; i < n; ++i) in[c][size_t(i)] = value(position + i, c);
            out[c] = buffers == kInPlace ? in[c] : std::vector<float>(size_t(n), -9.0f);
            pb->mainInputs[c] = (buffers == kInPlace ? out[c] : in[c]).data();
        }
        pb->outputs[0] = out[0].data();
        pb->outputs[1] = buffers == kMonoOutput ? out[0].data() : out[1].data();
        pb->blockLength = uint32_t(n);
        man.render();
        for (int c = 0; c < 2; ++c) {
            pb->mainInputs[c] = nullptr;
            pb->outputs[c] = nullptr;
            collected[c].insert(collected[c].end(), out[c].begin(), out[c].end());
        }
        position += n;
    }

    RenderProduct& man;
    Buffers buffers;
    std::function<float(int64_t, int)> value;
    int64_t position = 0;
    std::vector<float> collected[2];
};
