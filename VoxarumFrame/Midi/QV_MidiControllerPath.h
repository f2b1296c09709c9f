#pragma once
// Every MIDI control change of an instance: engine events, bank select, MIDI learn, pairing of 14-bit controllers
// and driving the assigned parameters.
//
// Threads: `process` runs on whichever thread delivers MIDI, usually the audio thread. It never allocates or waits:
// it reads the assignments through a snapshot of the map and learns through a try-lock edit (a learn that cannot
// have the lock waits for the next message). Saving the assignments is left to the main thread, which polls
// `takeSavePending` from the idle tick. The learn targets are written by the editor's thread.

#include <atomic>
#include <cstdint>
#include <string>

#include "VoxarumFrame/Midi/QV_MIDIAssign.h"

class QV_IMidiControllerHost;

class QV_MidiControllerPath {
public:
    static constexpr int kMaxLearnTargets = 8;
    static constexpr int kMaxMenuSources = 256;
    static constexpr int kFullScale = 16128;  // 126 · 128: a 7-bit controller reaches the top at 126
    static constexpr double kPairingWindow = 0.01;

    explicit QV_MidiControllerPath(QV_IMidiControllerHost& host) : host_(host) {}

    // Main thread, before the first message: the map the instance learns into (null: no learning, no driving).
    void setMap(MidiAssignMap* map) { map_ = map; }
    MidiAssignMap* getMap() const { return map_; }
    // Main thread: keeps the source numbers of the "ModulationMenu" list of that product (none when there is no
    // such list), so the audio thread never looks the list up.
    void cacheModulationMenu(const std::string& productName);

    // Learn targets (editor's thread).
    void setLearnTarget(int32_t parameter);
    void addLearnTarget(int32_t parameter);
    void clearLearnTargets() { targetCount_.store(0, std::memory_order_release); }
    int32_t getLearnTargetCount() const { return targetCount_.load(std::memory_order_acquire); }
    int32_t getLearnTarget(int index) const { return targets_[index & 7].load(std::memory_order_relaxed); }

    // One control change: channel 0 … 15 (others are dropped), controller, value 0 … 127, sample offset.
    void process(int32_t channel, int32_t controller, int32_t value, int32_t offset);

    // Main thread: true once after a change of the assignments that should be written.
    bool takeSavePending() { return savePending_.exchange(false, std::memory_order_acq_rel); }
    // Whether a 14-bit partner is awaited (tests and diagnostics).
    bool isPairingPending() const { return learnTime_ >= 0.0; }

private:
    void learn(int32_t channel, int32_t controller);
    void pair(int32_t channel, int32_t controller);
    void drive(int32_t channel, int32_t controller, int32_t value);
    // The new value of the target for one record (x when the mode or kind leaves it alone).
    void computeValue(const MidiAssignRecord& record, int slot, int32_t value, int mode, const QV_ParameterInfo& target,
                      double x, double* y);
    void navigatePage(int mode, const MidiAssignPage* pages, int pageCount);
    double mapToModulationSource(const QV_ParameterInfo& target, double y) const;

    QV_IMidiControllerHost& host_;
    MidiAssignMap* map_ = nullptr;

    std::atomic<int32_t> targets_[kMaxLearnTargets] = {};
    std::atomic<int32_t> targetCount_{0};

    MidiAssignRecord lastLearned_{};
    double learnTime_ = -1.0;
    // Encoder remainders, one per record slot of the map.
    int32_t accumulators_[MidiAssignMap::kRecordSlots] = {};

    int32_t menuSources_[kMaxMenuSources] = {};
    int32_t menuSourceCount_ = 0;
    bool hasMenu_ = false;

    std::atomic<bool> savePending_{false};
};
