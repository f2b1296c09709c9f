#pragma once
// Drives one product instance as a plug-in host does, on the caller's thread: construction, engage, the
// sample rate, patches, MIDI queued between blocks and stereo blocks rendered into the caller's buffers.
// Used by the demo renderer, the whole-product tests and the benchmarks.

#include <cstdint>
#include <memory>

class Pindra3_AudioMan;

class OfflineHost {
public:
    OfflineHost(double sampleRate, int32_t blockSize);
    ~OfflineHost();
    OfflineHost(const OfflineHost&) = delete;
    OfflineHost& operator=(const OfflineHost&) = delete;

    Pindra3_AudioMan& engine() { return *man; }
    double sampleRate() const { return rate; }
    int32_t blockSize() const { return block; }

    void loadDefaultPatch();
    // False when the file could not be loaded (the engine logs why).
    bool loadPatchFile(const char* path);

    // Channel messages for the next block, at a sample offset inside it.
    void noteOn(int32_t key, int32_t velocity, int32_t offset = 0, int32_t channel = 0);
    void noteOff(int32_t key, int32_t offset = 0, int32_t channel = 0);

    // One host block of blockSize() samples; the audio thread's work only.
    void render(float* left, float* right);
    // The main thread's idle tick, as a host's timer runs it.
    void idle();

private:
    void setSampleRate();
    void sendMidi(uint8_t status, uint8_t data1, uint8_t data2, int32_t offset);

    std::unique_ptr<Pindra3_AudioMan> man;
    double rate;
    int32_t block;
};
