#pragma once
// The plain-text form of one curve, for the clipboard and the log. It is a module-file script (commands Curve,
// PX and LoopRegion) whose numbers are the exact bit patterns of the floats, so a round trip keeps every value.

#include <string>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

// The whole text; with selectedOnly and at least one selected point, only the selected points. id is printed as
// given.
std::string curveToText(const Array& curve, bool selectedOnly, int id);
// One "PX" line with its line feed.
std::string pointToText(const Point& point);
// Reads a curve text into curve (a fresh empty curve unless the status is "SUCCESS"). The status is "SUCCESS",
// "No Curve to deKrmify", or the interpreter's error message.
std::string curveFromText(const char* text, Array& curve);

}  // namespace UnoSpline
