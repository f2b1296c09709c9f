#pragma once
// What the spline editor offers the paste path for data it imports itself: module-file text and WAV files.

namespace UnoSpline {
struct Array;
}

class UNO_Edit_KRM_Handler {
public:
    virtual ~UNO_Edit_KRM_Handler() = default;
    // Each answers whether it took the data for the target curve.
    virtual bool runScript(const char* text, UnoSpline::Array& curve) = 0;
    virtual bool loadWave(const char* path, UnoSpline::Array& curve) = 0;
};
