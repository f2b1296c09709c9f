#pragma once
// Spectral tools of the wavetable analysis: real transforms with selectable scaling, Fourier resampling and the
// sine-power window. Every call allocates its result and plans its own transform on the calling thread.
#include "ObjectLibrary/WavetableAnalysis/AnalysisEigen.h"

namespace WavetableAnalysis {

// Scaling by mode letter, N input samples of rfft, n output samples of irfft:
//   'f': rfft 1/N, irfft 1;  'b': rfft 1, irfft 1/n;  anything else ('s'): rfft 1/sqrt(N), irfft 1/sqrt(n).

// N / 2 + 1 bins (integer division); bin k = scale * sum x[j] e^(-2 pi i j k / N). An empty x gives one zero bin.
Eigen::VectorXcd rfft(const Eigen::VectorXd& x, char mode);

// 2M - 2 samples from M bins taken as the non-negative frequencies of a Hermitian spectrum; fewer than 2 bins
// give no samples.
Eigen::VectorXd irfft(const Eigen::VectorXcd& bins, char mode);

// x brought to a samples by zero-padding or truncating its spectrum; a sine keeps its amplitude. a = N copies x.
Eigen::VectorXd resample(const Eigen::VectorXd& x, Eigen::Index a);

// w[k] = sin(pi k / (L - 1))^p, k = 0 .. L - 1; p = 2 is the symmetric Hann window. L = 1 gives NaN.
Eigen::VectorXd sinePowerWindow(Eigen::Index L, double p);

}  // namespace WavetableAnalysis
