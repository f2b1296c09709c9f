#pragma once
// The published name of one modulation source, one per source number in a table the parameter core owns
// and writes into patches in source-number order.

#include <cstdint>

struct QV_ModSourceName {
    static constexpr int kNameSize = 24;
    static constexpr uint32_t kCodeGeneric = 0xA0000;

    char name[kNameSize] = {};  // at most 23 characters
    uint32_t code = 0;          // two 16-bit halves the editor's source menus read
    int32_t lastValue = 1;
};

static_assert(sizeof(QV_ModSourceName) == 32);
