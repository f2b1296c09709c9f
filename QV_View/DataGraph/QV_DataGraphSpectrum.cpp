// The spectrum analyser: one level per pixel column on a logarithmic frequency axis, held peaks, frequency labels
// and the path through the levels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/DataGraph/QV_DataGraphRecords.h"
#include "QV_View/DataGraph/QV_View_DataGraph.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_math.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr float kDefaultSampleRate = 44100.0f;
constexpr int kDefaultValueCount = 2048;
// Counted in calls that compute the spectrum, separately for each column.
constexpr int kPeakHoldTicks = 200;
// The interpolating phase reads bins up to K + 2.
constexpr int kLastInterpolatedBin = 1021;

// A repeated spectrum failure logs on its first occurrence and then once in every 101.
bool spectrumRateLimited(int& counter) {
    const bool log = counter % 101 == 0;
    ++counter;
    return log;
}

}  // namespace

// Approximates 20 * log10(x) without a logarithm: the float's exponent gives the octave and a
// parabola in the mantissa the part within it. The parabola is 1 at m = 1 and reaches 2 at m = 2,
// so octaves join without a step. An x of 1 gives exponent 127, hence -1 + 1 = 0 dB.
float QV_View_DataGraph::fastDB(float x) {
    // Zero and negative inputs end here as well, so the bit split below need not handle a sign.
    if (x < 1e-8f) return -160.0f;
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int exponent = int((bits >> 23) & 0xFF);
    const uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float m;
    std::memcpy(&m, &mantissaBits, sizeof m);
    return 6.0377364f * (float(exponent - 128) + ((-0.33333334f * m + 2.0f) * m - 0.6666667f));
}

// Copies the record into a work buffer, turns it into magnitudes, walks the columns with a bin
// position that grows by a fixed factor, and maps the levels to points. Peaks and their ages carry
// over from call to call.
void QV_View_DataGraph::calculateSpectrumPath() {
    static int sampleRateCounter = 0;
    static int sampleCountCounter = 0;
    static int missingCounter = 0;
    if (graphType != GraphType_AnalyserSpectrum2048) return;
    QV_ParameterInfo* parameter = getParamInfo(kPortSpectrum);
    if (!parameter) {
        reportMissingParameter(2);
        return;
    }
    // The reads below use fixed offsets, so a parameter that declares less than a whole record is
    // refused before its value is fetched.
    if (parameter->maxValue < kSpectrumRecordSize) {
        QV_STD::printMessage("QV_View_DataGraph %s Param 3 / %s is wrong type", name_, parameter->longName);
        numPoints[0] = 0;
        return;
    }
    const float width = bounds_.w;
    const float height = bounds_.h;

    // One label per 23 units of width, in the middle of its cell. Cells of 23 units put the first
    // label at column 12. The end mark needs one array slot beyond the last label.
    numFrequencyLabels = std::max(0, std::min(int(width / 23.0f), kMaxFrequencyLabels));
    const float cell = numFrequencyLabels > 0 ? width / float(numFrequencyLabels) : 0.0f;
    for (int i = 0; i < numFrequencyLabels; ++i)
        frequencyLabelX[i] = int(std::floor((float(i) + 0.5f) * cell + 0.5f));
    frequencyLabelX[numFrequencyLabels] = kLabelEndMark;

    float* work = spectrumWork_.data();
    float rate = kDefaultSampleRate;
    int N = QV_SpectrumRecord::kMaxValues;
    const auto* record = static_cast<const uint8_t*>(getParameterValue(kPortSpectrum));
    spectrumName.clear();
    if (record) {
        int32_t count;
        float received;
        std::memcpy(&count, record + QV_SpectrumRecord::kNumValues, sizeof count);
        std::memcpy(&received, record + QV_SpectrumRecord::kSampleRate, sizeof received);
        if (!(received >= 10000.0f && received <= 300000.0f)) {
            if (spectrumRateLimited(sampleRateCounter))
                QV_STD::printMessage("sample rate %d in spectrum out of bounds. Set to %f default.", int(received),
                                     double(kDefaultSampleRate));
        } else {
            rate = received;
            // Nothing lies above half the sample rate. The member itself is lowered, so the limit
            // also holds for later calls.
            if (maxFrequency > rate / 2.0f) maxFrequency = rate / 2.0f;
        }
        // The copy keeps the magnitude step, which works in place, from altering the published
        // record.
        std::memcpy(work, record + QV_SpectrumRecord::kData, size_t(QV_SpectrumRecord::kMaxValues) * sizeof(float));
        N = count;
        if (N <= 127) {
            if (spectrumRateLimited(sampleCountCounter))
                QV_STD::printMessage("numSamples %d in spectrum out of bounds. Set to 2048 default.", int(count));
            N = kDefaultValueCount;
        }
        N = std::min(N, QV_SpectrumRecord::kMaxValues);
        QV_math::magnitudes(work, N);
        const char* name = reinterpret_cast<const char*>(record + QV_SpectrumRecord::kName);
        spectrumName.assign(name, strnlen(name, QV_SpectrumRecord::kNameSize - 1));
    } else {
        // Every tick without a record would log: the pair follows the rate limit of the other failures.
        if (spectrumRateLimited(missingCounter)) {
            QV_STD::printMessage("Spectrum = NULL");
            QV_STD::printMessage("No spectrum available; drawing straight line in data graph.");
        }
        // A magnitude of 1 is 0 dB, which gives the straight line. N is still the maximum here, so
        // the filled half covers every bin that can be read.
        std::fill(work, work + QV_SpectrumRecord::kMaxValues / 2, 1.0f);
    }

    // b is the width of a bin in Hz, 44100 / 2048 = 21.5 for instance. g is the factor from one
    // column to the next, chosen so that `width` steps lead from startBin to endBin.
    const float b = rate / float(N);
    const float startBin = minFrequency / b;
    const float endBin = maxFrequency / b;
    const float g = std::pow(endBin / startBin, 1.0f / width);
    // A start at bin 0 would never advance.
    if (!(startBin > 0.0f) || startBin > 500.0f || startBin > endBin) {
        QV_STD::printMessage("DataGraph Error: startBin %f, endBin %f", double(startBin), double(endBin));
        return;
    }
    // Bins beyond the record's half spectrum hold no magnitudes: reads stop at its last bin.
    const int lastBin = std::max(N / 2 - 1, 0);
    auto bin = [&](int i) { return work[std::min(std::max(i, 0), lastBin)]; };

    // A view wider than the level and peak arrays is drawn only up to their size.
    const int columns = std::min(int(width), kSpectrumColumns);
    float p = startBin;
    int K = -1;
    float yMinus = 0.0f, yZero = 0.0f, yOne = 0.0f, yTwo = 0.0f;
    bool interpolating = true;
    int label = 0;
    for (int j = 0; j < columns; ++j) {
        float level;
        // At low frequencies a column advances by less than one bin, so levels are interpolated
        // between bins. The advance grows with p, so once it reaches a whole bin the loop changes
        // to maxima for good.
        if (interpolating && g * p - p < 1.0f) {
            const int k = std::min(int(p), kLastInterpolatedBin);
            // Neighbouring columns often share a bin, so the four dB values are recomputed only
            // when it changes.
            if (k != K) {
                K = k;
                yMinus = fastDB(bin(K - 1));
                yZero = fastDB(bin(K));
                yOne = fastDB(bin(K + 1));
                yTwo = fastDB(bin(K + 2));
                // A start below bin 1 takes its first levels from bin 1, so that bin 0 does not
                // bend the beginning of the curve.
                if (j == 0 && startBin < 1.0f) yMinus = yZero = yOne;
            }
            const float t = p - float(int(p));
            const float c1 = (yOne - yMinus) / 2.0f;
            const float m1 = (yTwo - yZero) / 2.0f;
            // A cubic through yZero at t = 0 and yOne at t = 1, with slopes taken from the outer
            // neighbours, so adjoining bins meet without a kink.
            const float a3 = 2.0f * (yZero - yOne) + c1 + m1;
            const float a2 = 3.0f * (yZero - yOne) + 2.0f * c1 + m1;
            level = ((t * a3 - a2) * t + c1) * t + yZero;
            if (label < numFrequencyLabels && j == frequencyLabelX[label]) frequencyLabelHz[label++] = b * p;
        } else {
            interpolating = false;
            const int first = int(p);
            // The column takes the largest of its bins, so a narrow peak is not skipped. With p =
            // 100.5 and g = 1.04 it covers bins 100 to 103, and the next column begins at 104.
            const int end = std::min(int(g * p), lastBin + 1);
            float largest = bin(first);
            for (int i = first + 1; i < end; ++i) largest = std::max(largest, work[i]);
            level = fastDB(largest);
            if (label < numFrequencyLabels && j >= frequencyLabelX[label]) frequencyLabelHz[label++] = b * (g * p);
        }
        spectrumLevel[j] = level;
        // A louder level replaces the held peak at once. Otherwise the peak stays until its age
        // reaches 200 and then drops to the current level.
        if (level > spectrumPeak[j] || spectrumPeakAge[j] >= kPeakHoldTicks) {
            spectrumPeak[j] = level;
            spectrumPeakAge[j] = 0;
        } else {
            ++spectrumPeakAge[j];
        }
        p *= g;
    }

    // Puts 0 dB in the middle of the range. With height 209 and rangeDB 100, d is 2 and y0 is 100,
    // so -20 dB is drawn at y = 140.
    const float d = (height - 9.0f) / rangeDB;
    const float y0 = std::round(rangeDB * 0.5f * d);
    pathStart[0] = 0;
    int at = 0;
    for (int j = 0; j < columns; ++j) points[size_t(at++)] = {float(j), y0 - spectrumLevel[j] * d};
    numPoints[0] = columns;
    addSeparator(at);
    // A one-shot request: the flag is cleared and this curve is kept, shifted by the control's
    // origin because `points` are relative to it.
    if (captureReferencePath) {
        captureReferencePath = 0;
        referencePath.clear();
        for (int j = 0; j < columns; ++j)
            referencePath.push_back({points[size_t(j)].x + bounds_.x, points[size_t(j)].y + bounds_.y});
    }
    pathKind = kPathPolylines;
}
