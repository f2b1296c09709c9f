#pragma once

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "Projects/Talvin3/Envelopes/Talvin3_MSEGTypes.h"

#include <cstdint>

// Walks one envelope state along a curve for one call, apart from the module that finds the curve, the sources
// and the sections. Runs on the audio thread: nothing here allocates or waits.
class Talvin3_MSEGRenderer {
public:
    // Diagnostics seen during one call; each is printed at most once per call.
    struct Diagnostics {
        int32_t loopOverrun = 0;     // "OMG"
        int32_t outsideSegment = 0;  // "NOT WORKING 1"
        int32_t zeroWidth = 0;       // "SAMES !?!"
        void print() const;
    };

    // Trigger and release positions in one call's source values. trigger/velocity/gate may be null (no source).
    static Talvin3_MSEGEvents scanEvents(const float* trigger, const float* velocity, const float* gate, int32_t n,
                                         float stateVelocity, bool gateHeld, bool detectRelease);

    // Curve x units per value (four samples) for a time base.
    static double timeBaseIncrement(int32_t timeBase, double secondsPerSample, double tempo);

    // Amplitude for a velocity: 1 at Vel 0, the velocity itself at Vel 100.
    static float amplitudeFor(float velParameter, float velocity);

    // Renders n values into out. curve is the call's own copy (the adaptive release edits it); the activity flag
    // drops to 0 once the phase runs past the curve. sharedRecent suppresses restarts of a recently rendered
    // shared envelope.
    static void render(Talvin3_MSEGVoice& voice, const Talvin3_MSEGParameters& parameters, UnoSpline::Array& curve,
                       const Talvin3_MSEGEvents& events, double increment, bool sharedRecent, int32_t n, float* out,
                       int32_t* activity, Diagnostics& diagnostics);

    // Lets the release segment start from the level the envelope had when the note was released.
    static void prepareAdaptiveRelease(Talvin3_MSEGVoice& voice, UnoSpline::Array& curve);

    // Normalised phase and release capture after a call.
    static void finishCall(Talvin3_MSEGVoice& voice, const UnoSpline::Array& curve);

    // The curve's length from its first point to its largest x.
    static double curveLength(const UnoSpline::Array& curve);
};
