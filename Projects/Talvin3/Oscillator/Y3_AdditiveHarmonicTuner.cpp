/*
 * Fills tables of frequency ratios for 1024 partials and pulls the caller's partials towards them.
 * The base class's apply asks needsRecompute whether the table still fits the parameters, lets
 * computeTable refill it if not, and then blends. The table also carries the parameter values it
 * was made from, so the check both compares and updates them. The tools differ only in how they
 * fill the table: fixed series, a guide spectrum, clusters or random spreads.
 */
#include "Projects/Talvin3/Oscillator/Y3_AdditiveHarmonicTuner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Projects/Talvin3/Oscillator/Y3O_WavetableProvider.h"
#include "Projects/Talvin3/Oscillator/Y3_GuidePosition.h"
#include "VoxarumFrame/DSP/QV_FastRandom.h"

namespace {

constexpr int kTunerPartials = HarmonicRatioTable::kPartials;
constexpr int kHarmonics = 1024;

// Integer keys lie as raw bits in float cells, so they must be read back as integers: as floats,
// some patterns would be NaN and never compare equal.
int32_t cellInt(const HarmonicRatioTable& table, int cell) {
    int32_t value;
    std::memcpy(&value, &table.values[cell], sizeof value);
    return value;
}

void setCellInt(HarmonicRatioTable& table, int cell, int32_t value) {
    std::memcpy(&table.values[cell], &value, sizeof value);
}

// Compares by bits, so that an unchanged value (NaN included) is never taken for a change.
bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Updates a cache cell; true when it changed.
bool refreshFloat(HarmonicRatioTable& table, int cell, float value) {
    if (sameFloat(table.values[cell], value)) return false;
    table.values[cell] = value;
    return true;
}

bool refreshInt(HarmonicRatioTable& table, int cell, int32_t value) {
    if (cellInt(table, cell) == value) return false;
    setCellInt(table, cell, value);
    return true;
}

// trunc of a parameter value, 0 for NaN and limited to the int range.
int32_t truncated(float value) {
    if (!(value == value)) return 0;
    return int32_t(std::clamp(value, -2.0e9f, 2.0e9f));
}

// Partial 0 stays at 1 and the others share ratios in groups of size: c = 0 gives 1, 2, 2, 4, 4, 6
// and c = 3 gives 1, 4, 4, 4, 7, 7, 7.
void harmonicClusters(int32_t c, float* out) {
    const int32_t size = c / 2 + 2;
    const int32_t first = (c % 2 == 0) ? 2 : size + 1;
    out[0] = 1.0f;
    for (int32_t k = 1; k < kTunerPartials; ++k) out[k] = float(first + ((k - 1) / size) * size);
}

// A group's ratio is the boundary where the group before it ended. With g = 4, partials 1 to 4 get
// 2, partials 5 to 16 get 4 and partials 17 to 64 get 16.
void logClusters(float g, float* out) {
    float e = g;
    int32_t boundary = int32_t(g);
    int32_t d = 2;
    out[0] = 1.0f;
    for (int32_t k = 1; k < kTunerPartials; ++k) {
        out[k] = float(d);
        if (k >= boundary) {
            d = boundary;
            // The power keeps its fraction in e; multiplying the truncated boundary instead would
            // stay at 1 forever for g = 1.32.
            e = e * g;
            boundary = int32_t(e);
        }
    }
}

// Powers of two falling from two octaves, by quarter octaves down to 2.0 and by tenths of an
// octave after it, so a higher index gives narrower clusters.
constexpr float kLogFactors[11] = {4.0f,      3.3635857f, 2.8284271f, 2.3784142f, 2.0f,     1.866066f,
                                   1.7411011f, 1.6245048f, 1.5157166f, 1.4142135f, 1.319508f};

}  // namespace

void Y3_AdditiveHarmonicTuner::apply(float* partials, const AdditiveToolParameters& params, HarmonicRatioTable& table,
                                     bool force, float scale, float mix) {
    // needsRecompute must stand first: it stores the new keys, and if force skipped it, the next
    // call would find them stale and compute again.
    if (needsRecompute(params, table) || force) computeTable(params, table);
    // A mix of 0 leaves the partials alone and a mix of 1 moves them to the scaled table.
    for (int k = 0; k < kTunerPartials; ++k) partials[k] += (table.values[k] * scale - partials[k]) * mix;
}

void Y3_AdditiveHarmonicTuner::readGuideSpectrum(const AdditiveToolParameters& params, HarmonicRatioTable& table,
                                                 float position) {
    float* out = table.values + HarmonicRatioTable::kGuide;
    if (params.SpecCrv == 0) {
        // Without spectra the guide cells keep what they held before.
        if (!params.guideSpectra) return;
        const GuideBlend blend = guideBlend(position);
        const float* lower = params.guideSpectra + blend.g * kHarmonics;
        const float* upper = lower + kHarmonics;
        // Rows g and g + 1 are crossfaded, so row g + 1 must exist; f = 0.25 takes three quarters
        // of the lower row.
        for (int i = 0; i < kHarmonics; ++i) out[i] = (1.0f - blend.f) * lower[i] + blend.f * upper[i];
    } else if (params.SpecCrv == 1 && wavetableProvider) {
        wavetableProvider->renderSpectrum(0, out, curvePosition(position));
    }
}

void Y3_AdditiveExpansion::computeTable(const AdditiveToolParameters&, HarmonicRatioTable& table) {
    for (int k = 0; k < kTunerPartials; ++k) table.values[k] = float(2 * k + 1);
}

// No parameter matters here, so the table's two ends serve as the key: 2 * 1023 + 1 = 2047.
bool Y3_AdditiveExpansion::needsRecompute(const AdditiveToolParameters&, HarmonicRatioTable& table) {
    return table.values[0] != 1.0f || table.values[kTunerPartials - 1] != 2047.0f;
}

void Y3_AdditiveCompression::computeTable(const AdditiveToolParameters&, HarmonicRatioTable& table) {
    std::fill(table.values, table.values + kTunerPartials, 1.0f);
}

bool Y3_AdditiveCompression::needsRecompute(const AdditiveToolParameters&, HarmonicRatioTable& table) {
    // Cell 0 is 1 in the other tools' tables too, so cell 1 is tested; the expansion leaves 3
    // there.
    return table.values[1] != 1.0f;
}

void Y3_AdditiveGuideTuner::computeTable(const AdditiveToolParameters& params, HarmonicRatioTable& table) {
    readGuideSpectrum(params, table, params.SpecMrf * 0.01f);
    const float* guide = table.values + HarmonicRatioTable::kGuide;
    // A guide of 0.5 gives the harmonic series, 1 gives the odd one and 0 pulls a partial to ratio
    // 1: k = 3 at 0.5 becomes 1 + 6 * 0.5 = 4.
    for (int k = 0; k < kTunerPartials; ++k) table.values[k] = 1.0f + 2.0f * float(k) * guide[k];
    // This also holds when guide[0] is NaN, which the product with k = 0 would pass on.
    table.values[0] = 1.0f;
}

bool Y3_AdditiveGuideTuner::needsRecompute(const AdditiveToolParameters& params, HarmonicRatioTable& table) {
    // Both keys are refreshed before they are combined; a short-circuit would leave the second
    // stale and cause another recompute. A guide that changes under the same two values goes
    // unnoticed here and needs apply's force.
    const bool shape = refreshInt(table, HarmonicRatioTable::kCurveShape, params.SpecCrv);
    const bool morph = refreshFloat(table, HarmonicRatioTable::kCurveMorph, params.SpecMrf);
    return shape || morph;
}

void Y3_AdditiveCluster::computeTable(const AdditiveToolParameters& params, HarmonicRatioTable& table) {
    float* out = table.values;
    if (kind != 0 && kind != 1) {
        for (int k = 0; k < kTunerPartials; ++k) out[k] = float(k + 1);
        return;
    }
    const float scaled = params.Cluster * 0.1f;
    const int32_t b = std::max<int32_t>(0, truncated(scaled));
    const int32_t lowerIndex = std::min<int32_t>(b, 10);
    // Cluster 35 blends tables 3 and 4 half and half, so partial 1 of kind 0 becomes 4 + (2 - 4) *
    // 0.5 = 3. From 100 up both indices are 10 and the blend changes nothing.
    const int32_t upperIndex = std::min<int32_t>(b, 9) + 1;
    float upper[kTunerPartials];
    if (kind == 0) {
        harmonicClusters(lowerIndex, out);
        harmonicClusters(upperIndex, upper);
    } else {
        logClusters(kLogFactors[lowerIndex], out);
        logClusters(kLogFactors[upperIndex], upper);
    }
    const float f = scaled - float(b);
    // A negative or NaN Cluster fails this test and keeps table 0 unblended.
    if (f > 0.0f)
        for (int k = 1; k < kTunerPartials; ++k) out[k] += (upper[k] - out[k]) * f;
    out[0] = 1.0f;
}

bool Y3_AdditiveCluster::needsRecompute(const AdditiveToolParameters& params, HarmonicRatioTable& table) {
    const bool kindChanged = refreshInt(table, HarmonicRatioTable::kClusterKind, kind);
    const bool valueChanged = refreshFloat(table, HarmonicRatioTable::kClusterValue, params.Cluster);
    return kindChanged || valueChanged;
}

void AdditiveRandomTables::build() {
    for (int j = 0; j < 256; ++j) {
        // The factors run from 0.5 to 2 here and from 1/16 to 16 in the wider table, evenly spaced
        // in pitch.
        spreadOneOctave[j] = std::exp2(2.0f * float(j) / 255.0f - 1.0f);
        spreadFourOctaves[j] = std::exp2(8.0f * float(j) / 255.0f - 4.0f);
    }
    // The extra entry lets interpolate read i + 1 when i is 255.
    spreadOneOctave[256] = spreadOneOctave[255];
    spreadFourOctaves[256] = spreadFourOctaves[255];
    built = true;
}

void Y3_AdditiveRepeatableRandomics::computeTable(const AdditiveToolParameters& params, HarmonicRatioTable& table) {
    if (!tables_.built) tables_.build();
    // q is odd and so never 0, which keeps both start words nonzero. Seed 3 gives 7, and seeds 128
    // apart give the same table.
    const uint32_t q = (2u * uint32_t(truncated(params.RepSeed)) + 1u) & 255u;
    QV_FastRandom::Words words{q * 8329u, q * 16843009u};
    float u = 0.0f;
    uint32_t j = 0;
    auto draw = [&] {
        const uint32_t bits = QV_FastRandom::step(words);
        u = QV_FastRandom::toUnit(bits);
        j = (bits >> 11) & 255u;
    };
    float* out = table.values;
    switch (params.HrmRng) {
        case 0:
            // Partial 0 draws as well although its value is overwritten below; without that draw
            // all later partials would get different numbers from the same seed.
            for (int k = 0; k < kTunerPartials; ++k) out[k] = (draw(), 1.0f + float(2 * (k + 1) - 1) * u);
            break;
        case 1:
            for (int k = 0; k < kTunerPartials; ++k) out[k] = (draw(), float(k + 1) * tables_.spreadOneOctave[j]);
            break;
        case 2:
            for (int k = 0; k < kTunerPartials; ++k) out[k] = (draw(), float(k + 1) * tables_.spreadFourOctaves[j]);
            break;
        case 3: {
            float f = 1.0f;
            for (int k = 1; k < kTunerPartials; ++k) {
                draw();
                // Each step goes the fraction u of the way to 1.5 * (k + 1): with u = 0.5 at k =
                // 1, f moves from 1 towards 3 and reaches 2.
                f += (1.5f * float(k + 1) - f) * u;
                out[k] = f;
            }
            break;
        }
        case 4:
            for (int k = 1; k < kTunerPartials; ++k) out[k] = (draw(), float(k) + 2.0f * u);
            break;
        default:
            // An unknown range keeps the table of the previous computation.
            return;
    }
    out[0] = 1.0f;
}

bool Y3_AdditiveRepeatableRandomics::needsRecompute(const AdditiveToolParameters& params, HarmonicRatioTable& table) {
    const bool seed = refreshFloat(table, HarmonicRatioTable::kChaosSeed, params.RepSeed);
    const bool range = refreshInt(table, HarmonicRatioTable::kChaosRange, params.HrmRng);
    return seed || range;
}

namespace {

float interpolate(const float* spread, float u) {
    const float position = 255.0f * u;
    // The clamp keeps i + 1 within the 257 entries; u = 0.5 gives position 127.5, halfway between
    // entries 127 and 128.
    const int32_t i = std::clamp<int32_t>(int32_t(position), 0, 255);
    return spread[i] + (spread[i + 1] - spread[i]) * (position - float(i));
}

}  // namespace

void Y3_AdditiveRandomHarmonics::computeTable(const AdditiveToolParameters& params, HarmonicRatioTable& table) {
    if (!tables_.built) tables_.build();
    // These draws take no seed from the parameters, so a recompute with equal parameters does not
    // repeat the table as the seeded tool does.
    auto draw = [] { return QV_FastRandom::nextUnit(); };
    float* out = table.values;
    switch (params.HrmRng) {
        case 0:
            for (int k = 0; k < kTunerPartials; ++k) out[k] = 1.0f + float(2 * (k + 1) - 1) * draw();
            break;
        case 1:
            for (int k = 0; k < kTunerPartials; ++k) out[k] = float(k + 1) * interpolate(tables_.spreadOneOctave, draw());
            break;
        case 2:
            for (int k = 0; k < kTunerPartials; ++k)
                out[k] = float(k + 1) * interpolate(tables_.spreadFourOctaves, draw());
            break;
        case 3: {
            float f = 1.0f;
            for (int k = 1; k < kTunerPartials; ++k) {
                // The walk's target is 1.5 * k: a draw of 0.5 at k = 1 moves f from 1 to 1.25.
                f += (1.5f * float(k) - f) * draw();
                out[k] = f;
            }
            break;
        }
        case 4:
            for (int k = 1; k < kTunerPartials; ++k) out[k] = float(k - 1) + 2.0f * draw();
            break;
        default:
            return;
    }
    out[0] = 1.0f;
}
