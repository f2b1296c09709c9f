/*
 * Turns a spectrum's bin layout into loudness weights and measures how far apart two spectrum
 * columns are under such weights. The band table is walked upwards once, grouping neighbouring
 * bins into runs, and each run then spreads its band's power ratio over its bins. The distance
 * takes the finished weights as an argument, so they can be computed once and reused for many
 * column pairs.
 */
#include "ObjectLibrary/WavetableAnalysis/SpectralWeighting.h"

#include <array>
#include <cmath>

namespace WavetableAnalysis {

namespace {

struct WeightingBand {
    double centreHz;
    double gainDb;
};

// A-weighting at the third-octave centres from 6.3 Hz to 20 kHz, closed by a 96 kHz band so that every bin up to
// about 107.7 kHz finds a band.
constexpr std::array<WeightingBand, 37> kBands = {{
    {6.3, -85.4},   {8, -77.6},     {10, -70.4},    {12.5, -63.6},  {16, -56.4},    {20, -50.5},
    {25, -44.7},    {31.5, -39.4},  {40, -34.6},    {50, -30.2},    {63, -26.2},    {80, -22.5},
    {100, -19.1},   {125, -16.1},   {160, -13.4},   {200, -10.9},   {250, -8.6},    {315, -6.6},
    {400, -4.8},    {500, -3.2},    {630, -1.9},    {800, -0.8},    {1000, 0.0},    {1250, 0.6},
    {1600, 1.0},    {2000, 1.2},    {2500, 1.3},    {3150, 1.2},    {4000, 1.0},    {5000, 0.5},
    {6300, -0.1},   {8000, -1.1},   {10000, -2.5},  {12500, -4.3},  {16000, -6.6},  {20000, -9.3},
    {96000, -90.0},
}};
constexpr int kBandCount = static_cast<int>(kBands.size());

// A band reaches up a twentieth of a decade above its centre.
constexpr double kUpperEdgeFactor = 1.1220184543019633;

double upperEdge(int band) { return kBands[static_cast<size_t>(band)].centreHz * kUpperEdgeFactor; }

// The first band from `band` on whose upper edge reaches frequency.
int bandReaching(int band, double frequency) {
    while (band < kBandCount && upperEdge(band) < frequency) ++band;
    eigen_assert(band < kBandCount && "bin above the last weighting band");
    return band;
}

}  // namespace

double weightingBandRatio(int band) {
    eigen_assert(band >= 0 && band < kBandCount);
    // Dividing by 10 gives a power ratio, not an amplitude ratio: 0 dB at 1000 Hz gives 1, -10.9
    // dB at 200 Hz about 0.081.
    return std::pow(10.0, kBands[static_cast<size_t>(band)].gainDb / 10.0);
}

std::vector<WeightingRun> weightingRuns(Eigen::Index L, uint32_t sampleRate) {
    eigen_assert(L >= 1 && "empty spectrum");
    const double binHz = static_cast<double>(sampleRate) / (2.0 * static_cast<double>(L));
    std::vector<WeightingRun> runs;
    WeightingRun run{bandReaching(0, 0.0), 0, 0};
    for (Eigen::Index j = 0; j < L; ++j) {
        const double frequency = static_cast<double>(j) * binHz;
        // A bin exactly on the edge stays in the lower band, matching the strict comparison in
        // bandReaching.
        if (frequency > upperEdge(run.band)) {
            runs.push_back(run);
            // Bands without a bin are skipped: at 48000 Hz and L = 1024 bins are 23.4 Hz apart, so
            // bin 0 takes band 0 and bin 1 goes straight to band 6 (25 Hz).
            run = WeightingRun{bandReaching(run.band + 1, frequency), j, 0};
        }
        ++run.binCount;
    }
    // The last run is still open when the loop ends.
    runs.push_back(run);
    return runs;
}

Eigen::VectorXd aWeightingPerBin(Eigen::Index L, uint32_t sampleRate) {
    // Starts uninitialised; the runs cover bins 0 to L - 1 without gaps, so every entry gets set.
    Eigen::VectorXd w(L);
    for (const WeightingRun& run : weightingRuns(L, sampleRate))
        w.segment(run.firstBin, run.binCount).setConstant(weightingBandRatio(run.band) / run.binCount);
    return w;
}

double spectralDistance(const Eigen::VectorXd& w, const Eigen::MatrixXd& S, Eigen::Index i, Eigen::Index j) {
    const auto a = S.col(i).array();
    const auto b = S.col(j).array();
    // Larger over smaller makes the result independent of the order of i and j.
    return (w.array() * a.max(b) / a.min(b)).sum();
}

std::vector<int32_t> indicesOfSetBits(const std::vector<bool>& bits) {
    std::vector<int32_t> positions;
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) positions.push_back(static_cast<int32_t>(i));
    return positions;
}

}  // namespace WavetableAnalysis
