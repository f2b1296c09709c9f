#pragma once
// Value lines of a patch text, as a host or a test sets them: the text's own module sections ("#cm=OSC1") and
// parameter lines ("Voices=1").
#include <cstring>
#include <string>
#include <vector>

struct PatchLine {
    const char* module;
    const char* name;
    const char* value;
};

// Replaces the value of each line in the text; false, with the text as it was, when one is not there (a parameter
// the patch does not store).
inline bool setPatchLines(std::string& text, const std::vector<PatchLine>& lines) {
    std::string edited = text;
    for (const PatchLine& line : lines) {
        const size_t section = edited.find(std::string("#cm=") + line.module + "\n");
        if (section == std::string::npos) return false;
        const size_t next = edited.find("\n#cm=", section + 1);
        const size_t at = edited.find(std::string("\n") + line.name + "=", section);
        if (at == std::string::npos || at > next) return false;
        const size_t value = at + 2 + std::strlen(line.name);
        edited.replace(value, edited.find('\n', value) - value, line.value);
    }
    text = edited;
    return true;
}
