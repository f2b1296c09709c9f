#pragma once
// The state-pending mark (k_statePending) lives in a record's flag word, which the audio thread reads while it
// sets values; the main thread changes the mark with one atomic operation on that word.

#include <atomic>

#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

inline void QV_setStatePending(QV_ParameterInfo& record, bool on) {
    std::atomic_ref<uint32_t> word(record.flags);
    if (on) word.fetch_or(QV_ParamFlag::k_statePending, std::memory_order_relaxed);
    else word.fetch_and(~QV_ParamFlag::k_statePending, std::memory_order_relaxed);
}
