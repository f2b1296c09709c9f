#pragma once
// What a listener judges a preset by, measured from a render: DC against level, the pitch of the lowest strong
// partial and its octave, how periodic the sound is, how bright it is, how fast it speaks and how loud it sounds.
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

// The power within `reachHz` either side of `hz`, and its power-weighted mean frequency.
struct Partial {
    double power = 0.0;
    double hz = 0.0;
};

inline Partial partialNear(const Spectrum& s, double hz, double reachHz) {
    Partial partial;
    double weighted = 0.0;
    for (size_t k = s.bin(hz - reachHz); k <= s.bin(hz + reachHz) && k < s.power.size(); ++k) {
        partial.power += s.power[k];
        weighted += s.power[k] * double(k) * s.binHz;
    }
    partial.hz = partial.power > 0.0 ? weighted / partial.power : hz;
    return partial;
}

// The octave a sound is heard in against the key: the lowest of the key's octaves, from two below to two above,
// whose odd harmonics carry a share of the power of its first eight. A sound an octave up has nothing at the odd
// harmonics of the key, however its partials fall; a saw whose fundamental a filter took away still has its
// third and fifth, so it is heard at the key. Eight harmonics, each within an eighth of the spacing, keep the
// lanes of a wide unison out of the odd harmonics of the octaves below.
inline int heardOctave(const Spectrum& s, double noteHz) {
    constexpr double kOddShare = 0.01;
    for (int octave = -2; octave < 2; ++octave) {
        const double f = noteHz * std::ldexp(1.0, octave);
        double odd = 0.0, all = 0.0;
        for (int n = 1; n <= 8 && n * f < 12000.0; ++n) {
            const double power = partialNear(s, n * f, f / 8.0).power;
            all += power;
            if (n % 2 == 1) odd += power;
        }
        if (all > 0.0 && odd >= kOddShare * all) return octave;
    }
    return 2;
}

// The pitch heard for a note: the lowest partial, among the note's octaves from two below to two above, that is
// within 12 dB of the strongest of them; searched up to 150 cents either side, so that a strongly mistuned sound
// is measured too. Its centre is refined by its harmonics that agree with it within 10 cents: the higher ones
// part a unison's lanes and measure finer, while a bell's partials that stray from the series are left out. The
// error is against that octave of the note; the octave is the one the sound is heard in (heardOctave).
struct Pitch {
    double hz = 0.0;
    double nominalHz = 0.0;
    double cents = 0.0;
    int octave = 0;
};

inline Pitch pitchOf(const Spectrum& s, double noteHz) {
    constexpr int kOctaves = 5, kLowest = -2;
    double strength[kOctaves], at[kOctaves], strongest = 0.0;
    for (int i = 0; i < kOctaves; ++i) {
        strength[i] = s.strongestNear(noteHz * std::ldexp(1.0, kLowest + i), 150.0, &at[i]);
        strongest = std::max(strongest, strength[i]);
    }
    int chosen = 0;
    while (chosen < kOctaves - 1 && strength[chosen] < strongest / 16.0) ++chosen;
    Pitch pitch;
    pitch.nominalHz = noteHz * std::ldexp(1.0, kLowest + chosen);
    double hz = at[chosen];
    // Wide enough for the widest unison, whose outer lanes sit 200 cents apart, and far from the next partial.
    for (int pass = 0; pass < 8; ++pass) hz = s.centreNear(hz, 110.0);
    double weights = partialNear(s, hz, hz / 4.0).power, cents = 0.0;
    for (int n = 2; n <= 8 && n * hz < 12000.0; ++n) {
        const Partial harmonic = partialNear(s, n * hz, hz / 4.0);
        const double off = 1200.0 * std::log2(harmonic.hz / (n * hz));
        if (std::fabs(off) > 10.0) continue;
        weights += harmonic.power * n * n;
        cents += harmonic.power * n * n * off;
    }
    pitch.hz = weights > 0.0 ? hz * std::exp2(cents / weights / 1200.0) : hz;
    pitch.cents = 1200.0 * std::log2(pitch.hz / pitch.nominalHz);
    pitch.octave = heardOctave(s, noteHz);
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

// Loudness as ITU-R BS.1770 weights it. Each channel passes the K filter: a high shelf of +4 dB above about
// 1.7 kHz (the head's effect) and a high pass at 38 Hz, both as their analogue prototypes made digital at the
// rate, so that 44.1, 48 and 96 kHz weigh alike (at 48 kHz the coefficients are the tabled ones).
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

inline Biquad kShelf(double rate) {
    const double k = std::tan(std::numbers::pi * 1681.974450955533 / rate), q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

inline Biquad kHighPass(double rate) {
    const double k = std::tan(std::numbers::pi * 38.13547087602444 / rate), q = 0.5003270373238773;
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// The K-weighted squares of one channel.
inline std::vector<double> kWeightedSquares(const std::vector<float>& x, double rate) {
    Biquad shelf = kShelf(rate), highPass = kHighPass(rate);
    std::vector<double> squares(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const double y = highPass(shelf(x[i]));
        squares[i] = y * y;
    }
    return squares;
}

// Momentary loudness at its loudest, in LUFS: the loudest 400 ms of a stereo take, windows every 10 ms.
inline double loudestMomentary(const std::vector<float>& left, const std::vector<float>& right, double rate) {
    const std::vector<double> l = kWeightedSquares(left, rate), r = kWeightedSquares(right, rate);
    std::vector<double> sum(l.size() + 1, 0.0);
    for (size_t i = 0; i < l.size(); ++i) sum[i + 1] = sum[i] + l[i] + r[i];
    const size_t window = size_t(std::lround(0.4 * rate)), hop = size_t(std::lround(0.01 * rate));
    double loudest = 0.0;
    for (size_t at = 0; at + window <= l.size(); at += hop)
        loudest = std::max(loudest, (sum[at + window] - sum[at]) / double(window));
    return -0.691 + 10.0 * std::log10(std::max(loudest, 1e-20));
}

}  // namespace SoundMeasures
