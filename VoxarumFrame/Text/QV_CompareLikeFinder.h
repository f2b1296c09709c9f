#pragma once
// The file viewer's name order: case- and width-insensitive, accents secondary, digit runs compared by their
// value ("Preset 2" before "Preset 10"); names that still tie are ordered by their bytes, so only equal texts
// compare equal. Returns -1, 0 or 1.
#include <string>

int QV_compareLikeFinder(const std::string& a, const std::string& b);
