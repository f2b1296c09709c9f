/*
 * Manages the loader's three frame buffers, hands out bounded frame pointers and draws repeatable
 * random numbers. The buffers are allocated and freed together, so main alone stands for all
 * three.
 */
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"

#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"

QV_WavLoader::QV_WavLoader() = default;

QV_WavLoader::~QV_WavLoader() {
    if (main != nullptr) {
        QV_FREE(main);
        QV_FREE(aux1);
        QV_FREE(aux2);
    }
    for (UnoSpline::Array* curve : curves) delete curve;
}

void QV_WavLoader::allocateBuffers(int32_t frames) {
    // Once a valid size is allocated, later calls change nothing, so frame pointers stay valid
    // until destruction.
    if (main != nullptr || frames <= 0 || frames > kMaxFrames) return;
    const size_t bytes = size_t(frames) * kFrameSize * sizeof(float);
    main = static_cast<float*>(QV_ALLOCATE(bytes));
    aux1 = static_cast<float*>(QV_ALLOCATE(bytes));
    aux2 = static_cast<float*>(QV_ALLOCATE(bytes));
    std::memset(main, 0, bytes);
    std::memset(aux1, 0, bytes);
    std::memset(aux2, 0, bytes);
    maxFrames = frames;
}

float* QV_WavLoader::buffer(int32_t code) const {
    if (code == QV_WaveCodes::kAux1) return aux1;
    if (code == QV_WaveCodes::kAux2) return aux2;
    return main;
}

float* QV_WavLoader::frameOf(float* bufferData, int64_t frame) const {
    if (bufferData == nullptr || frame < 0 || frame >= maxFrames) return nullptr;
    return bufferData + frame * kFrameSize;
}

float QV_WavLoader::drawRandom() {
    randomCounter += 0x3336A4C3u;
    randomValue = (randomValue ^ 0x8C52Fu) + randomCounter;
    // The low 23 bits become the mantissa of a float in [1, 2): 0x400000 gives 1.5, hence 0.5 is
    // returned.
    const uint32_t bits = (randomValue & 0x7FFFFFu) | 0x3F800000u;
    float unit;
    std::memcpy(&unit, &bits, sizeof unit);
    return unit - 1.0f;
}

void QV_WavLoader::fillRandomTables() {
    // Both tables continue one sequence, so swapping these loops would change their contents for
    // the same generator state.
    for (float& value : randomPerFrame) value = drawRandom();
    for (float& value : randomPerIndex) value = drawRandom();
}
