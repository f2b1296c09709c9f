#pragma once
// What a format's view interface derives from the parameter records it copied through its host channel: the
// automatable table (published index -> full-list index; complex records never take part) and the widest
// style-0 modulation-source record, whose value list names every source the narrower ones name.
#include <cstddef>
#include <cstdint>
#include <vector>

struct QV_ParameterInfo;

struct QV_CopiedParameterTables {
    std::vector<int32_t> automatable;  // -1 where no record claims the index
    const QV_ParameterInfo* modulationSource = nullptr;

    // Published indexes come from outside: only those inside the table are taken.
    static QV_CopiedParameterTables build(const QV_ParameterInfo* records, int32_t count);
};
