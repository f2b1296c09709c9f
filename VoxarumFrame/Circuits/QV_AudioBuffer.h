#pragma once
// An owned block of multichannel float samples in one tracked allocation: the table of channel pointers
// first, then every channel on its own 16-byte boundary, so that a single free releases everything.
// Sample memory is not initialised.

#include <cstddef>
#include <cstdint>

class QV_AudioBuffer {
public:
    QV_AudioBuffer() = default;
    // A size that cannot be allocated leaves the buffer empty, with a log line.
    QV_AudioBuffer(uint64_t numSamples, int32_t numChannels, int32_t sampleRate);
    QV_AudioBuffer(QV_AudioBuffer&& other) noexcept;
    // Frees the old samples, takes over the other buffer's and leaves it empty.
    QV_AudioBuffer& operator=(QV_AudioBuffer&& other) noexcept;
    QV_AudioBuffer(const QV_AudioBuffer&) = delete;
    QV_AudioBuffer& operator=(const QV_AudioBuffer&) = delete;
    ~QV_AudioBuffer();

    // Bytes of the single allocation for this shape, or 0 when it does not fit in memory addresses.
    static size_t allocationSize(uint64_t numSamples, int32_t numChannels);

    uint64_t numSamples = 0;
    int32_t numChannels = 0;
    int32_t sampleRate = 0;
    void* data = nullptr;
    float** channels = nullptr;  // the start of `data`

private:
    void release();
    void takeFrom(QV_AudioBuffer& other);
};
