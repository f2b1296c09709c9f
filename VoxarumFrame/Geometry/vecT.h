#pragma once
// A 2-D point or vector. Header-only so that engine code can share the editor's geometry without linking it.

template <typename T>
struct vecT {
    T x{};
    T y{};

    friend constexpr vecT operator+(vecT a, vecT b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr vecT operator-(vecT a, vecT b) { return {a.x - b.x, a.y - b.y}; }
    // Componentwise: scaling a relative handle by a segment's box.
    friend constexpr vecT operator*(vecT a, vecT b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr vecT operator*(vecT a, T s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(vecT a, vecT b) { return a.x == b.x && a.y == b.y; }
};
