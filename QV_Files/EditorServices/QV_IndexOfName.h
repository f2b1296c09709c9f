#pragma once
// Turns a stored preference text back into the index of a value list.
#include <string>
#include <vector>

// The index of text in names; for a text not in the list, its decimal value when the whole text is a number
// (an optional sign, then digits), else -1.
int QV_indexOfName(const std::vector<std::string>& names, const char* text);
