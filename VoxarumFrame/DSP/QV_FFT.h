#pragma once
// The framework's real FFT with one spectrum layout and one scaling for the whole system.
//
// Split half spectrum of N = 2^log2Size samples, n = N/2: floats 0..n-1 hold the real parts of bins 0..n-1,
// floats n..2n-1 their imaginary parts with the sign reversed, all scaled by 2/N; the imaginary slot of bin 0
// carries the Nyquist bin. A component A sin(2 pi m t / N + phi) thus reads A sin(phi) (real) and A cos(phi)
// (imaginary) in bin m.

namespace QV_Accelerate {
struct RealFFTPlan;
}

class QV_FFT {
public:
    static constexpr int kMinLog2Size = 2;   // accepted; nothing is written for it
    static constexpr int kMaxLog2Size = 14;
    static constexpr int kWorkBufferFloats = 2048;

    // Prepares every size (not on the audio thread) and allocates the two work buffers.
    QV_FFT();
    virtual ~QV_FFT();
    QV_FFT(const QV_FFT&) = delete;
    QV_FFT& operator=(const QV_FFT&) = delete;

    // Work buffer 1, work buffer 2 and the address 1,024 floats into work buffer 2; they belong to the owner.
    void getBuffers(float** buffer1, float** buffer2, float** buffer2Half);

    // Forward transform of 2^log2Size samples into out (N floats). inSample must be 16-byte aligned. Sizes
    // outside 2..14 leave out untouched; 2 writes nothing. Never allocates.
    void FFT(int log2Size, const float* inSample, float* out);
    // The exact inverse of FFT: a split half spectrum of N floats back to N samples; in and outSample may be the
    // same array. Never allocates.
    void inverseFFT(int log2Size, const float* in, float* outSample);

protected:
    // Left to the owner; false after construction.
    bool mFlags[3] = {false, false, false};

private:
    // The process's shared plans, the same for every transform of a size in every instance.
    const QV_Accelerate::RealFFTPlan* plans_[kMaxLog2Size + 1] = {};
    float* workBuffer1_ = nullptr;
    float* workBuffer2_ = nullptr;
    float* splitReal_ = nullptr;
    float* splitImag_ = nullptr;
};
