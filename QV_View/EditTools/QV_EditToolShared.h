#pragma once
// Small things the edit tools share: the modifier bit of a right click and the name order of their lists.
#include <cctype>
#include <cstdint>

namespace QV_EditToolShared {

// Names compared without regard to case; a name that is a prefix of the other comes first.
inline bool namesLessNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb) return ca < cb;
    }
    return *a == 0 && *b != 0;
}

}  // namespace QV_EditToolShared
