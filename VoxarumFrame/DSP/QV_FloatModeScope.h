#pragma once
// Flush-to-zero and denormals-are-zero for the lifetime of the object, restoring the caller's mode after: the
// engine's feedback paths would otherwise crawl through subnormal numbers, and the host's own mode must not
// change behind its back.

#include <xmmintrin.h>

class QV_FloatModeScope {
public:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;

    QV_FloatModeScope() : saved(_mm_getcsr()) { _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero); }
    ~QV_FloatModeScope() { _mm_setcsr(saved); }
    QV_FloatModeScope(const QV_FloatModeScope&) = delete;
    QV_FloatModeScope& operator=(const QV_FloatModeScope&) = delete;

private:
    unsigned saved;
};
