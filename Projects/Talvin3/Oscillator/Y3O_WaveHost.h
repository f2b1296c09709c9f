#pragma once
// What a wave update needs of its oscillator: the effect objects, the curve morph and the curve set's pre-listen
// curve, the cached curve-maths method, the shared FFT object and the sample rate. The oscillator module
// implements it; tests drive the wave generation through a stand-in.

class QV_FFT;
class Y3_OscFX;
class Y3O_WavetableProvider;
namespace UnoSpline {
struct Array;
}

class Y3O_WaveHost {
public:
    virtual ~Y3O_WaveHost() = default;

    // The effect object of an "FX" select value; null for 0 and every value outside 1..21.
    virtual Y3_OscFX* getFX(int select) = 0;
    // The curve morph, handed to the effects for their curve guides.
    virtual Y3O_WavetableProvider* waveProvider() = 0;
    // The chain's curve at a morph position 0..100 (getMorphedCurve of the curve morph).
    virtual const UnoSpline::Array* getMorphedCurve(float position) = 0;
    // The same for the editor's plot when no voice feeds it, on the main thread: from a morph of its own, made
    // from the curve set as it is now, since the voices' morph is prepared only as host blocks begin.
    virtual const UnoSpline::Array* getPlotMorphedCurve(float position) { return getMorphedCurve(position); }
    // The curve set's pre-listen curve (the current side of its double buffer).
    virtual const UnoSpline::Array* preListenCurve() = 0;
    // Stores "CrvMath" as the oscillator's cached curve-maths method, which the morph's renders use.
    virtual void setCurveMaths(int method) = 0;
    // Tells the process-wide record of wave-render methods which method a voice's curve render used (it logs a
    // change).
    virtual void noteRenderMethod(int method) = 0;
    // The audio manager's FFT object; its transforms are reentrant.
    virtual QV_FFT& waveFFT() = 0;
    virtual float waveSampleRate() = 0;
};
