#pragma once
// Value types of the drawing layer: colours, blend modes in the platform's numbering, gradients and the colour
// space token. Coordinates are device pixels with the origin at the bottom left and y growing upwards.
#include <array>
#include <cstdint>

#include "Platform/CoreGraphics/Geometry.h"

namespace Platform::CoreGraphics {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

// The platform's blend-mode numbers (gaps are modes this layer never offers).
enum class BlendMode : int {
    Normal = 0,
    Multiply = 1,
    Screen = 2,
    Overlay = 3,
    Darken = 4,
    Lighten = 5,
    ColorDodge = 6,
    ColorBurn = 7,
    Difference = 10,
    Color = 14,
};

enum class LineJoin { Miter, Round, Bevel };

// A linear gradient of at most kMaxStops colours, each at a location 0..1.
struct Gradient {
    static constexpr int kMaxStops = 32;
    struct Stop {
        Color color;
        double location = 0;
    };
    std::array<Stop, kMaxStops> stops{};
    int count = 0;

    // Further stops beyond the capacity are ignored.
    void add(const Color& color, double location) {
        if (count < kMaxStops) stops[size_t(count++)] = {color, location};
    }
};

// The screen's colour space. On this platform it is sRGB for every screen and never changes, so the generation
// stays 0 for the life of the process.
struct ColorSpace {
    const char* name = "sRGB";
    bool operator==(const ColorSpace& other) const { return generation == other.generation; }
    uint32_t generation = 0;
};
inline ColorSpace screenColorSpace() { return {}; }

}  // namespace Platform::CoreGraphics
