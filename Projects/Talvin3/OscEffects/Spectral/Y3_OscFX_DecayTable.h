#pragma once
// The release times of the evolving effects as factors per wave update: entry j lowers a value by 60 dB (2^-10)
// in 0.001 * 2^(0.14 j) seconds, from 1 ms (j = 0) to about 14.9 s (j = 99); entry 100 is 1 (no decay).
//
// One table serves every voice of the effect, keyed by the update and sample rate it was built for. The voices
// and the editor's plot (at its own update rate) may rebuild and read it from two threads: entries are relaxed
// atomics, so a rebuild in between only mixes factors of two rates for one update.

#include <atomic>

struct FxSlotState;

class Y3_OscFX_DecayTable {
public:
    static constexpr int kEntries = 101;
    static constexpr float kDefaultUpdateRate = 800.0f;  // the oscillator's default resolution

    // Builds the factors for the default update rate, so an effect selected before any voice trigger never runs
    // on an empty table; the keys stay 0 until a slot's rates are taken.
    Y3_OscFX_DecayTable();

    // At a voice trigger: rebuilds when the slot's update or sample rate differs from the keys.
    void follow(const FxSlotState& state);
    // In process: takes the slot's rates when no slot's rates were ever taken (the effect was selected in the
    // middle of a note). Later rate changes wait for the next voice trigger.
    void followFirstUse(const FxSlotState& state);

    // The factor per update for a level 0..1 (100 * level interpolated between entries); 0 and below (and NaN)
    // give 0, 1 and above give 1.
    float decayOf(float level) const;
    float entry(int j) const { return table_[j].load(std::memory_order_relaxed); }

private:
    void build(float updateRate);

    std::atomic<float> updateRateKey_{0.0f};
    std::atomic<float> sampleRateKey_{0.0f};
    std::atomic<float> table_[kEntries];
};
