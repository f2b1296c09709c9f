/*
 * Keeps one bit per parameter id in 64-bit words, so a mark costs a range check and one atomic OR.
 */
#include "QV_VST/common/QV_VST_HostChanges.h"

QV_VST_HostChanges::QV_VST_HostChanges(int32_t parameters)
    : parameters_(parameters > 0 ? parameters : 0),
      words_((parameters_ + 63) / 64),
      marks_(std::make_unique<std::atomic<uint64_t>[]>(size_t(words_ > 0 ? words_ : 1))) {
    clear();
}

void QV_VST_HostChanges::markParameter(int32_t id) {
    if (id < 0 || id >= parameters_) return;
    // Id 70 sets bit 6 of word 1; marking it again before the tick changes nothing.
    marks_[size_t(id / 64)].fetch_or(uint64_t(1) << (id % 64), std::memory_order_acq_rel);
}

void QV_VST_HostChanges::clear() {
    for (int32_t word = 0; word < words_; ++word) marks_[size_t(word)].store(0, std::memory_order_relaxed);
    presetChanged_.store(false, std::memory_order_release);
}
