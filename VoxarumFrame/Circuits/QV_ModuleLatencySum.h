#pragma once
// The latency of a module tree as QV_AudioObject::getLatency sums it (the active modules from the root on,
// descending into containers), for a caller that asks on every idle call. The tree's shape is walked once and
// kept until any tree's links change; each module's own latency, its activity (only where it has a latency)
// and whether it is a container are read again at every call, so their changes count at once.
#include <cstddef>
#include <cstdint>
#include <vector>

class QV_AudioObject;

class QV_ModuleLatencySum {
public:
    int32_t sum(QV_AudioObject* root);

private:
    struct Entry {
        QV_AudioObject* module;
        size_t childrenEnd;  // the index after the module's children and their subtrees
    };
    void collect(QV_AudioObject* first);

    std::vector<Entry> entries_;
    QV_AudioObject* root_ = nullptr;
    uint64_t generation_ = 0;
    bool collected_ = false;
};
