#pragma once
// "AAX-lite" MIDI nodes and transport as the algorithm context carries them. The stand-in node is a plain
// fixed-capacity buffer: the host (or a test) fills the input stream before a block, and packets posted to an
// output node land in its own list, without allocation, so that the process procedures stay real-time safe.

#include <array>
#include <cstdint>

struct AAX_CMidiPacket {
    uint32_t mTimestamp = 0;  // samples from the start of the block
    uint32_t mLength = 0;
    uint8_t mData[4] = {};
    bool mIsImmediate = false;
};

struct AAX_CMidiStream {
    uint32_t mBufferSize = 0;  // number of packets
    AAX_CMidiPacket* mBuffer = nullptr;
};

// The host transport at the start of the block.
class AAX_ITransport {
public:
    virtual ~AAX_ITransport() = default;
    virtual bool GetCurrentTempo(double* bpm) const = 0;
    virtual bool GetCurrentTickPosition(int64_t* ticks) const = 0;
    virtual bool GetTicksPerQuarter(uint32_t* ticks) const = 0;
    virtual bool GetCurrentNativeSampleLocation(int64_t* sample) const = 0;
    // Bars and beats count from 1 at that location.
    virtual bool GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks, int64_t sample) const = 0;
    virtual bool GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
    virtual bool GetCurrentLoopPosition(bool* looping, int64_t* startTick, int64_t* endTick) const = 0;
    virtual bool IsTransportPlaying(bool* playing) const = 0;
};

class AAX_IMIDINode {
public:
    virtual ~AAX_IMIDINode() = default;
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    virtual AAX_ITransport* GetTransport() = 0;
    virtual bool PostMIDIPacket(const AAX_CMidiPacket* packet) = 0;
};

// A transport whose answers are plain fields.
class AAX_CTransportValues : public AAX_ITransport {
public:
    double tempo = 120.0;
    int64_t tickPosition = 0;
    uint32_t ticksPerQuarter = 960000;
    int64_t sampleLocation = 0;
    int32_t bars = 1, beats = 1;
    int64_t displayTicks = 0;
    int32_t numerator = 4, denominator = 4;
    bool looping = false;
    int64_t loopStart = 0, loopEnd = 0;
    bool playing = false;

    bool GetCurrentTempo(double* bpm) const override { return (*bpm = tempo, true); }
    bool GetCurrentTickPosition(int64_t* ticks) const override { return (*ticks = tickPosition, true); }
    bool GetTicksPerQuarter(uint32_t* ticks) const override { return (*ticks = ticksPerQuarter, true); }
    bool GetCurrentNativeSampleLocation(int64_t* sample) const override { return (*sample = sampleLocation, true); }
    bool GetBarBeatPosition(int32_t* outBars, int32_t* outBeats, int64_t* ticks, int64_t) const override {
        *outBars = bars;
        *outBeats = beats;
        *ticks = displayTicks;
        return true;
    }
    bool GetCurrentMeter(int32_t* num, int32_t* den) const override {
        *num = numerator;
        *den = denominator;
        return true;
    }
    bool GetCurrentLoopPosition(bool* loop, int64_t* start, int64_t* end) const override {
        *loop = looping;
        *start = loopStart;
        *end = loopEnd;
        return true;
    }
    bool IsTransportPlaying(bool* isPlaying) const override { return (*isPlaying = playing, true); }
};

// A node with room for kCapacity packets each way; packets beyond it are refused.
class AAX_CMIDINodeBuffer : public AAX_IMIDINode {
public:
    static constexpr uint32_t kCapacity = 256;

    AAX_CMidiStream* GetNodeBuffer() override { return &stream; }
    AAX_ITransport* GetTransport() override { return transport; }
    bool PostMIDIPacket(const AAX_CMidiPacket* packet) override {
        if (!packet || postedCount >= kCapacity) return false;
        posted[postedCount++] = *packet;
        return true;
    }

    // The host's side: the packets of the coming block.
    void setInput(const AAX_CMidiPacket* packets, uint32_t count) {
        count = count < kCapacity ? count : kCapacity;
        for (uint32_t i = 0; i < count; ++i) input[i] = packets[i];
        stream.mBuffer = input.data();
        stream.mBufferSize = count;
    }
    void clearPosted() { postedCount = 0; }

    AAX_CMidiStream stream;
    AAX_ITransport* transport = nullptr;
    std::array<AAX_CMidiPacket, kCapacity> input{};
    std::array<AAX_CMidiPacket, kCapacity> posted{};
    uint32_t postedCount = 0;
};
