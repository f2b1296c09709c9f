#pragma once
// Reads the number literals of patch scripts. Scripts must read the same in every locale, so nothing here goes
// through the C library's locale-dependent conversions.

#include <cstdint>

namespace QV_ScriptNumbers {
// Decimal digits; more digits than an int holds wrap modulo 2^32.
int32_t scanInt(const char* digits);
// Decimal digits with one "." (a leading "." reads as "0.").
float scanFloat(const char* text);
}  // namespace QV_ScriptNumbers
