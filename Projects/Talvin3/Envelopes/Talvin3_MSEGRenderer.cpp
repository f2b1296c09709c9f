/*
 * Walks a curve by phase and writes one value per sample, scaled by an amplitude that depends on
 * velocity. scanEvents first reduces a chunk's trigger and gate signals to at most one trigger and
 * one release. render applies them at their samples, advances the phase by the increment times the
 * attack, loop or release rate, and has SegmentCursor solve the curve there. What must outlast a
 * chunk sits in Talvin3_MSEGVoice. finishCall has to follow render, because it marks the release
 * level as captured for the next chunk.
 */
#include "Projects/Talvin3/Envelopes/Talvin3_MSEGRenderer.h"

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"
#include "VoxarumFrame/Base/QV_STD.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double k_solveTolerance = 1e-6;

int32_t pointCount(const UnoSpline::Array& curve) { return curve.validCount(); }

// The segment that held the phase last, with the Newton guess carried from value to value.
class SegmentCursor {
public:
    // The index refers to the voice's own field, so the next chunk resumes in the same segment. If
    // the curve now has too few points for it, the search starts over at segment 0.
    SegmentCursor(const UnoSpline::Array& c, int32_t& index) : curve(c), segment(index) {
        if (segment >= pointCount(curve) - 1) segment = 0;
        prepare();
    }

    // Must be called after the index or the points change. The old t values belong to another
    // segment, so the guess built from them is dropped.
    void prepare() {
        if (pointCount(curve) < 2) return;
        bezier = UnoSpline::segmentBetween(curve.Points[segment], curve.Points[segment + 1]);
        haveT = false;
    }

    float valueAt(double x, Talvin3_MSEGRenderer::Diagnostics& diagnostics) {
        const int32_t count = pointCount(curve);
        if (count < 2) {
            ++diagnostics.outsideSegment;
            return 0.0f;
        }
        if (x < bezier.start.x) {
            segment = 0;
            prepare();
        } else if (x > bezier.end.x) {
            // Takes the first later segment that ends beyond x, which passes over zero-width ones:
            // with points at 0, 1, 1 and 2 and x = 1.5, segment 1 ends at 1 and segment 2 is
            // chosen.
            for (int32_t s = segment + 1; s <= count - 2; ++s) {
                if (curve.Points[s + 1].XY.x > x) {
                    segment = s;
                    prepare();
                    break;
                }
            }
        }
        if (x < bezier.start.x || x > bezier.end.x) {
            ++diagnostics.outsideSegment;
            return 0.0f;
        }
        // With no width there is no t to solve for, so the end point's height is used.
        if (bezier.start.x == bezier.end.x) {
            ++diagnostics.zeroWidth;
            return bezier.end.y;
        }
        // Extrapolates from the last two solutions: 0.28 then 0.30 gives a guess of 0.32. After a
        // single solution both are equal, so the guess is that solution; before any, -1 is passed.
        const double guess = haveT ? 2.0 * lastT - previousT : -1.0;
        double derivative = 0.0;
        int iterations = 0;
        const double t = UnoSpline::solveBezierT(bezier, &derivative, &iterations, x, guess, k_solveTolerance);
        previousT = haveT ? lastT : t;
        lastT = t;
        haveT = true;
        const double u = 1.0 - t;
        return float(u * u * u * bezier.start.y + 3.0 * u * u * t * bezier.c1.y + 3.0 * u * t * t * bezier.c2.y +
                     t * t * t * bezier.end.y);
    }

private:
    const UnoSpline::Array& curve;
    int32_t& segment;
    UnoSpline::BezierSegment bezier{};
    double lastT = 0.0;
    double previousT = 0.0;
    bool haveT = false;
};

// Clearing releaseCaptured lets the next release take a fresh level. The amplitude jumps straight
// to its target, so callers use no ramp with it.
void restart(Talvin3_MSEGVoice& voice, const Talvin3_MSEGParameters& parameters, float velocity) {
    voice.restartPending = 0;
    voice.gate = 1;
    voice.releaseCaptured = 0;
    voice.phase = 0.0;
    voice.velocity = velocity;
    voice.amplitude = Talvin3_MSEGRenderer::amplitudeFor(parameters.velocity, velocity);
    voice.amplitudeReset = 0;
}

}  // namespace

void Talvin3_MSEGRenderer::Diagnostics::print() const {
    if (loopOverrun) QV_STD::printMessage("OMG");
    if (outsideSegment) QV_STD::printMessage("NOT WORKING 1");
    if (zeroWidth) QV_STD::printMessage("SAMES !?!");
}

Talvin3_MSEGEvents Talvin3_MSEGRenderer::scanEvents(const float* trigger, const float* velocity, const float* gate,
                                                    int32_t n, float stateVelocity, bool gateHeld,
                                                    bool detectRelease) {
    Talvin3_MSEGEvents events;
    events.velocity = stateVelocity;
    if (!trigger || n <= 0) return events;
    bool releaseFound = false;
    // The last trigger in the chunk wins and cancels a release found before it: gate falling at 3
    // and trigger at 9 leave only the trigger. gateHeld describes the state before the chunk, and
    // only the first zero of the gate is taken.
    for (int32_t i = 0; i < n; ++i) {
        if (trigger[i] == 1.0f) {
            events.triggerIndex = i;
            events.velocity = velocity ? velocity[i] : 1.0f;
            events.releaseIndex = Talvin3_MSEGEvents::k_cancelled;
        }
        if (detectRelease && gateHeld && !releaseFound && gate && gate[i] == 0.0f) {
            releaseFound = true;
            events.releaseIndex = i;
        }
    }
    return events;
}

// Gives the curve distance per sample. At tempo 120, quarters advance 4 * 120 / 60 = 8 units a
// second and notes 2, while seconds advance 4 at any tempo. An unknown base gives 0, so the phase
// stands still.
double Talvin3_MSEGRenderer::timeBaseIncrement(int32_t timeBase, double secondsPerSample, double tempo) {
    switch (timeBase) {
    case Talvin3_MSEGTimeBase::k_sixteenth: return 16.0 * secondsPerSample * tempo / 60.0;
    case Talvin3_MSEGTimeBase::k_quarters: return 4.0 * secondsPerSample * tempo / 60.0;
    case Talvin3_MSEGTimeBase::k_notes: return secondsPerSample * tempo / 60.0;
    case Talvin3_MSEGTimeBase::k_seconds: return 4.0 * secondsPerSample;
    default: return 0.0;
    }
}

// Blends between full level and the velocity: parameter 50 with velocity 0.4 gives 1 - 0.5 + 0.2 =
// 0.7.
float Talvin3_MSEGRenderer::amplitudeFor(float velParameter, float velocity) {
    const float v = velParameter / 100.0f;
    return 1.0f - v + v * velocity;
}

double Talvin3_MSEGRenderer::curveLength(const UnoSpline::Array& curve) {
    const int32_t count = pointCount(curve);
    if (count == 0) return 0.0;
    float largest = curve.Points[0].XY.x;
    for (int32_t i = 1; i < count; ++i) largest = std::max(largest, curve.Points[i].XY.x);
    return double(largest) - double(curve.Points[0].XY.x);
}

void Talvin3_MSEGRenderer::prepareAdaptiveRelease(Talvin3_MSEGVoice& voice, UnoSpline::Array& curve) {
    // The split provides a point at the loop end, whose height then becomes the level at release,
    // so the release starts without a jump. Once captured, the level is kept; otherwise later
    // chunks would take it from the moving output.
    UnoSpline::splitSegmentAt(curve, curve.loopEnd);
    if (!voice.releaseCaptured) voice.releaseLevel = voice.output;
    for (int32_t i = curve.rangeBegin(); i < curve.rangeEnd(); ++i)
        if (curve.Points[i].XY.x == curve.loopEnd) curve.Points[i].XY.y = voice.releaseLevel;
}

void Talvin3_MSEGRenderer::render(Talvin3_MSEGVoice& voice, const Talvin3_MSEGParameters& parameters,
                                  UnoSpline::Array& curve, const Talvin3_MSEGEvents& events, double increment,
                                  bool sharedRecent, int32_t n, float* out, int32_t* activity,
                                  Diagnostics& diagnostics) {
    // A record torn by a concurrent writer can carry any count; never read past the points.
    curve.count = curve.validCount();

    const float target = amplitudeFor(parameters.velocity, events.velocity);
    if (voice.amplitudeReset) {
        voice.amplitude = target;
        voice.amplitudeReset = 0;
    }
    float amplitudeStep = 0.0f;
    // A restart sets the amplitude at once; otherwise a velocity change is spread over the chunk.
    // One sample leaves nothing to spread and would divide by zero.
    if (voice.restartPending) restart(voice, parameters, events.velocity);
    else if (n > 1) amplitudeStep = (target - voice.amplitude) / float(n - 1);

    const bool adaptive = parameters.releaseMode == Talvin3_MSEGReleaseMode::k_adaptive;
    const bool jumps = parameters.releaseMode == Talvin3_MSEGReleaseMode::k_immediate || adaptive;
    // The curve arrives fresh in each call, so the release point has to be put in again while the
    // gate is off, and before the length and the cursor are taken from the points.
    if (adaptive && voice.gate == 0) prepareAdaptiveRelease(voice, curve);

    const double length = curveLength(curve);
    const double loopStart = curve.loopStart;
    const double loopEnd = curve.loopEnd;
    const double attackRate = std::exp2(double(parameters.attackRate));
    const double loopRate = std::exp2(double(parameters.loopRate));
    const double releaseRate = std::exp2(double(parameters.releaseRate));
    double rate = voice.phase < loopStart ? attackRate : (voice.gate == 1 ? loopRate : releaseRate);

    SegmentCursor cursor(curve, voice.segment);
    for (int32_t j = 0; j < n; ++j) {
        if (j == events.triggerIndex && !sharedRecent) {
            restart(voice, parameters, events.velocity);
            amplitudeStep = 0.0f;
            rate = attackRate;
        }
        if (j == events.releaseIndex) {
            voice.gate = 0;
            if (adaptive) {
                prepareAdaptiveRelease(voice, curve);
                // The split has changed the points under the cursor, so its segment is loaded
                // again.
                cursor.prepare();
            }
            rate = releaseRate;
        }
        voice.phase += increment * rate;
        if (voice.gate == 1 && voice.phase >= loopEnd) {
            // A loop without width holds the phase as a sustain point, and would otherwise divide
            // by zero below.
            if (loopStart == loopEnd) {
                voice.phase = loopStart;
            } else {
                const double span = loopEnd - loopStart;
                // Keeps the overshoot, even across several cycles: with a loop from 2 to 4, phase
                // 4.5 gives 1.25 cycles and lands on 2.5.
                const double cycles = (voice.phase - loopStart) / span;
                voice.phase = loopStart + (cycles - std::floor(cycles)) * span;
                if (voice.phase >= loopEnd) ++diagnostics.loopOverrun;
            }
            rate = loopRate;
        } else if (jumps && voice.gate == 0 && voice.phase < loopEnd) {
            // Immediate and adaptive releases skip the rest of the attack or loop; in the
            // remaining mode the phase plays on through it.
            voice.phase = loopEnd;
        }

        float value;
        // A curve without a segment has nothing to play, even where its loop would hold the phase.
        if (voice.phase > length || curve.count < 2) {
            // Only past the end, or without a segment, is the envelope reported inactive. Exactly
            // at the end it is silent but stays active, as when a sustain point lies there.
            voice.output = 0.0f;
            *activity = 0;
            value = 0.0f;
        } else if (voice.phase >= length) {
            voice.output = 0.0f;
            value = 0.0f;
        } else {
            value = cursor.valueAt(voice.phase, diagnostics);
            // Kept before the amplitude is applied, so an adaptive release can use it directly as
            // a curve height.
            voice.output = value;
        }
        voice.amplitude += amplitudeStep;
        out[j] = voice.amplitude * value;
    }
}

void Talvin3_MSEGRenderer::finishCall(Talvin3_MSEGVoice& voice, const UnoSpline::Array& curve) {
    const double length = curveLength(curve);
    voice.normalisedPhase = length > 0.0 ? float(voice.phase / length) : 0.0f;
    // Set only after rendering, so the chunk in which the gate fell could still take its level
    // from the output.
    if (voice.gate == 0 && voice.releaseCaptured == 0) voice.releaseCaptured = 1;
}
