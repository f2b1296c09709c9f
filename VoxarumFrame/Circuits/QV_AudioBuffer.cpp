/*
 * Puts the channel table and all samples into one block, whose size is worked out with overflow
 * checks before anything is allocated. Only data owns the block; channels points into it. Moving
 * hands both over and empties the source, so the block is freed once.
 */
#include "VoxarumFrame/Circuits/QV_AudioBuffer.h"

#include <cstdlib>
#include <string>

#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
constexpr size_t kAlign = 16;

// Rounds up to the next 16-byte boundary; false when that overflows.
bool alignUp(size_t value, size_t& result) {
    if (value > SIZE_MAX - (kAlign - 1)) return false;
    result = (value + kAlign - 1) / kAlign * kAlign;
    return true;
}

// Byte size of one channel rounded to the boundary, so every channel begins aligned.
bool channelStride(uint64_t numSamples, size_t& stride) {
    if (numSamples > SIZE_MAX / sizeof(float)) return false;
    return alignUp(static_cast<size_t>(numSamples) * sizeof(float), stride);
}
}  // namespace

// With 8-byte pointers, 3 channels of 5 samples need a 24-byte table rounded to 32 and strides of
// 20 bytes rounded to 32, so 32 + 3 * 32 = 128 bytes.
size_t QV_AudioBuffer::allocationSize(uint64_t numSamples, int32_t numChannels) {
    if (numChannels <= 0) return 0;
    const auto count = static_cast<size_t>(numChannels);
    size_t table = 0;
    size_t stride = 0;
    if (!alignUp(count * sizeof(float*), table) || !channelStride(numSamples, stride)) return 0;
    // Dividing keeps the check itself from overflowing; a zero stride, from zero samples, must not
    // become the divisor.
    if (stride != 0 && count > (SIZE_MAX - table) / stride) return 0;
    return table + count * stride;
}

QV_AudioBuffer::QV_AudioBuffer(uint64_t samples, int32_t channelCount, int32_t rate)
    : numSamples(samples), numChannels(channelCount), sampleRate(rate) {
    if (numChannels <= 0) {
        numChannels = 0;  // nothing to allocate and no table to write
        return;
    }
    const size_t total = allocationSize(numSamples, numChannels);
    data = total ? QV_ALLOCATE(total) : nullptr;
    if (!data) {
        const std::string samplesText = std::to_string(samples);
        QV_STD::printMessage("ERROR QV_AudioBuffer: cannot allocate %d channels of %s samples", channelCount,
                             samplesText.c_str());
        numSamples = 0;
        numChannels = 0;
        return;
    }
    channels = static_cast<float**>(data);
    size_t stride = 0;
    // The result needs no check, since allocationSize has already accepted the same sample count.
    channelStride(numSamples, stride);
    size_t offset = total - static_cast<size_t>(numChannels) * stride;  // the aligned end of the table
    for (int32_t c = 0; c < numChannels; ++c, offset += stride)
        channels[c] = reinterpret_cast<float*>(static_cast<char*>(data) + offset);
}

QV_AudioBuffer::QV_AudioBuffer(QV_AudioBuffer&& other) noexcept { takeFrom(other); }

QV_AudioBuffer& QV_AudioBuffer::operator=(QV_AudioBuffer&& other) noexcept {
    // Without this test a self-move would free the samples it is meant to keep.
    if (this == &other) return *this;
    release();
    takeFrom(other);
    return *this;
}

QV_AudioBuffer::~QV_AudioBuffer() { release(); }

void QV_AudioBuffer::release() {
    if (data) QV_FREE(data);
    data = nullptr;
    channels = nullptr;
}

// Overwrites the pointers without freeing them, so this buffer must own nothing when it is called.
void QV_AudioBuffer::takeFrom(QV_AudioBuffer& other) {
    numSamples = other.numSamples;
    numChannels = other.numChannels;
    sampleRate = other.sampleRate;
    data = other.data;
    channels = other.channels;
    other.numSamples = 0;
    other.numChannels = 0;
    other.data = nullptr;
    other.channels = nullptr;
}
