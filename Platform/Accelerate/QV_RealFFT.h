#pragma once
// Real-input FFT of power-of-two sizes, the stand-in for the platform's vector library on Linux.
//
// Spectra are split: re[0..n-1] and im[0..n-1] for n = N/2, the real Nyquist term carried in im[0]. Transforms are
// unnormalised (forward: X[m] = sum x[t] e^(-2 pi i m t / N); inverse: x[t] = sum over all N bins of X[m]
// e^(+2 pi i m t / N)) and multiply the real and imaginary parts by the caller's factors on the way, so the caller
// needs no second pass to scale.

namespace QV_Accelerate {

// Prepared transforms for one size. Making and destroying one may allocate and takes a process-wide lock: do it
// outside the audio thread. Running one never allocates and may happen on several threads at once.
struct RealFFTPlan;

constexpr int kMinLog2Size = 3;
constexpr int kMaxLog2Size = 14;

// Null when log2Size is outside kMinLog2Size..kMaxLog2Size or the library cannot prepare the size.
RealFFTPlan* createRealFFTPlan(int log2Size);
void destroyRealFFTPlan(RealFFTPlan* plan);
// The one plan of the size for the whole process, counted by its users: the first acquire makes it, the last
// release destroys it, and in between every transform of that size, in every instance, runs on the same tables,
// which nothing changes. Null as createRealFFTPlan answers (a null plan has no users). Not on the audio thread.
const RealFFTPlan* acquireSharedRealFFTPlan(int log2Size);
void releaseSharedRealFFTPlan(const RealFFTPlan* plan);

// samples: N floats, any alignment (16-byte aligned samples are transformed without a copy). re, im: n floats each;
// they may overlap samples (the spectrum is written once the transform is done).
// re[m] = reScale * Re X[m], im[m] = imScale * Im X[m] (1 <= m < n), re[0] = reScale * X[0],
// im[0] = imScale * X[n].
void forwardReal(const RealFFTPlan* plan, const float* samples, float* re, float* im, float reScale, float imScale);

// The exact counterpart of forwardReal: bins re[m] * reScale + i * im[m] * imScale, the Nyquist term
// im[0] * imScale; writes N samples, which may overlap re and im.
void inverseReal(const RealFFTPlan* plan, const float* re, const float* im, float reScale, float imScale,
                 float* samples);

}  // namespace QV_Accelerate
