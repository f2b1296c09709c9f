#pragma once
// The process-wide fast pseudo-random generator shared by engine code and the script "rand" built-in. Its two words
// are not locked: a lost step only changes random values. They are relaxed atomics so that instances rendering on
// different host threads do not race in the language's sense; single-threaded use gives the plain sequence.

#include <atomic>
#include <cstdint>

namespace QV_FastRandom {

// Two words A and B, as used by generators that need a private, reproducible sequence.
struct Words {
    uint32_t a = 0;
    uint32_t b = 0;
};

// One step: A += 859219139; B = A + (B xor 574767) with the new A; the result is the new B.
inline uint32_t step(Words& words) {
    words.a += 859219139u;
    words.b = words.a + (words.b ^ 574767u);
    return words.b;
}

// A draw in [0, 1): the low 23 bits as the mantissa of a float in [1, 2), minus 1.
float toUnit(uint32_t bits);

// Steps the shared words and returns the new B.
uint32_t next();
// Steps the shared words and returns a draw in [0, 1).
float nextUnit();
// Resets the shared words to the state at program start (tests only).
void reset();

}  // namespace QV_FastRandom
