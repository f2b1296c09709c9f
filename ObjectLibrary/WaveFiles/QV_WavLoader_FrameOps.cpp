/*
 * Copies, blends and levels whole wavetable frames in place, and prints the partials of a frame.
 * Copying goes through blendSamples, which combines new samples with old ones and serves the
 * formula code as well. Levelling multiplies blocks by a measured factor without blending, and the
 * listing only reads. The frames come from the loader's range members, and missing ones are passed
 * over.
 */
#include <algorithm>
#include <cmath>
#include <numeric>

#include "VoxarumFrame/Base/QV_STD.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"
#include "VoxarumFrame/DSP/QV_math.h"

using namespace QV_WaveCodes;

void QV_WavLoader::blendSamples(float* d, const float* s, int count, int32_t blendCode) {
    switch (blendCode) {
        case kAdd:
            for (int i = 0; i < count; ++i) d[i] = d[i] + s[i];
            break;
        case kSub:
            for (int i = 0; i < count; ++i) d[i] = d[i] - s[i];
            break;
        case kMultiply:
            for (int i = 0; i < count; ++i) d[i] = d[i] * s[i];
            break;
        case kMultiplyAbs:
            for (int i = 0; i < count; ++i) d[i] = d[i] * std::fabs(s[i]);
            break;
        case kDivide:
            for (int i = 0; i < count; ++i) {
                const float rest = 1.0f - std::fabs(s[i]);
                d[i] = 1.0f - rest * rest;
            }
            break;
        case kDivideAbs:
            for (int i = 0; i < count; ++i) {
                // Multiplies the two distances from 1 and keeps the sign of d: d = -0.5 and s =
                // 0.5 give 1 - 0.5 * 0.5 = 0.75, stored as -0.75.
                const float magnitude = 1.0f - (1.0f - std::fabs(s[i])) * (1.0f - std::fabs(d[i]));
                d[i] = std::copysign(magnitude, d[i]);
            }
            break;
        case kMin:
            // The comparison uses absolute values but the signed sample is kept: of -0.2 and 0.5
            // this picks -0.2. On a tie s wins, here and in kMax.
            for (int i = 0; i < count; ++i) d[i] = std::fabs(d[i]) < std::fabs(s[i]) ? d[i] : s[i];
            break;
        case kMax:
            for (int i = 0; i < count; ++i) d[i] = std::fabs(s[i]) < std::fabs(d[i]) ? d[i] : s[i];
            break;
        default:
            std::copy(s, s + count, d);
            break;
    }
}

void QV_WavLoader::moveFrames() {
    QV_STD::printMessage("------------------------\nMOVE\n");
    // A distance, not a count: n = 0 still moves one frame, and a negative n moves none.
    const int64_t span = std::abs(int64_t(end) - start);
    // Stops the destination at frame numFrames - 1. With 10 frames, start 2, end 6 and fromTo 8, a
    // span of 4 would reach 12, so n becomes 1 and frames 2 and 3 go to 8 and 9.
    int64_t n = span + fromTo < numFrames ? span : int64_t(numFrames) - 1 - fromTo;
    // End below Start can make the source range reach past the buffer: cut both ranges at its last frame.
    n = std::min({n, int64_t(maxFrames) - 1, int64_t(maxFrames) - 1 - start, int64_t(maxFrames) - 1 - fromTo});
    const bool downwards = fromTo < start;
    const int64_t firstFrom = downwards ? start + n : start;
    const int64_t firstTo = downwards ? fromTo + n : fromTo;
    QV_STD::printMessage("frameSpan %d", int32_t(n));
    QV_STD::printMessage("currentFrom %d", int32_t(firstFrom));
    QV_STD::printMessage("currentTo %d", int32_t(firstTo));
    const int64_t step = downwards ? -1 : 1;
    for (int64_t k = 0; k <= n; ++k) {
        const float* from = frameOf(buffer(source), firstFrom + k * step);
        float* to = frameOf(buffer(target), firstTo + k * step);
        if (from != nullptr && to != nullptr) blendSamples(to, from, kFrameSize, blend);
    }
}

namespace {
// Works on absolute or squared samples, so the sign has no effect: 0.5 and -0.5 have RMS 0.5. An
// unknown metric gives 0, which normalizeFrames treats like silence.
float measure(const float* x, int64_t n, int32_t metric) {
    float result = 0.0f;
    switch (metric) {
        case kRms: {
            float sum = 0.0f;
            for (int64_t i = 0; i < n; ++i) sum += x[i] * x[i];
            result = std::sqrt(sum / float(n));
            break;
        }
        case kPeak:
            for (int64_t i = 0; i < n; ++i) result = std::max(result, std::fabs(x[i]));
            break;
        case kAverage: {
            float sum = 0.0f;
            for (int64_t i = 0; i < n; ++i) sum += std::fabs(x[i]);
            result = sum / float(n);
            break;
        }
        case kPtp: {
            float largest = 0.0f, smallest = 10.0f;
            for (int64_t i = 0; i < n; ++i) {
                largest = std::max(largest, std::fabs(x[i]));
                smallest = std::min(smallest, std::fabs(x[i]));
            }
            result = largest - smallest;
            break;
        }
        default: break;
    }
    return result;
}
}  // namespace

void QV_WavLoader::normalizeFrames() {
    float* data = buffer(target);
    const int32_t first = std::max(0, std::min(start, end));
    const int32_t last = std::min(maxFrames - 1, std::max(start, end));
    if (data == nullptr || last < first) return;
    // Converts decibels to an amplitude: 0 gives 1 and -20 gives 0.1.
    const float goal = float(std::exp(double(levelDb) * 0.11512925464970228));
    // One block for the whole range keeps the frames' levels relative to each other; otherwise
    // every frame gets its own factor.
    const int64_t blockSize = base == kAll ? int64_t(last - first + 1) * kFrameSize : kFrameSize;
    const int64_t rangeEnd = int64_t(last + 1) * kFrameSize;
    for (int64_t at = int64_t(first) * kFrameSize; at < rangeEnd; at += blockSize) {
        float* block = data + at;
        const float level = measure(block, blockSize, metric);
        // Skips silent blocks, which have no finite factor; the negated form catches NaN too.
        if (!(level > 0.0f)) continue;
        const float factor = goal / level;
        for (int64_t i = 0; i < blockSize; ++i) block[i] *= factor;
    }
}

void QV_WavLoader::listPartials() {
    const float* frame = frameOf(buffer(source), start);
    if (frame == nullptr) return;
    alignas(16) float spectrum[kFrameSize];
    float magnitudes[kFrameSize / 2], phases[kFrameSize / 2];
    fft.FFT(11, frame, spectrum);
    QV_math::magnitudesAndPhases(magnitudes, phases, spectrum, kFrameSize);

    int bins[1022];
    std::iota(bins, bins + 1022, 1);
    // Ranks the bins by magnitude, equal ones by lower bin. The kept ones are then put back into
    // ascending bin order for printing.
    std::stable_sort(bins, bins + 1022, [&](int a, int b) { return magnitudes[a] > magnitudes[b]; });
    const int kept = std::clamp(maxHarmonics, 0, 1022);
    std::sort(bins, bins + kept);

    const float floor = float(std::pow(10.0, double(listThreshold) / 20.0));
    for (int k = 0; k < kept; ++k) {
        const int b = bins[k];
        // The first line is exempt from the threshold because it is the only one without
        // blend=add, and the following lines add to it.
        if (k > 0 && magnitudes[b] < floor) continue;
        const double level = 20.0 * std::log10(double(magnitudes[b]));
        const double cycles = double(phases[b]) / (2.0 * M_PI);
        QV_STD::printMessage(k == 0 ? "Wave end=0 \"db_lin(%f)*sin(2*pi*(%d*phase + %f))\" // Bin %d"
                                    : "Wave end=0 blend=add \"db_lin(%f)*sin(2*pi*(%d*phase + %f))\" // Bin %d",
                             level, b, cycles, b);
    }
}
