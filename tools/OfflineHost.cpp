/*
 * Passes the sample rate, MIDI and output buffers to the engine by direct calls and through its
 * process block. The constructor engages the engine before it sets the rate; patches and MIDI then
 * go in between render calls, and each render points the process block at the caller's buffers
 * anew.
 */
#include "OfflineHost.h"

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

OfflineHost::OfflineHost(double sampleRate, int32_t blockSize)
    : man(std::make_unique<Pindra3_AudioMan>(Pindra3_AudioMan::kProductCode)), rate(sampleRate), block(blockSize) {
    man->setRenderMode(1);
    man->engage();
    setSampleRate();
}

OfflineHost::~OfflineHost() = default;

void OfflineHost::setSampleRate() {
    QV_ProcessBlock* pb = man->getProcessBlock();
    if (!pb) return;
    pb->sampleRate = float(rate);
    pb->samplePeriod = float(1.0 / rate);
    pb->sampleRateDouble = rate;
    pb->secondsPerSample = 1.0 / rate;
    pb->sampleRateInteger = int64_t(rate);
    // The circuits take the rate from the process block, so its fields are filled first.
    if (QV_MainLoopCircuit* circuit = man->getMainCircuit()) circuit->setSampleRateAll(pb);
    man->resetMidiControllers();
}

void OfflineHost::loadDefaultPatch() { man->resetToDefaultPatch(); }

bool OfflineHost::loadPatchFile(const char* path) { return man->loadPreset(path); }

void OfflineHost::sendMidi(uint8_t status, uint8_t data1, uint8_t data2, int32_t offset) {
    const uint8_t bytes[3] = {status, data1, data2};
    man->receiveMidiBytes(bytes, offset);
}

void OfflineHost::noteOn(int32_t key, int32_t velocity, int32_t offset, int32_t channel) {
    // The masks wrap instead of clamping: channel 17 is sent as 0x91, and velocity 128 becomes 0,
    // which MIDI reads as a note-off.
    sendMidi(uint8_t(0x90 | (channel & 15)), uint8_t(key & 127), uint8_t(velocity & 127), offset);
}

void OfflineHost::noteOff(int32_t key, int32_t offset, int32_t channel) {
    sendMidi(uint8_t(0x80 | (channel & 15)), uint8_t(key & 127), 0, offset);
}

void OfflineHost::render(float* left, float* right) {
    QV_ProcessBlock* pb = man->getProcessBlock();
    // Without a process block the caller's buffers stay as they were.
    if (!pb) return;
    // Clears every slot so that no pointer from an earlier block remains.
    for (float*& output : pb->outputs) output = nullptr;
    for (float*& input : pb->mainInputs) input = nullptr;
    for (float*& input : pb->sideInputs) input = nullptr;
    pb->outputs[0] = left;
    pb->outputs[1] = right;
    pb->outputCount = 2;
    pb->blockLength = uint32_t(block);
    man->render();
}

void OfflineHost::idle() { man->idle(); }
