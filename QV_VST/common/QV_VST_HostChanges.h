#pragma once
// What the host and the engine changed while the editor is open, kept for the editor's next timer tick: one bit
// per parameter (full list) and a flag for a preset change. The host may set parameters and send program changes
// on its audio thread; the editor's controls may only be touched on the GUI thread, so those calls only mark here
// and the tick delivers. Marking never allocates, locks or waits; the record lives as long as the plug-in, so a
// mark that races with the editor closing touches nothing freed.
#include <atomic>
#include <cstdint>
#include <memory>

class QV_VST_HostChanges {
public:
    explicit QV_VST_HostChanges(int32_t parameters);

    int32_t size() const { return parameters_; }
    // Any thread; ids outside the list are ignored.
    void markParameter(int32_t id);
    void markPresetChanged() { presetChanged_.store(true, std::memory_order_release); }

    // GUI thread: hands every marked id to `deliver` (ascending) and clears it; answers how many.
    template <typename Deliver>
    int32_t takeParameters(Deliver&& deliver) {
        int32_t taken = 0;
        for (int32_t word = 0; word < words_; ++word) {
            uint64_t bits = marks_[size_t(word)].exchange(0, std::memory_order_acq_rel);
            while (bits) {
                const int bit = __builtin_ctzll(bits);
                bits &= bits - 1;
                deliver(word * 64 + bit);
                ++taken;
            }
        }
        return taken;
    }
    bool takePresetChanged() { return presetChanged_.exchange(false, std::memory_order_acq_rel); }
    // Forgets every mark (the editor opens with the engine's current values anyway).
    void clear();

private:
    int32_t parameters_;
    int32_t words_;
    std::unique_ptr<std::atomic<uint64_t>[]> marks_;
    std::atomic<bool> presetChanged_{false};
};
