#pragma once
// The processor's vector intrinsics for the reduction's measures. GCC 12's AVX-512 intrinsics leave their
// pass-through operand undefined on purpose, and then warn that it is wherever they are inlined.

#if defined(__x86_64__) || defined(__i386__)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif
#endif
