#pragma once
// Which thread renders an instance and whether its audio runs. While audio runs, the render reads module fields
// and module state without a lock, so a parameter change made on any other thread leaves its effect on the
// modules to the audio thread, which applies it at the start of the next block. Without running audio (before
// the host's first resume, between suspend and resume, offline hosts that never resume) every thread changes
// the modules at once.
//
// Threads: the render marks its thread at the start of every block; wrappers set the running state on the
// thread that resumes and suspends the plug-in; any thread asks.

#include <atomic>
#include <thread>

class QV_AudioThreadState {
public:
    void markAudioThread() { audioThread.store(std::this_thread::get_id(), std::memory_order_relaxed); }
    void setRunning(bool on) { running.store(on, std::memory_order_release); }
    bool isRunning() const { return running.load(std::memory_order_acquire); }
    bool onAudioThread() const { return audioThread.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
    // True on every thread but the audio thread while audio runs.
    bool changesWait() const { return isRunning() && !onAudioThread(); }

private:
    std::atomic<std::thread::id> audioThread{};
    std::atomic<bool> running{false};
};
