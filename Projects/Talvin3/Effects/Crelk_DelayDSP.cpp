/*
 * Renders a tempo-synchronised stereo echo at twice the host rate. process() cuts a run into short
 * calls; each call turns the parameters into targets, then upsamples, loops over the frames while
 * ramping towards those targets, and downsamples. In every frame the echoes are read and diffused
 * first, mixed into the output next, and only then fed back with the new input through the loop
 * filters into the lines. createLines() has to attach storage before any sound comes out, and a
 * requested reset is carried out inside the next call.
 */
#include "Projects/Talvin3/Effects/Crelk_DelayDSP.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "Projects/Talvin3/Oscillator/Talvin3_FastMath.h"

// A delay parameter is an index into this table, so the order decides which time a value selects.
// Beside 1/8 stand its triplet, 1/12, and its dotted form, 3/16.
const float Crelk_DelayDSP::kNoteFractions[kNoteLengthCount] = {
    1.0f / 64, 1.0f / 32, 1.0f / 24, 1.0f / 16, 3.0f / 32, 1.0f / 12, 1.0f / 8,
    3.0f / 16, 1.0f / 6,  1.0f / 4,  3.0f / 8,  1.0f / 3,  1.0f / 2,  3.0f / 4,
};

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;
// Diffuser lengths at 44.1 kHz, in line order (left 1, right 1, left 2, ...).
constexpr float kDiffuserLengths[Crelk_DelayDSP::kDiffuserCount] = {142, 142, 107, 107, 379, 379, 277, 277};
constexpr float kMonoSum = 0.7071f;

// Per mode: input gain, left from left, right from right, left from right, right from left, mono input.
struct Routing {
    float input, leftFromLeft, rightFromRight, leftFromRight, rightFromLeft;
    bool mono;
};

// Ping-pong returns the right echo to both lines and the left echo to neither; pong-ping is the
// mirror image. In the default case each line regenerates only itself.
Routing routing(int32_t mode, float feedback) {
    switch (mode) {
        case Crelk_DelayDSP::k_pingPong: return {1.0f, 0.0f, feedback, feedback, 0.0f, true};
        case Crelk_DelayDSP::k_pongPing: return {1.0f, feedback, 0.0f, 0.0f, feedback, true};
        default: return {1.0f, feedback, feedback, 0.0f, 0.0f, false};
    }
}

// Reads a main line d frames behind with linear interpolation towards the older neighbour: the echo lags d + 1.
float readInterpolated(const QV_SampleDelay& line, float d) {
    const int32_t whole = static_cast<int32_t>(d);
    // Adding the mask steps back one frame modulo the capacity. With d = 2.25 the result is 0.75
    // of the third sample before writePosition plus 0.25 of the fourth.
    const int32_t newer = line.writePosition + line.mask - whole;
    const float a = line.buffer[newer & line.mask];
    const float b = line.buffer[(newer - 1) & line.mask];
    return a + (b - a) * (d - float(whole));
}

}  // namespace

float Crelk_DelayDSP::rawDelayFrames(int32_t noteIndex, float timeScalePercent, float sampleRate, double tempo) {
    // The lines run at twice the host rate, so a quarter note lasts one beat.
    const float beatFrames = static_cast<float>(double(sampleRate) * 60.0 / (2.0 * tempo) * 16.0);
    // At 48 kHz, 120 beats per minute and 100 percent, beatFrames is 192,000 and a quarter note
    // 48,000 frames, half a second at the doubled rate.
    return kNoteFractions[noteIndex] * timeScalePercent * 0.01f * beatFrames;
}

int32_t Crelk_DelayDSP::mainCapacity(float sampleRate) {
    // The read at d frames takes the samples d + 1 and d + 2 frames old: d must stay below capacity - 1.
    const double longest = kLongestDelayAtReference * double(sampleRate) / kReferenceRate;
    // Starting at a power of two and doubling keeps capacity - 1 usable as the index mask. 48 kHz
    // needs 262,143 frames and gets 262,144.
    int32_t capacity = kDiffuserCapacity;
    while (capacity < (1 << 30) && double(capacity) - 1.0 < std::floor(longest)) capacity *= 2;
    return capacity;
}

float Crelk_DelayDSP::longestDelayFrames(float sampleRate, int32_t capacity) {
    const float longest = static_cast<float>(kLongestDelayAtReference * double(sampleRate) / kReferenceRate);
    // One float step below capacity - 1: at exactly that delay the older of the two interpolated
    // samples would wrap round to the newest.
    const float room = std::nextafter(float(capacity - 1), 0.0f);
    return longest < room ? longest : room;
}

float Crelk_DelayDSP::clampDelayFrames(float frames, float longest) {
    // The negated comparison is what catches NaN; frames > longest would let it through to the
    // index arithmetic.
    if (!(frames <= longest)) return longest;
    return frames < kMinDelayFrames ? kMinDelayFrames : frames;
}

float Crelk_DelayDSP::lowPassHertz(float lowPassPercent) {
    return 110.0f * fastExp2((70.0f * lowPassPercent * 0.01f + 80.0f - 69.0f) / 12.0f);
}

float Crelk_DelayDSP::lowPassCoefficient(float lowPassPercent, float sampleRate) {
    const float lp = lowPassPercent * 0.01f;
    const float hertz = lowPassHertz(lowPassPercent);
    float omega = kTwoPi * hertz / sampleRate;
    // Past pi the cosine rises again, and a higher corner would then filter more strongly instead
    // of less.
    if (omega > kPi) omega = kPi;
    // The pole of a one-pole low-pass that is 3 dB down at omega: the root below 1 of a * a - 2 *
    // b * a + 1 = 0.
    const float b = 2.0f - std::cos(omega);
    float a = b - std::sqrt(b * b - 1.0f);
    // The top quarter of the control fades the filter out entirely.
    if (lp > 0.75f) a *= (1.0f - lp) * 4.0f;
    return a;
}

float Crelk_DelayDSP::highPassHertz(float highPassPercent) {
    const float hp = highPassPercent * 0.01f;
    // The curve rises fast at first: 50 percent already reaches note 82.5 of 110, about 240 Hz,
    // and 100 percent about 1.17 kHz. At 0 the formula gives about 2 Hz, which the floor lifts to
    // 10.
    const float hertz = 110.0f * fastExp2((110.0f * (1.0f - (1.0f - hp) * (1.0f - hp)) - 69.0f) / 12.0f);
    if (!(hertz >= 10.0f)) return 10.0f;
    return hertz > 8000.0f ? 8000.0f : hertz;
}

void Crelk_DelayDSP::createLines(float* mainStorage, int32_t capacity, float* diffuserStorage, bool holdsSignal) {
    mainLeft.attachZeroed(mainStorage, capacity, capacity - 1);
    mainRight.attachZeroed(mainStorage + capacity, capacity, capacity - 1);
    // Old signal in the storage is only flagged here; a reset has to be pending at the next
    // process() for it to be cleared before it sounds.
    linesWritten = holdsSignal ? 1 : 0;
    for (int32_t i = 0; i < kDiffuserCount; ++i)
        diffusers[i].attach(diffuserStorage + i * kDiffuserCapacity, kDiffuserCapacity, kDiffuserCapacity - 1);
}

void Crelk_DelayDSP::warmUp(float sampleRate) {
    constexpr int32_t kCapacity = 1 << 12;  // longer times are held to it
    std::vector<float> main(2 * kCapacity), diffuserStorage(kDiffuserFloats);
    auto path = std::make_unique<Crelk_DelayDSP>();
    path->createLines(main.data(), kCapacity, diffuserStorage.data(), false);
    // Every stage at work: diffusion, both loop filters, wow.
    const float parameters[k_parameterCount] = {1, 7, 9, 100, 75, 20, 50, 20, 80, 50, 60, 0};
    float in[Crelk::kSamplesPerChunk * Crelk::kMaxChunks] = {1.0f}, left[std::size(in)], right[std::size(in)];
    for (int32_t call = 0; call < 3; ++call)
        path->process(parameters, sampleRate, 120.0, in, in, left, right, Crelk::kMaxChunks);
}

void Crelk_DelayDSP::reset() {
    if (linesWritten) {
        mainLeft.clear();
        mainRight.clear();
        linesWritten = 0;
    }
    for (QV_SampleDelay& line : diffusers) line.reset();
    for (int32_t c = 0; c < 2; ++c) lowPassState[c] = highPassInput[c] = highPassOutput[c] = 0.0f;
    oversampler.clear();
    resetPending = 0;
}

void Crelk_DelayDSP::process(const float* parameters, float sampleRate, double tempo, const float* inLeft,
                             const float* inRight, float* outLeft, float* outRight, int32_t chunks) {
    // The oversampler's frame buffer holds four chunks, so ten chunks run as calls of 4, 4 and 2,
    // each with its own targets and ramps.
    Crelk::runInCalls(linesReady(), outLeft, outRight, chunks, [&](int32_t offset, int32_t n) {
        processCall(parameters, sampleRate, tempo, inLeft + offset, inRight + offset, outLeft + offset,
                    outRight + offset, n);
    });
}

void Crelk_DelayDSP::processCall(const float* p, float sr, double tempo, const float* inLeft, const float* inRight,
                                 float* outLeft, float* outRight, int32_t chunks) {
    const int32_t samples = chunks * Crelk::kSamplesPerChunk;
    const int32_t frames = 2 * samples;
    const float inverseFrames = 1.0f / float(frames);

    const Routing route = routing(Crelk::listIndex(p[k_mode], k_pongPing), p[k_feedback] * 0.01f);

    for (int32_t i = 0; i < kDiffuserCount; ++i)
        diffusers[i].set(static_cast<int32_t>(sr * kDiffuserLengths[i] / 44100.0f));

    const float mix = p[k_mix] * 0.01f;
    // Mix 50 gives 0.25 wet and 0.75 dry. The wet amount reaches the output as the scale of the
    // placement gains.
    const float wet = mix * mix;
    const Crelk::Placement place = Crelk::placement(p[k_pan], p[k_width], wet);

    const int32_t last = kNoteLengthCount - 1;
    const float rawLeft = rawDelayFrames(Crelk::listIndex(p[k_leftDelay], last), p[k_timeScale], sr, tempo);
    const float rawRight = rawDelayFrames(Crelk::listIndex(p[k_rightDelay], last), p[k_timeScale], sr, tempo);

    const float wow = p[k_wow] * 0.005f;
    // Doubled-rate frames are divided by the host rate, so wow 50 gives 0.75 in the bracket but
    // 1.5 cycles per second of host time.
    wowPhase += (0.7f + 0.2f * wow) * float(frames) / sr;
    if (wowPhase > 1.0f) wowPhase -= 1.0f;
    const float wowDepth = kWowFramesAtReference * wow * static_cast<float>(double(sr) / kReferenceRate);
    const float longest = longestDelayFrames(sr, mainLeft.capacity);
    // The sine is taken once per call and the delay ramps glide between the results. Clamping
    // comes after the swing is added, so that the modulated time stays inside the line.
    const float targetLeft = clampDelayFrames(rawLeft + wowDepth * std::sin(kTwoPi * wowPhase), longest);
    const float targetRight =
        clampDelayFrames(rawRight + wowDepth * std::sin(kTwoPi * (wowPhase + 0.66f)), longest);

    const float lowPass = lowPassCoefficient(p[k_lowPass], sr);
    const float highPassOmega = kTwoPi * highPassHertz(p[k_highPass]);
    const float K = 2.0f * sr;
    const float N = 1.0f / (highPassOmega + K);
    // Bilinear one-pole high-pass. It works on the difference between y and the previous y, so a
    // constant offset dies away instead of building up in the loop. At 48 kHz and 10 Hz, hpB0 is
    // about 0.9993 and hpA1 about 0.9987.
    const float hpB0 = K * N;
    const float hpA1 = (K - highPassOmega) * N;

    const float targets[k_rampCount] = {
        1.0f - wet,          route.input,         route.input,         route.leftFromLeft,
        route.rightFromRight, route.leftFromRight, route.rightFromLeft, lowPass,
        place.leftToLeft,    place.leftToRight,   place.rightToLeft,   place.rightToRight,
    };
    if (resetPending) {
        for (int32_t r = 0; r < k_rampCount; ++r) ramps[r].jump(targets[r]);
        delayLeft.jump(targetLeft);
        delayRight.jump(targetRight);
        reset();
    } else {
        for (int32_t r = 0; r < k_rampCount; ++r) ramps[r].aim(targets[r], inverseFrames);
        delayLeft.aim(targetLeft, inverseFrames);
        delayRight.aim(targetRight, inverseFrames);
    }

    // Has to follow reset(), which clears the upsampler's history.
    oversampler.upsample(inLeft, inRight, samples);
    // Set after reset(), which zeroes the flag; the other way round, the next reset would skip
    // lines that hold signal.
    linesWritten = 1;

    const float diffuseAmount = p[k_diffuse] * 0.01f;
    const float g1 = 0.75f * diffuseAmount;
    const float g2 = 0.625f * diffuseAmount;
    float* frame = oversampler.frames;
    for (int32_t i = 0; i < frames; ++i, frame += 2) {
        for (Crelk::Ramp& ramp : ramps) ramp.advance();
        const float dL = delayLeft.advance();
        const float dR = delayRight.advance();
        const float inL = frame[0];
        const float inR = frame[1];

        float echoL = readInterpolated(mainLeft, dL);
        float echoR = readInterpolated(mainRight, dR);
        // Even diffusers serve the left channel, odd ones the right. At diffuse 0 the gains are
        // zero and each stage is a plain delay, so the echo still arrives later.
        echoL = Crelk::allpass(diffusers[0], echoL, g1);
        echoR = Crelk::allpass(diffusers[1], echoR, g1);
        echoL = Crelk::allpass(diffusers[2], echoL, g1);
        echoR = Crelk::allpass(diffusers[3], echoR, g1);
        echoL = Crelk::allpass(diffusers[4], echoL, g2);
        echoR = Crelk::allpass(diffusers[5], echoR, g2);
        echoL = Crelk::allpass(diffusers[6], echoL, g2);
        echoR = Crelk::allpass(diffusers[7], echoR, g2);

        const float wetL = ramps[k_wetLeftToLeft].value * echoL + ramps[k_wetRightToLeft].value * echoR;
        const float wetR = ramps[k_wetLeftToRight].value * echoL + ramps[k_wetRightToRight].value * echoR;
        lastWetLeft = wetL;
        lastWetRight = wetR;
        const float dry = ramps[k_dry].value;
        frame[0] = dry * inL + wetL;
        frame[1] = dry * inR + wetR;

        float sendL = inL, sendR = inR;
        if (route.mono) sendL = sendR = (inL + inR) * kMonoSum;
        // Feedback is taken behind the diffusers, so each round smears it further. New input and
        // feedback both pass the filters below before they reach the line.
        const float lineInput[2] = {
            ramps[k_inputLeft].value * sendL + ramps[k_leftFromLeft].value * echoL +
                ramps[k_leftFromRight].value * echoR,
            ramps[k_inputRight].value * sendR + ramps[k_rightFromRight].value * echoR +
                ramps[k_rightFromLeft].value * echoL,
        };
        QV_SampleDelay* lines[2] = {&mainLeft, &mainRight};
        const float c = ramps[k_lowPassCoefficient].value;
        for (int32_t ch = 0; ch < 2; ++ch) {
            const float x = lineInput[ch];
            const float y = x + c * (lowPassState[ch] - x);
            lowPassState[ch] = y;
            const float h = hpB0 * y - hpB0 * highPassInput[ch] + hpA1 * highPassOutput[ch];
            highPassInput[ch] = y;
            highPassOutput[ch] = h;
            lines[ch]->write(h);
        }
    }

    oversampler.downsample(outLeft, outRight, samples);
}
