#pragma once
// The processor's reciprocal-square-root estimate (about 12 bits, unrefined): cheap enough for per-voice
// modulation curves, where a full square root and division would dominate.

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
inline float QV_rsqrtEstimate(float x) { return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x))); }
#else
#include <cmath>
inline float QV_rsqrtEstimate(float x) { return 1.0f / std::sqrt(x); }
#endif
