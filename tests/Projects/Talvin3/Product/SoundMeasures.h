#pragma once
// What a listener judges a preset by, measured from a render: DC against level, the pitch of the lowest strong
// partial, how periodic the sound is, how bright it is, and how fast it speaks.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace SoundMeasures {

inline double dbfs(double level) { return 20.0 * std::log10(std::max(level, 1e-12)); }

inline double noteHz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

// Level of a stretch of one channel, and its mean.
struct Level {
    double rms = 0.0;
    double mean = 0.0;
};

inline Level levelOf(const std::vector<float>& x, size_t begin, size_t end) {
    Level level;
    end = std::min(end, x.size());
    if (end <= begin) return level;
    double sum = 0.0, squares = 0.0;
    for (size_t i = begin; i < end; ++i) {
        sum += x[i];
        squares += double(x[i]) * x[i];
    }
    const double n = double(end - begin);
    level.mean = sum / n;
    level.rms = std::sqrt(squares / n);
    return level;
}

inline double peakOf(const std::vector<float>& x) {
    double peak = 0.0;
    for (float v : x) peak = std::max(peak, double(std::fabs(v)));
    return peak;
}

// Power spectrum of a Hann-windowed stretch of `size` samples (a power of two) from `begin`.
inline std::vector<double> powerSpectrum(const std::vector<float>& x, size_t begin, size_t size) {
    std::vector<std::complex<double>> a(size);
    for (size_t i = 0; i < size; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(size));
        a[i] = begin + i < x.size() ? w * x[begin + i] : 0.0;
    }
    for (size_t i = 1, j = 0; i < size; ++i) {
        size_t bit = size >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= size; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / double(len));
        for (size_t i = 0; i < size; i += len) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    std::vector<double> power(size / 2);
    for (size_t k = 0; k < power.size(); ++k) power[k] = std::norm(a[k]);
    return power;
}

struct Spectrum {
    std::vector<double> power;
    double binHz = 0.0;

    double sum(double fromHz, double toHz) const {
        double s = 0.0;
        for (size_t k = bin(fromHz); k <= bin(toHz) && k < power.size(); ++k) s += power[k];
        return s;
    }
    size_t bin(double hz) const { return size_t(std::max(0.0, std::round(hz / binHz))); }
    // The power-weighted mean frequency within `cents` either side of `hz`: the centre of a partial, also of a
    // unison cluster spread evenly around it.
    double centreNear(double hz, double cents) const {
        double weighted = 0.0, total = 0.0;
        const double ratio = std::pow(2.0, cents / 1200.0);
        for (size_t k = bin(hz / ratio); k <= bin(hz * ratio) && k < power.size(); ++k) {
            weighted += power[k] * double(k) * binHz;
            total += power[k];
        }
        return total > 0.0 ? weighted / total : hz;
    }
    double strongestNear(double hz, double cents, double* at) const {
        const double ratio = std::pow(2.0, cents / 1200.0);
        double best = 0.0;
        *at = hz;
        for (size_t k = bin(hz / ratio); k <= bin(hz * ratio) && k < power.size(); ++k)
            if (power[k] > best) {
                best = power[k];
                *at = double(k) * binHz;
            }
        return best;
    }
};

inline Spectrum spectrumOf(const std::vector<float>& x, size_t begin, size_t size, double rate) {
    return {powerSpectrum(x, begin, size), rate / double(size)};
}

// The pitch heard for a note: the lowest partial, among the note's octaves from two below to one above, that is
// within 12 dB of the strongest of them; searched up to 150 cents either side, so that a strongly mistuned sound
// is measured too. The error is against that octave of the note.
struct Pitch {
    double hz = 0.0;
    double nominalHz = 0.0;
    double cents = 0.0;
};

inline Pitch pitchOf(const Spectrum& s, double noteHz) {
    const double octaves[] = {0.25, 0.5, 1.0, 2.0};
    double strength[4], at[4], strongest = 0.0;
    for (int i = 0; i < 4; ++i) {
        strength[i] = s.strongestNear(noteHz * octaves[i], 150.0, &at[i]);
        strongest = std::max(strongest, strength[i]);
    }
    int chosen = 0;
    while (chosen < 3 && strength[chosen] < strongest / 16.0) ++chosen;
    Pitch pitch;
    pitch.nominalHz = noteHz * octaves[chosen];
    pitch.hz = at[chosen];
    // Wide enough for the widest unison, whose outer lanes sit 200 cents apart, and far from the next partial.
    for (int pass = 0; pass < 8; ++pass) pitch.hz = s.centreNear(pitch.hz, 110.0);
    pitch.cents = 1200.0 * std::log2(pitch.hz / pitch.nominalHz);
    return pitch;
}

// How periodic the sound is at the period of `hz`: the highest normalised autocorrelation of `size` samples from
// `begin` at lags within 3 % of that period. 1 for a steady note, near 0 for noise.
inline double periodicity(const std::vector<float>& x, size_t begin, size_t size, double rate, double hz) {
    const double period = rate / hz;
    double best = 0.0;
    for (size_t lag = size_t(std::floor(period * 0.97)); lag <= size_t(std::ceil(period * 1.03)); ++lag) {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (size_t i = begin; i < begin + size && i + lag < x.size(); ++i) {
            xy += double(x[i]) * x[i + lag];
            xx += double(x[i]) * x[i];
            yy += double(x[i + lag]) * x[i + lag];
        }
        if (xx > 0.0 && yy > 0.0) best = std::max(best, xy / std::sqrt(xx * yy));
    }
    return best;
}

// The share of the power between 30 Hz and 16 kHz that lies within a quarter of the harmonic spacing of the
// harmonics of `fundamentalHz`: near 50 % for noise, near 100 % for a note, however its partials' levels move.
inline double harmonicShare(const Spectrum& s, double fundamentalHz) {
    const double total = s.sum(30.0, 16000.0);
    double harmonic = 0.0;
    const double reach = fundamentalHz / 4.0;
    for (double h = fundamentalHz; h < 16000.0; h += fundamentalHz) harmonic += s.sum(h - reach, h + reach);
    return total > 0.0 ? std::min(1.0, harmonic / total) : 0.0;
}

// The power-weighted mean frequency between 30 Hz and 16 kHz, in harmonics of the note: how bright it sounds.
inline double brightness(const Spectrum& s, double noteHz) {
    double weighted = 0.0, total = 0.0;
    for (size_t k = s.bin(30.0); k <= s.bin(16000.0) && k < s.power.size(); ++k) {
        weighted += s.power[k] * double(k) * s.binHz;
        total += s.power[k];
    }
    return total > 0.0 ? weighted / total / noteHz : 0.0;
}

// Seconds from the start until the level, in windows of 1 ms, first reaches 90 % of its highest value.
inline double attackSeconds(const std::vector<float>& x, double rate) {
    const size_t window = size_t(rate / 1000.0);
    std::vector<double> envelope;
    for (size_t i = 0; i + window <= x.size(); i += window) envelope.push_back(levelOf(x, i, i + window).rms);
    const double top = envelope.empty() ? 0.0 : *std::max_element(envelope.begin(), envelope.end());
    for (size_t i = 0; i < envelope.size(); ++i)
        if (envelope[i] >= 0.9 * top) return double(i) / 1000.0;
    return 0.0;
}

}  // namespace SoundMeasures
