#pragma once
// A source of single-cycle waves: the oscillator asks it for one cycle or one harmonic envelope at a position.

class Y3O_WavetableProvider {
public:
    virtual ~Y3O_WavetableProvider() = default;
    // Writes one cycle of 2048 samples into out.
    virtual void renderWave(int index, float* out, float position) = 0;
    // Writes 1024 harmonic values into out.
    virtual void renderSpectrum(int index, float* out, float position) = 0;
    // Hands over what to render from (each provider knows its own source type) and the caller's context.
    virtual void setSource(const void* source, void* context) = 0;
};
