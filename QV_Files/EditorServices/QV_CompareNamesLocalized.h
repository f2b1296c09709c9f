#pragma once
// The order in which the editor lists names: case- and width-insensitive, with runs of digits compared by their
// value ("Pad 2" before "Pad 10"). Names that differ only in what the order ignores still get a fixed order, so
// sorting is deterministic. Safe on any thread.
#include <string_view>

// Negative when a comes first, positive when b does, 0 only for equal texts.
int compareNamesLocalized(std::string_view a, std::string_view b);
