/*
 * Renders a plate-style reverb at twice the host rate. The mono sum of the input runs through
 * pre-delay, tone filters and four allpass diffusers into a tank of two halves, each a modulated
 * allpass, a delay, a damping filter, a second allpass and another delay. The end of each half
 * feeds the other, and the outputs are signed sums of taps inside the tank. layout() sizes the
 * lines for the largest settings, createLines() attaches them, and each call then sets the lengths
 * in use.
 */
#include "Projects/Talvin3/Effects/Crelk_ReverbDSP.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "Projects/Talvin3/Oscillator/Talvin3_FastMath.h"

namespace {

using R = Crelk_ReverbDSP;

constexpr float kInputDiffuserLengths[4] = {142, 107, 379, 277};
constexpr float kTankLengths[R::k_tankLineCount] = {4453, 4217, 1800, 2656, 3720, 3163};
constexpr float kModulatedLengths[2] = {672, 908};

struct Tap {
    int32_t line;
    float position;
    float sign;
};
constexpr int32_t kTapsPerSide = 7;
// The two tables mirror each other: b0 and b1, b2 and b3, b4 and b5 trade places, with different
// positions. Both sums thus draw on all six lines yet differ from each other.
constexpr Tap kLeftTaps[kTapsPerSide] = {
    {R::k_b1, 266, 1}, {R::k_b1, 2974, 1}, {R::k_b3, 1913, -1}, {R::k_b5, 1996, 1},
    {R::k_b0, 1990, -1}, {R::k_b2, 187, -1}, {R::k_b4, 1066, -1},
};
constexpr Tap kRightTaps[kTapsPerSide] = {
    {R::k_b0, 353, 1}, {R::k_b0, 3627, 1}, {R::k_b2, 1228, -1}, {R::k_b4, 2673, 1},
    {R::k_b1, 2111, -1}, {R::k_b3, 335, -1}, {R::k_b5, 121, -1},
};

float sumTaps(const QV_SampleDelay* tank, const Tap* taps, const int32_t* ages) {
    float sum = 0.0f;
    for (int32_t i = 0; i < kTapsPerSide; ++i) sum += taps[i].sign * tank[taps[i].line].tap(ages[i]);
    return sum;
}

void updateFilter(DSP_SVF::Coefficients* block, float hertz, float sampleRate) {
    // Only the cutoff changes here. The block's shape comes from createLines() and its resonance
    // from processCall(), both set before this runs.
    block->cutoff = DSP_SVF::normalisedCutoff(hertz, sampleRate);
    DSP_SVF::calcCoefficients(block);
}

}  // namespace

int32_t Crelk_ReverbDSP::scaledLength(float referenceFrames, float sizePercent, float sampleRate) {
    const float s = sizePercent / 50.0f;
    // Size 50 gives the reference length at the reference rate and size 100 twice that: 142
    // becomes 284. The fraction is dropped, in layout() and processCall() alike, so capacities and
    // lengths agree.
    return static_cast<int32_t>(referenceFrames * s * sampleRate / kReferenceRate);
}

int32_t Crelk_ReverbDSP::preDelayFrames(float milliseconds, float sampleRate) {
    return static_cast<int32_t>(2.0f * milliseconds * 0.001f * sampleRate);
}

float Crelk_ReverbDSP::tankLoopSeconds(float sizePercent, float sampleRate) {
    int32_t frames = 0;
    // One trip round the tank passes all six lines and both modulated allpasses once, 21,589
    // frames at size 50 and the reference rate. The modulation is not counted.
    for (float length : kTankLengths) frames += scaledLength(length, sizePercent, sampleRate);
    for (float length : kModulatedLengths) frames += scaledLength(length, sizePercent, sampleRate);
    // The tank runs at twice the rate.
    return float(frames) / (2.0f * sampleRate);
}

float Crelk_ReverbDSP::toneHighPassHertz(float tone) {
    // Tone at or below 0 leaves the high-pass at note 10, about 3.6 Hz; tone 100 reaches note 135,
    // about 5 kHz.
    const float note = 1.25f * tone + 10.0f;
    return 110.0f * fastExp2(((note > 10.0f ? note : 10.0f) - 69.0f) / 12.0f);
}

float Crelk_ReverbDSP::toneLowPassHertz(float tone) {
    // The low-pass mostly works on the negative side: about 27.5 Hz at -100, 11.8 kHz at 0, and
    // held near 15.8 kHz from about 5 upwards.
    const float note = 1.05f * tone + 150.0f;
    return 110.0f * fastExp2(((note < 155.0f ? note : 155.0f) - 69.0f) / 12.0f);
}

namespace {

// The smallest power of two above `frames`.
int32_t capacityAbove(int64_t frames) {
    // The test is strict: 15 frames fit in 16, but 16 frames take 32. Growth stops at 1 << 30,
    // since one more doubling would overflow int32_t.
    int32_t capacity = 16;
    while (capacity <= frames && capacity < (1 << 30)) capacity *= 2;
    return capacity;
}

}  // namespace

size_t Crelk_ReverbDSP::Layout::floats() const {
    // Has to add up exactly the slices createLines() cuts from the storage; leaving one out would
    // let the last lines run past its end.
    size_t total = size_t(preDelay);
    for (int32_t capacity : modulated) total += size_t(capacity);
    for (int32_t capacity : inputDiffusers) total += size_t(capacity);
    for (int32_t capacity : tank) total += size_t(capacity);
    return total;
}

Crelk_ReverbDSP::Layout Crelk_ReverbDSP::layout(float sampleRate, float largestSize, float longestPreDelayMs) {
    Layout lines;
    lines.preDelay = capacityAbove(preDelayFrames(longestPreDelayMs, sampleRate));
    // The sweep in processCall() adds up to 16 reference frames at the same scale; the extra frame
    // covers the dropped fraction.
    const float modulation = scaledLength(16.0f, largestSize, sampleRate) + 1.0f;
    for (int32_t b = 0; b < 2; ++b) {
        const int64_t longest = int64_t(scaledLength(kModulatedLengths[b], largestSize, sampleRate) + modulation);
        lines.modulated[b] = capacityAbove(longest + ModulatedDelay::kMaxDelayRoom - 1);
    }
    for (int32_t i = 0; i < 4; ++i)
        lines.inputDiffusers[i] = capacityAbove(scaledLength(kInputDiffuserLengths[i], largestSize, sampleRate));
    for (int32_t i = 0; i < k_tankLineCount; ++i) {
        int64_t longest = scaledLength(kTankLengths[i], largestSize, sampleRate);
        // A tap placed beyond its line's own length still has to find its sample, so the furthest
        // tap counts towards the capacity too.
        for (const Tap* taps : {kLeftTaps, kRightTaps})
            for (int32_t t = 0; t < kTapsPerSide; ++t)
                if (taps[t].line == i)
                    longest = std::max<int64_t>(longest, scaledLength(taps[t].position, largestSize, sampleRate));
        lines.tank[i] = capacityAbove(longest);
    }
    return lines;
}

void Crelk_ReverbDSP::warmUp(float sampleRate) {
    // The smallest room, without pre-delay: every line a few frames long.
    constexpr float kSize = 1.0f;
    const Layout lines = layout(sampleRate, kSize, 0.0f);
    std::vector<float> storage(lines.floats());
    DSP_SVF::Coefficients highPassBlock{}, lowPassBlock{};
    auto path = std::make_unique<Crelk_ReverbDSP>();
    path->createLines(storage.data(), lines, &highPassBlock, &lowPassBlock, false);
    float parameters[k_parameterCount] = {0, 80, 50, kSize, 0, 75, 20, 0};
    float in[Crelk::kSamplesPerChunk * Crelk::kMaxChunks] = {1.0f}, left[std::size(in)], right[std::size(in)];
    for (int32_t call = 0; call < 3; ++call) {
        // The second call moves the tone, whose filters then ramp frame by frame.
        parameters[k_tone] = call == 1 ? 50.0f : 0.0f;
        // The size passed here must not exceed the one the layout was made for, or the lengths
        // would outgrow these lines.
        path->process(parameters, sampleRate, in, in, left, right, Crelk::kMaxChunks);
    }
}

void Crelk_ReverbDSP::createLines(float* lineStorage, const Layout& lines, DSP_SVF::Coefficients* highPassBlock,
                                  DSP_SVF::Coefficients* lowPassBlock, bool holdsSignal) {
    storage = lineStorage;
    storageFloats = lines.floats();
    linesWritten = holdsSignal ? 1 : 0;
    float* cursor = lineStorage;
    const auto next = [&cursor](int32_t capacity) {
        float* slice = cursor;
        cursor += capacity;
        return slice;
    };
    preDelay.attachZeroed(next(lines.preDelay), lines.preDelay, lines.preDelay - 1);
    m1.attach(next(lines.modulated[0]), lines.modulated[0]);
    m2.attach(next(lines.modulated[1]), lines.modulated[1]);
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t capacity = lines.inputDiffusers[i];
        inputDiffusers[i].attachZeroed(next(capacity), capacity, capacity - 1);
    }
    for (int32_t i = 0; i < k_tankLineCount; ++i) {
        const int32_t capacity = lines.tank[i];
        tank[i].attachZeroed(next(capacity), capacity, capacity - 1);
    }

    highPassCoefficients = highPassBlock;
    lowPassCoefficients = lowPassBlock;
    // Zeroing comes before the shapes are written, which it would otherwise erase. The blocks must
    // outlive their use by the filters, which keep pointers to them.
    std::memset(highPassBlock, 0, sizeof *highPassBlock);
    std::memset(lowPassBlock, 0, sizeof *lowPassBlock);
    highPassBlock->shape = DSP_SVF::k_highPass;
    lowPassBlock->shape = DSP_SVF::k_lowPass;
    highPass.coefficients = highPassBlock;
    lowPass.coefficients = lowPassBlock;
    highPass.reset();
    lowPass.reset();
}

void Crelk_ReverbDSP::reset() {
    resetPending = 0;
    if (linesWritten) {
        // Every line is a slice of this one block, so a single memset silences them all.
        std::memset(storage, 0, sizeof(float) * storageFloats);
        linesWritten = 0;
    }
    damping[0] = damping[1] = 0.0f;
    oversampler.clear();
    highPass.reset();
    lowPass.reset();
}

void Crelk_ReverbDSP::process(const float* parameters, float sampleRate, const float* inLeft, const float* inRight,
                              float* outLeft, float* outRight, int32_t chunks) {
    Crelk::runInCalls(linesReady(), outLeft, outRight, chunks, [&](int32_t offset, int32_t n) {
        processCall(parameters, sampleRate, inLeft + offset, inRight + offset, outLeft + offset, outRight + offset,
                    n);
    });
}

void Crelk_ReverbDSP::processCall(const float* p, float sr, const float* inLeft, const float* inRight,
                                  float* outLeft, float* outRight, int32_t chunks) {
    const int32_t samples = chunks * Crelk::kSamplesPerChunk;
    const int32_t frames = 2 * samples;
    const float inverseFrames = 1.0f / float(frames);
    const float size = p[k_size];
    const float s = size / 50.0f;

    // A triangle of one cycle per second of host time moves both tank allpasses together.
    lfoPhase += 0.5f * float(frames) / sr;
    if (lfoPhase > 1.0f) lfoPhase -= 1.0f;
    const float u = lfoPhase == 1.0f ? 0.0f : lfoPhase;
    // Rises from 0 to 1 and falls back: u = 0.25 gives 0.5, 0.5 gives 1, 0.75 gives 0.5. It is not
    // negative, so the modulation only lengthens the allpasses.
    const float triangle = 2.0f * u <= 1.0f ? 2.0f * u : 2.0f - 2.0f * u;

    for (int32_t i = 0; i < 4; ++i) inputDiffusers[i].set(scaledLength(kInputDiffuserLengths[i], size, sr));
    for (int32_t i = 0; i < k_tankLineCount; ++i) tank[i].set(scaledLength(kTankLengths[i], size, sr));
    preDelay.set(preDelayFrames(p[k_pre], sr));
    int32_t leftAges[kTapsPerSide], rightAges[kTapsPerSide];
    for (int32_t i = 0; i < kTapsPerSide; ++i) {
        leftAges[i] = scaledLength(kLeftTaps[i].position, size, sr);
        rightAges[i] = scaledLength(kRightTaps[i].position, size, sr);
    }

    const bool resetting = resetPending != 0;
    const float modulation = s * sr / kReferenceRate * 16.0f * triangle;
    ModulatedDelay::View views[2];
    ModulatedDelay* modulated[2] = {&m1, &m2};
    for (int32_t b = 0; b < 2; ++b) {
        const float length = float(scaledLength(kModulatedLengths[b], size, sr));
        const float seconds = (length + modulation) / sr;
        modulated[b]->prepareBlock(views[b], seconds > 0.0001f ? seconds : 0.0001f, resetting, true, sr, 0.0f);
        // A level of 1.25 turns into a gain of 0.8. At or below 1 the gain stays at one, which
        // also keeps zero out of the division.
        views[b].newGain = modulated[b]->level > 1.0f ? 1.0f / modulated[b]->level : 1.0f;
    }

    const float tone = p[k_tone];
    const float mix = p[k_mix] * 0.01f;
    const Crelk::Placement place = Crelk::placement(p[k_pan], p[k_width], 0.2f * mix);
    const float targets[k_rampCount] = {
        p[k_decay] * 0.01f,       std::sqrt(1.0f - mix),  toneHighPassHertz(tone), toneLowPassHertz(tone),
        place.leftToLeft,         place.leftToRight,      place.rightToLeft,       place.rightToRight,
    };
    highPassCoefficients->resonance = 0.0f;
    lowPassCoefficients->resonance = 0.0f;
    if (resetting) {
        for (int32_t r = 0; r < k_rampCount; ++r) ramps[r].jump(targets[r]);
        reset();
    } else {
        for (int32_t r = 0; r < k_rampCount; ++r) ramps[r].aim(targets[r], inverseFrames);
    }
    linesWritten = 1;
    // With a steady tone, or after a jump, the step is zero and one coefficient update per call is
    // enough; while the tone moves, the loop recalculates on every frame.
    const bool highPassMoves = ramps[k_highPassHertz].step != 0.0f;
    const bool lowPassMoves = ramps[k_lowPassHertz].step != 0.0f;
    if (!highPassMoves) updateFilter(highPassCoefficients, ramps[k_highPassHertz].value, sr);
    if (!lowPassMoves) updateFilter(lowPassCoefficients, ramps[k_lowPassHertz].value, sr);

    oversampler.upsample(inLeft, inRight, samples);

    // Diffusion rises with decay: d is 0.5 at 0, 0.75 at 50 and 1 at 100, where the gains reach
    // 0.625, 0.707 and 0.6. An allpass needs its gain below 1 to die away.
    const float d = 0.5f + p[k_decay] / 200.0f;
    const float c1 = 0.625f * d;
    const float c2 = 0.707f * d;
    const float cm = 0.6f * d;
    // Damp 100 becomes 0.999 rather than 1, which would freeze the damping filters and let nothing
    // new through.
    const float damp = p[k_damp] * 0.00999f;
    const float dcCoefficient = 1.0f - 126.0f / sr;
    float* frame = oversampler.frames;
    for (int32_t i = 0; i < frames; ++i, frame += 2) {
        for (Crelk::Ramp& ramp : ramps) ramp.advance();
        if (highPassMoves) updateFilter(highPassCoefficients, ramps[k_highPassHertz].value, sr);
        if (lowPassMoves) updateFilter(lowPassCoefficients, ramps[k_lowPassHertz].value, sr);
        const float decay = ramps[k_decayGain].value;
        const float inL = frame[0];
        const float inR = frame[1];

        float z = preDelay.read();
        preDelay.write((inL + inR) * 0.5f);
        // Tone shapes the signal once on its way in; outside the loop, it does not colour the tail
        // further on each round.
        z = lowPass.process(highPass.process(z));
        z = Crelk::allpass(inputDiffusers[0], z, c1);
        z = Crelk::allpass(inputDiffusers[1], z, c1);
        z = Crelk::allpass(inputDiffusers[2], z, c2);
        z = Crelk::allpass(inputDiffusers[3], z, c2);

        // The halves cross here. Both ends are read before this frame's writes to b4 and b5
        // further down, so neither half sees the other's new sample early.
        const float fromB5 = tank[k_b5].read() * decay;
        const float fromB4 = tank[k_b4].read() * decay;
        const float out1 = m1.processFrame(views[0], z + fromB5, cm, dcCoefficient, inverseFrames);
        const float out2 = m2.processFrame(views[1], z + fromB4, cm, dcCoefficient, inverseFrames);

        const float b0 = tank[k_b0].read();
        tank[k_b0].write(out1);
        const float b1 = tank[k_b1].read();
        tank[k_b1].write(out2);
        damping[0] = damping[0] * damp + b0 * (1.0f - damp);
        damping[1] = damping[1] * damp + b1 * (1.0f - damp);

        const float b2 = tank[k_b2].read();
        // Same allpass form as Crelk::allpass(): v goes into the line and c2 * v + b2 moves on to
        // b4. The decay gain acts here and at the crossing, four times per full round, so decay 50
        // leaves 0.5 * 0.5 * 0.5 * 0.5 = 0.0625 of the level, before damping.
        const float v1 = damping[0] * decay - c2 * b2;
        tank[k_b2].write(v1);
        tank[k_b4].write(c2 * v1 + b2);
        const float b3 = tank[k_b3].read();
        const float v2 = damping[1] * decay - c2 * b3;
        tank[k_b3].write(v2);
        tank[k_b5].write(c2 * v2 + b3);

        // The taps are taken after this frame's writes, so their ages count from a tank that
        // already holds the new samples.
        const float leftSum = sumTaps(tank, kLeftTaps, leftAges);
        const float rightSum = sumTaps(tank, kRightTaps, rightAges);
        const float dry = ramps[k_dry].value;
        frame[0] = ramps[k_wetLeftFromLeftSum].value * leftSum + ramps[k_wetLeftFromRightSum].value * rightSum +
                   dry * inL;
        frame[1] = ramps[k_wetRightFromLeftSum].value * leftSum + ramps[k_wetRightFromRightSum].value * rightSum +
                   dry * inR;
    }
    m1.finishBlock(views[0], inverseFrames);
    m2.finishBlock(views[1], inverseFrames);

    // Output is written only once the whole input slice has been consumed, so a call can work in
    // place.
    oversampler.downsample(outLeft, outRight, samples);
}
