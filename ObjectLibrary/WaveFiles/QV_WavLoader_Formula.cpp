/*
 * Evaluates a user-written formula across the samples, or across chosen magnitude or phase bins,
 * of a range of frames and blends the results into the target buffer. applyFormula binds the
 * formula's variables to the fields of one FormulaInputs object and its functions to small
 * adapters that call back into the loader. It refreshes those fields before every evaluation, so
 * one compiled formula serves the whole command. Filter states and previous results carry over
 * between evaluations, which makes the order of samples and frames part of the result.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "VoxarumFrame/Scripts/QV_Formula.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"
#include "VoxarumFrame/DSP/QV_math.h"

using namespace QV_WaveCodes;

namespace {

struct BufferReader {
    const QV_WavLoader* loader;
    int32_t code;
    // The sample at (trunc(frame), trunc(index)), 0 outside the buffer's frames or a frame's samples.
    double at(double frame, double index) const {
        const float* data = loader->buffer(code);
        if (data == nullptr) return 0.0;
        const double f = std::trunc(frame), i = std::trunc(index);
        // The negated test also sends NaN to 0 before it could be converted to an integer.
        // Truncation goes toward zero, so an index of -0.5 still reads sample 0.
        if (!(f >= 0.0 && f < loader->maxFrames && i >= 0.0 && i < QV_WavLoader::kFrameSize)) return 0.0;
        return data[int64_t(f) * QV_WavLoader::kFrameSize + int64_t(i)];
    }
};

double readIndexed(void* context, double frame, double index) {
    return static_cast<BufferReader*>(context)->at(frame, index);
}
// Linear interpolation inside one frame: position 10.25 lies a quarter of the way from sample 10
// to 11. Past the last sample b is 0, so position 2047.5 returns half of sample 2047 and doesn't
// wrap to the start.
double readInterpolated(void* context, double frame, double position) {
    const BufferReader& reader = *static_cast<BufferReader*>(context);
    const double j = std::trunc(position);
    const double a = reader.at(frame, j);
    const double b = reader.at(frame, std::trunc(position + 1.0));
    return a + (b - a) * (position - j);
}
double envelope(void* context, double x) { return static_cast<QV_WavLoader*>(context)->envelopeAt(x); }
double lowpass(void* context, double input, double cutoff, double resonance) {
    return static_cast<QV_WavLoader*>(context)->runFilter(0, input, cutoff, resonance);
}
double bandpass(void* context, double input, double cutoff, double resonance) {
    return static_cast<QV_WavLoader*>(context)->runFilter(1, input, cutoff, resonance);
}
double highpass(void* context, double input, double cutoff, double resonance) {
    return static_cast<QV_WavLoader*>(context)->runFilter(2, input, cutoff, resonance);
}
double curveValue(void* context, double, double x) {
    const auto& curves = static_cast<QV_WavLoader*>(context)->curves;
    return curves.size() == 1 ? UnoSpline::getValueAt(*curves[0], true, float(x)) : 0.0;
}

// The values the formula's variables are bound to.
struct FormulaInputs {
    double phase = 0, table = 0, input = 0, value = 0, yz = 0, index = 0, frame = 0;
    double aux1 = 0, aux2 = 0, main = 0, rand = 0, randf = 0, rands = 0;
};

struct NodeDeleter {
    void operator()(QV_Formula::Node* node) const { QV_Formula::free(node); }
};

}  // namespace

double QV_WavLoader::envelopeAt(double x) const {
    if (x < 0.0) return envelopeLevels[0];
    for (int s = 1; s <= 8; ++s) {
        const double length = envelopeTimes[s - 1];
        if (length <= 0.0) continue;
        if (x >= length) {
            x -= length;
            continue;
        }
        const double a = x / length;
        const double s0 = envelopeLevels[s - 1];
        const double d = envelopeLevels[s] - s0;
        if (d == 0.0) return s0;
        double w;
        switch (envelopeCurve) {
            case kQuadric: return s0 + d * (1.0 - (1.0 - a) * (1.0 - a));
            // This w and the next run from 1 to |d| + 1, so w - 1 covers exactly the step height.
            // Halfway through a step of 1 this curve gives 0.414 and the next 0.620.
            case kLogarithmic: w = std::exp(std::log(std::fabs(d) + 1.0) * a); break;
            case kExponential: w = std::log((std::exp(std::fabs(d) + 1.0) - M_E) * a + M_E); break;
            default: return s0 + d * a;
        }
        return d > 0.0 ? s0 + (w - 1.0) : s0 - (w - 1.0);
    }
    return envelopeLevels[8];
}

// Each call within one evaluation takes the next slot. A filter in the formula finds its own state
// again only because applyFormula sets filterCount back to 0 before every evaluation and the calls
// come in the same order. Calls beyond kFilterCount return 0.
double QV_WavLoader::runFilter(int kind, double input, double cutoff, double resonance) {
    if (filterCount >= kFilterCount) return 0.0;
    FormulaFilter& state = filters[filterCount++];
    const double note = std::min(120.0, std::max(20.0, 100.0 * cutoff + 20.0));
    const float f = float((note + state.pitchOffset) * 0.01);
    // A rational stand-in for tan(pi 440 2^((note - 69) / 12) / 44100).
    state.g = (f * f + 0.2226353671f * f + 0.671130368f) * 0.04281190807f * (f * f + 0.8280682254f * f + 0.2399075636f) /
              ((f - 1.52631795f) * (f - 6.812407585f) * (f * f - 2.694492594f * f + 2.276450852f));
    // k is the damping: resonance 0 gives 1 / 0.707 = 1.414, resonance 1 gives 1 / 10.707 = 0.093.
    state.k = float(1.0 / std::max(0.707, 10.0 * resonance * resonance + 0.707));
    state.a1 = 1.0f / ((state.k + state.g) * state.g + 1.0f);
    state.a2 = state.a1 * state.g;
    state.a3 = state.g * state.a2;
    // One step of a state-variable filter. ic1 and ic2 carry its two integrators to the next
    // sample, so they are updated only after the low output e2 and the band output e1 are computed
    // from their old values.
    const float e0 = float(input);
    const float e3 = e0 - state.ic2;
    const float e1 = state.a1 * state.ic1 + state.a2 * e3;
    const float e2 = state.ic2 + state.a2 * state.ic1 + state.a3 * e3;
    state.ic1 = 2.0f * e1 - state.ic1;
    state.ic2 = 2.0f * e2 - state.ic2;
    if (kind == 0) return e2;
    if (kind == 1) return e1;
    return e0 - state.k * e1 - e2;
}

// Returns 0 on success, 9 for a formula that doesn't compile or an inverted bin range, 10 for a
// NaN result and 11 for an infinite one. Mode 0 works on samples, mode 2 on phases, any other on
// magnitudes. Frames finished before an error keep their new content.
int QV_WavLoader::applyFormula(const char* formula, int mode) {
    for (FormulaFilter& filter : filters) filter = FormulaFilter{};

    using namespace QV_Formula;
    FormulaInputs in;
    BufferReader readers[3] = {{this, kAux1}, {this, kAux2}, {this, kMain}};
    // The number added to kClosure is the argument count after the context pointer and must match
    // the signature of the function cast here. The entries point at in and readers, which have to
    // outlive the compiled node.
    const Variable table[] = {
        {"phase", &in.phase, kVariable, nullptr},
        {"table", &in.table, kVariable, nullptr},
        {"input", &in.input, kVariable, nullptr},
        {"x", &in.input, kVariable, nullptr},
        {"value", &in.value, kVariable, nullptr},
        {"y", &in.value, kVariable, nullptr},
        {"yz", &in.yz, kVariable, nullptr},
        {"index", &in.index, kVariable, nullptr},
        {"frame", &in.frame, kVariable, nullptr},
        {"aux1", &in.aux1, kVariable, nullptr},
        {"aux2", &in.aux2, kVariable, nullptr},
        {"main", &in.main, kVariable, nullptr},
        {"rand", &in.rand, kVariable, nullptr},
        {"randf", &in.randf, kVariable, nullptr},
        {"rands", &in.rands, kVariable, nullptr},
        {"env", reinterpret_cast<const void*>(&envelope), kClosure + 1, this},
        {"lowpass", reinterpret_cast<const void*>(&lowpass), kClosure + 3, this},
        {"bandpass", reinterpret_cast<const void*>(&bandpass), kClosure + 3, this},
        {"highpass", reinterpret_cast<const void*>(&highpass), kClosure + 3, this},
        {"aux1_fi", reinterpret_cast<const void*>(&readIndexed), kClosure + 2, &readers[0]},
        {"aux2_fi", reinterpret_cast<const void*>(&readIndexed), kClosure + 2, &readers[1]},
        {"main_fi", reinterpret_cast<const void*>(&readIndexed), kClosure + 2, &readers[2]},
        {"aux1_fp", reinterpret_cast<const void*>(&readInterpolated), kClosure + 2, &readers[0]},
        {"aux2_fp", reinterpret_cast<const void*>(&readInterpolated), kClosure + 2, &readers[1]},
        {"main_fp", reinterpret_cast<const void*>(&readInterpolated), kClosure + 2, &readers[2]},
        {"curve", reinterpret_cast<const void*>(&curveValue), kClosure + 2, this},
    };
    int errorPosition = 0;
    std::unique_ptr<Node, NodeDeleter> node(compile(formula, table, int(std::size(table)), &errorPosition));
    if (node == nullptr) {
        QV_STD::printMessage("parse error while compiling at %d", errorPosition);
        return 9;
    }

    int32_t first = 0, count = kFrameSize, offset = 0;
    if (mode != 0) {
        // Phase mode has one position fewer because bin 0 is left out: position 0 is frame[1025],
        // the phase of bin 1, and position 1022 that of bin 1023.
        const int32_t top = mode == 2 ? 1022 : 1023;
        highest = std::clamp(highest, 0, top);
        lowest = std::clamp(lowest, 0, top);
        if (highest < lowest) {
            QV_STD::printMessage("Error: highestBin %d < lowestBin %d", highest, lowest);
            return 9;
        }
        first = lowest;
        count = highest - lowest + 1;
        // Phase positions address bins 1 to 1023, stored behind the 1024 magnitudes.
        offset = mode == 2 ? kFrameSize / 2 + 1 : 0;
    }

    float* const targetData = buffer(target);
    const int64_t step = end >= start ? 1 : -1;
    const int64_t framesInRange = std::abs(int64_t(end) - start) + 1;
    // Only the part of the range inside the buffer is visited; table still counts from the range's first frame.
    const int64_t firstK = std::max<int64_t>(0, step > 0 ? -int64_t(start) : int64_t(start) - maxFrames + 1);
    // With start -2 and end 5 the range has 8 frames; k starts at 2, so frame 0 gets table 2 / 8 =
    // 0.25.
    const int64_t lastK = std::min(framesInRange - 1, step > 0 ? int64_t(maxFrames) - 1 - start : int64_t(start));
    alignas(16) float spectrum[kFrameSize];
    float scratch[kFrameSize];
    in.value = in.yz = 0.0;

    for (int64_t k = firstK; k <= lastK; ++k) {
        const int32_t f = int32_t(start + k * step);
        float* frame = frameOf(targetData, f);
        if (frame == nullptr) continue;
        in.table = double(k) / double(framesInRange);
        in.frame = f;
        in.randf = randomPerFrame[f];
        if (mode != 0) {
            fft.FFT(11, frame, spectrum);
            // From here until the inverse transform the frame's own memory holds 1024 magnitudes
            // followed by 1024 phases.
            QV_math::magnitudesAndPhases(frame, frame + kFrameSize / 2, spectrum, kFrameSize);
        }
        const float* aux1Frame = frameOf(aux1, f);
        const float* aux2Frame = frameOf(aux2, f);
        const float* mainFrame = frameOf(main, f);
        // Samples get two passes. The first stores nothing and only lets value, yz and the filters
        // settle, so the stored pass begins as if the waveform had already been running. Spectra
        // skip it.
        for (int pass = mode == 0 ? 0 : 1; pass < 2; ++pass) {
            for (int32_t i = 0; i < count; ++i) {
                const int32_t p = first + (direction == 1 ? count - 1 - i : i);
                in.phase = double(i) / count;
                in.index = p;
                // Still the old content, because results wait in scratch until the whole frame is
                // done.
                in.input = frame[offset + p];
                in.aux1 = aux1Frame[p];
                in.aux2 = aux2Frame[p];
                in.main = mainFrame[p];
                in.rands = randomPerIndex[p];
                in.rand = drawRandom();
                filterCount = 0;
                double result = evaluate(node.get());
                if (std::isnan(result)) return 10;
                if (std::isinf(result)) return 11;
                if (pass == 1) {
                    result = std::clamp(result, -16.0, 16.0);
                    scratch[p] = float(result);
                }
                // yz has to take value before value is replaced: they are the results two
                // evaluations and one evaluation back.
                in.yz = in.value;
                in.value = result;
            }
        }
        blendSamples(frame + offset + first, scratch + first, count, blend);
        if (mode != 0) {
            QV_math::polarToComplex(spectrum, frame, frame + kFrameSize / 2, kFrameSize);
            fft.inverseFFT(11, spectrum, frame);
        }
    }
    return 0;
}
