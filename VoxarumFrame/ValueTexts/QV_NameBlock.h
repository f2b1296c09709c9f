#pragma once
// Name blocks of parameter and module records: a short name, then (when the record says so) aliases, each
// NUL-terminated, the list ended by an empty name. Every read stays inside the block.

#include <cstddef>
#include <cstring>

namespace QV_NameBlock {

// True when the short name, or with `aliases` one of the aliases, has exactly these `length` characters.
inline bool matches(const char* block, size_t size, bool aliases, const char* name, size_t length) {
    size_t at = 0;
    do {
        if (block[at] == 0) return false;
        size_t entry = strnlen(block + at, size - at);
        if (entry == length && std::memcmp(block + at, name, length) == 0) return true;
        at += entry + 1;
    } while (aliases && at < size);
    return false;
}

}  // namespace QV_NameBlock
