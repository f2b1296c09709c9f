/*
 * Computes the frames lying between two key frames of the target buffer, which are read but not
 * written. Depending on the type it mixes samples, mixes magnitudes and phases bin by bin, or
 * moves spectral peaks. Morphing cuts the strongest peaks of each key frame out of its magnitude
 * spectrum as snippets, crossfades what is left and adds the snippets back at gliding positions
 * before the inverse transform. One Interpolation object serves the whole command, and its scratch
 * arrays are reused for each frame.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "VoxarumFrame/Base/QV_STD.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"
#include "VoxarumFrame/DSP/QV_math.h"

using namespace QV_WaveCodes;

namespace {

constexpr int kBins = QV_WavLoader::kFrameSize / 2;
constexpr float kPi = float(M_PI);
// Bounds the Distance weight of two peaks exactly an octave apart, whose formula divides by zero.
constexpr float kMaxDistanceWeight = 1.0e6f;

using Peak = QV_WavLoader::SpectralPeak;

// Goes the shorter way round the circle. From 3 to -3 the raw difference -6 becomes 0.283; at t =
// 0.75 the sum 3.212 passes pi and wraps to -3.071. One wrap is enough as long as both inputs lie
// within -pi and pi.
float interpolatePhase(float a, float b, float t) {
    float d = b - a;
    if (std::fabs(d) > kPi) d += d > 0 ? -2.0f * kPi : 2.0f * kPi;
    float p = a + t * d;
    if (p < -kPi) p += 2.0f * kPi;
    if (p > kPi) p -= 2.0f * kPi;
    return p;
}

// Peaks of m (bins 1 to 1022, bin 1023 read as 0) with their triangular regions; returns their number.
int detectPeaks(const float* m, Peak* peaks) {
    // A peak is recognised only at the first fall after a rise. chainOpen means that no zero bin
    // has come since the last peak, so the next peak shares the bins between them.
    bool rising = true, chainOpen = false;
    float previous = 0.0f, candidate = 1.0f;
    int zeroBin = 0, count = 0;
    for (int e = 1; e < kBins; ++e) {
        // The zero read at the last bin forces a fall, so a spectrum still rising at its end gives
        // a peak and the open region gets closed.
        const float v = e == kBins - 1 ? 0.0f : m[e];
        if (rising && previous > v) {
            if (count == QV_WavLoader::kMaxPeaks) break;
            Peak& p = peaks[count];
            p = Peak{};
            p.bin = int(candidate);
            p.magnitude = m[p.bin];
            p.log2Position = std::log2(candidate);
            p.right = e;
            if (!chainOpen) {
                p.left = zeroBin + 1;
                chainOpen = true;
            } else {
                Peak& q = peaks[count - 1];
                p.left = q.bin + 1;
                // Both ramps get the same slope, so their weights add up to 1 between the peaks.
                // With peaks at 10 and 14 the slope is 0.25, and bin 11 belongs 0.75 to the first
                // and 0.25 to the second.
                const float slope = p.bin > q.bin ? 1.0f / float(p.bin - q.bin) : 0.0f;
                p.leftSlope = slope;
                q.rightSlope = slope;
                q.right = p.bin - 1;
            }
            ++count;
            rising = false;
        }
        if (v == 0.0f) {
            if (!chainOpen) {
                zeroBin = e;
                continue;
            }
            peaks[count - 1].right = e - 1;
            zeroBin = e;
            rising = true;
            chainOpen = false;
        }
        if (v > previous) {
            candidate = float(e);
            rising = true;
        }
        if (e == kBins - 1) break;
        // Moves the candidate to the middle of a plateau: equal bins 5, 6 and 7 give 5, 5.5, then
        // 6. Two equal bins end on 5.5, where bin is cut to 5 while log2Position keeps the half.
        if (v == previous && rising) candidate += 0.5f;
        previous = v;
    }
    return count;
}

float pairWeight(int32_t weighting, const Peak& p, const Peak& q) {
    float distance = std::fabs(1.0f / (p.log2Position + 1.0f - q.log2Position));
    if (!(distance <= kMaxDistanceWeight)) distance = kMaxDistanceWeight;
    switch (weighting) {
        case 1: return p.magnitude;
        case 2: return distance;
        case 3: return p.magnitude * distance;
        default: return 1.0f;
    }
}

// Everything one Interpolate command works on, kept off the heap.
struct MorphSide {
    // Starts as the full transform, is reduced to magnitudes and ends as the rest without the
    // snippets, which lie one after another in store.
    alignas(16) float spectrum[QV_WavLoader::kFrameSize];
    float store[QV_WavLoader::kFrameSize];
    Peak peaks[QV_WavLoader::kMaxPeaks];
    int kept = 0;
    float dc = 0.0f;
};

class Interpolation {
public:
    // a and b point into the target buffer and crossfade and morph read them again for each frame,
    // so the key frames must stay unchanged while the object is in use.
    Interpolation(QV_WavLoader& loader, const float* a, const float* b) : loader_(loader), a_(a), b_(b) {
        polar(a, magA_, phaseA_);
        polar(b, magB_, phaseB_);
    }

    void crossfade(float* frame, float t) const {
        for (int i = 0; i < QV_WavLoader::kFrameSize; ++i) frame[i] = a_[i] + t * (b_[i] - a_[i]);
    }

    void spectrum(float* frame, float t, bool zeroPhase) {
        for (int b = 0; b < kBins; ++b) {
            magnitudes_[b] = magA_[b] + t * (magB_[b] - magA_[b]);
            phases_[b] = zeroPhase ? 0.0f : interpolatePhase(phaseA_[b], phaseB_[b], t);
        }
        if (zeroPhase) magnitudes_[0] = 0.0f;
        rebuild(frame);
    }

    void morph(float* frame, float t, bool byBin) {
        prepare(sideA_, a_, byBin);
        prepare(sideB_, b_, byBin);
        for (int b = 1; b < kBins; ++b)
            magnitudes_[b] = sideA_.spectrum[b] + t * (sideB_.spectrum[b] - sideA_.spectrum[b]);
        std::fill(std::begin(placed_), std::end(placed_), 0.0f);
        placePeaks(t);
        for (int b = 1; b < kBins - 1; ++b) magnitudes_[b] += placed_[b];
        for (int b = 1; b < kBins; ++b) phases_[b] = interpolatePhase(phaseA_[b], phaseB_[b], t);
        const float dc = sideA_.dc + t * (sideB_.dc - sideA_.dc);
        // A magnitude can't be negative, so the sign of the offset goes into the phase: -0.2
        // becomes 0.2 at -pi / 2.
        magnitudes_[0] = std::fabs(dc);
        phases_[0] = dc >= 0.0f ? kPi / 2 : -kPi / 2;
        rebuild(frame);
    }

private:
    void polar(const float* frame, float* magnitudes, float* phases) {
        loader_.fft.FFT(11, frame, work_);
        QV_math::magnitudesAndPhases(magnitudes, phases, work_, QV_WavLoader::kFrameSize);
    }

    void rebuild(float* frame) {
        QV_math::polarToComplex(work_, magnitudes_, phases_, QV_WavLoader::kFrameSize);
        work_[kBins] = 0.0f;
        loader_.fft.inverseFFT(11, work_, frame);
    }

    // Spectrum, kept peaks and snippet store of one key frame; the spectrum keeps what the snippets leave.
    void prepare(MorphSide& side, const float* frame, bool byBin) {
        loader_.fft.FFT(11, frame, side.spectrum);
        // The signed DC term, so that a key frame's negative offset stays negative between the frames.
        side.dc = side.spectrum[0];
        QV_math::magnitudes(side.spectrum, QV_WavLoader::kFrameSize);
        side.spectrum[0] = 0.0f;
        const int found = detectPeaks(side.spectrum, side.peaks);
        // Descending magnitude lets the count limit and the threshold both cut the list at one
        // point. byBin then reorders only the survivors, highest bin first, so pairing follows
        // frequency instead of strength.
        std::stable_sort(side.peaks, side.peaks + found,
                         [](const Peak& x, const Peak& y) { return x.magnitude > y.magnitude; });
        const float floor = float(std::pow(10.0, double(loader_.threshold) / 20.0));
        const int limit = std::clamp(loader_.snippets, 0, found);
        side.kept = 0;
        while (side.kept < limit && side.peaks[side.kept].magnitude >= floor) ++side.kept;
        if (byBin)
            std::stable_sort(side.peaks, side.peaks + side.kept, [](const Peak& x, const Peak& y) { return x.bin > y.bin; });

        std::fill(std::begin(side.store), std::end(side.store), 0.0f);
        int offset = 1;
        // A first peak covering bins 5 to 9 goes to entries 1 to 5; entry 6 stays unused and the
        // next snippet starts at 7.
        for (int k = 0; k < side.kept; ++k) {
            Peak& p = side.peaks[k];
            const int width = p.right - p.left;
            // A full store ends the extraction; the peaks left out stay in the crossfaded rest.
            if (offset + width + 2 > QV_WavLoader::kFrameSize) {
                side.kept = k;
                break;
            }
            // Applies the triangular weights while copying, with the left edge landing on entry 0
            // of the destination. Both slopes are then zeroed, or place would weight the snippet a
            // second time.
            QV_WavLoader::placeSnippet(side.store + offset, side.spectrum, float(p.bin - p.left), p, 1.0f, p.right + 1);
            p.sourceLeft = p.left;
            p.leftSlope = p.rightSlope = 0.0f;
            // Needs the old left, so it must come before left is overwritten; log2Position keeps
            // the place in the spectrum.
            p.bin = offset + p.bin - p.left;
            p.left = offset;
            p.right = offset + width;
            offset = p.right + 2;
        }
        // Subtraction waits until all snippets are copied, because neighbouring regions overlap
        // and a later snippet would otherwise be cut from a reduced spectrum.
        for (int k = 0; k < side.kept; ++k) {
            const Peak& p = side.peaks[k];
            for (int j = 0; j <= p.right - p.left; ++j) side.spectrum[p.sourceLeft + j] -= side.store[p.left + j];
        }
    }

    void place(const MorphSide& side, const Peak& peak, float position, float gain) {
        QV_WavLoader::placeSnippet(placed_, side.store, position, peak, gain, QV_WavLoader::kFrameSize);
    }

    // Moves evenly in pitch, not in bins: halfway from 8 to 32 is 16, not 20.
    static float glide(const Peak& a, const Peak& b, float t) {
        return std::exp2(a.log2Position + t * (b.log2Position - a.log2Position));
    }

    void placePeaks(float t) {
        const int nA = sideA_.kept, nB = sideB_.kept;
        Peak* pa = sideA_.peaks;
        Peak* pb = sideB_.peaks;
        if (nA == 0 || nB == 0) {
            // No partner on the other side: the peaks fade out (or in) where they are.
            for (int k = 0; k < nA; ++k) place(sideA_, pa[k], std::exp2(pa[k].log2Position), 1.0f - t);
            for (int k = 0; k < nB; ++k) place(sideB_, pb[k], std::exp2(pb[k].log2Position), t);
            return;
        }
        if (nA == nB) {
            for (int k = 0; k < nA; ++k) {
                const float position = glide(pa[k], pb[k], t);
                place(sideA_, pa[k], position, 1.0f - t);
                place(sideB_, pb[k], position, t);
            }
            return;
        }
        const bool aLonger = nA > nB;
        const int longer = aLonger ? nA : nB, shorter = aLonger ? nB : nA;
        Peak* many = aLonger ? pa : pb;
        Peak* few = aLonger ? pb : pa;
        for (int k = 0; k < shorter; ++k) few[k].pairCount = 0, few[k].weightSum = 0.0f;
        // Spreads the longer list evenly over the shorter: 5 peaks against 3 give a ratio of 0.5
        // and partners 0, 1, 1, 2, 2. longer is at least 2 here, so the divisor isn't zero.
        const float ratio = float(shorter - 1) / float(longer - 1);
        float running = 0.0f;
        for (int k = 0; k < longer; ++k) {
            int j = shorter == 1 ? 0 : int(running + 0.5f);
            running += ratio;
            if (j >= shorter) {
                if (!aLonger) QV_STD::printMessage("going past peaksInA %d vs %d", j, nA);
                j = shorter - 1;
            }
            partner_[k] = j;
            weight_[k] = pairWeight(loader_.weighting, many[k], few[j]);
            few[j].pairCount += 1;
            few[j].weightSum += weight_[k];
        }
        // Needs the complete sums from the loop before. A shared peak is split over its partners
        // in proportion to the weights, 1 and 3 giving 0.25 and 0.75, so its total gain stays at
        // its fade value.
        for (int k = 0; k < longer; ++k) {
            const Peak& p = many[k];
            const Peak& q = few[partner_[k]];
            const float share = q.weightSum > 0.0f ? weight_[k] / q.weightSum : 0.0f;
            if (aLonger) {
                const float position = glide(p, q, t);
                place(sideA_, p, position, 1.0f - t);
                place(sideB_, q, position, t * share);
            } else {
                const float position = glide(q, p, t);
                place(sideA_, q, position, (1.0f - t) * share);
                place(sideB_, p, position, t);
            }
        }
    }

    QV_WavLoader& loader_;
    const float* a_;
    const float* b_;
    alignas(16) float work_[QV_WavLoader::kFrameSize];
    float magA_[kBins], phaseA_[kBins], magB_[kBins], phaseB_[kBins];
    float magnitudes_[kBins], phases_[kBins];
    float placed_[QV_WavLoader::kFrameSize];
    MorphSide sideA_, sideB_;
    int partner_[QV_WavLoader::kMaxPeaks];
    float weight_[QV_WavLoader::kMaxPeaks];
};

}  // namespace

// Adds region p of s to d, with the peak's bin at x0, scaled by g and falling by the slope on
// either side. It accumulates, so overlapping snippets sum up; entries from limit upwards are not
// written.
void QV_WavLoader::placeSnippet(float* d, const float* s, float x0, const SpectralPeak& p, float g, int limit) {
    // Splits a value over two neighbouring entries so that peaks can sit between bins: x = 10.25
    // puts 0.75 of it into entry 10 and 0.25 into 11.
    auto add = [&](float x, float v) {
        const int i = int(x);
        const float fraction = x - float(i);
        if (i >= 0 && i < limit) d[i] += (1.0f - fraction) * v;
        if (i >= -1 && i + 1 < limit) d[i + 1] += fraction * v;
    };
    if (p.left <= p.bin) {
        float x = x0, w = 1.0f;
        for (int j = p.bin; j >= p.left; --j) {
            add(x, g * w * s[j]);
            if (j == 0 || x - 1.0f < 0.0f) break;
            x -= 1.0f;
            w -= p.leftSlope;
        }
    }
    if (p.bin < p.right) {
        // Starts one bin beyond the peak, which the left half has already added.
        float x = x0 + 1.0f, w = 1.0f - p.rightSlope;
        for (int j = p.bin + 1; j <= p.right; ++j) {
            add(x, g * w * s[j]);
            if (j + 1 >= limit || x + 1.0f > float(limit)) break;
            x += 1.0f;
            w -= p.rightSlope;
        }
    }
}

void QV_WavLoader::interpolateFrames() {
    const int64_t n = std::abs(int64_t(end) - start);
    if (n < 2) return;
    float* data = buffer(target);
    const float* a = frameOf(data, start);
    const float* b = frameOf(data, end);
    if (a == nullptr || b == nullptr) return;
    const int32_t step = end > start ? 1 : -1;
    // About 120 kB of spectra, peak lists and snippet stores: scratch of this one command.
    auto work = std::make_unique<Interpolation>(*this, a, b);
    for (int64_t k = 1; k < n; ++k) {
        float* frame = frameOf(data, start + k * step);
        const float t = float(k) / float(n + 1);
        switch (interpolationType) {
            case kSpectrum: work->spectrum(frame, t, false); break;
            case kZeroPhase: work->spectrum(frame, t, true); break;
            case kMorph1: work->morph(frame, t, true); break;
            case kMorph2: work->morph(frame, t, false); break;
            default: work->crossfade(frame, t); break;
        }
    }
}
