/*
 * Looks a text up among the names first and only then reads it as a decimal number, so a name such
 * as "7" at index 2 gives 2.
 */
#include "QV_Files/EditorServices/QV_IndexOfName.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int QV_indexOfName(const std::vector<std::string>& names, const char* text) {
    if (text == nullptr) return -1;
    for (size_t index = 0; index < names.size(); ++index) {
        if (names[index] == text) return int(index);
    }
    if (*text == '\0') return -1;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // A 64-bit long holds 3000000000 without ERANGE, hence the int bounds as well; "12a" stops at
    // the a and gives -1.
    if (*end != '\0' || end == text || errno == ERANGE || value > INT_MAX || value < INT_MIN) return -1;
    // strtol skips leading blanks; a stored number never has them.
    if (*text == ' ' || *text == '\t' || *text == '\n') return -1;
    return int(value);
}
