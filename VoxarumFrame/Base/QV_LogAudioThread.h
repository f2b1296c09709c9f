#pragma once
// The audio thread never writes the log itself: writing takes the log file's lock and may rename and open files.
// Code that runs a host's audio block marks its thread for that time; a message logged there is formatted into a
// fixed ring (no allocation, no lock, no wait) and written out, in order, by the next message of another thread or
// by the engine's idle. When the ring is full the message is left out and counted; the count is logged.
#include <cstddef>

namespace QV_STD {

// Marks the calling thread as an audio thread while it lives; scopes nest.
class AudioThreadLogScope {
public:
    AudioThreadLogScope() noexcept;
    ~AudioThreadLogScope();
    AudioThreadLogScope(const AudioThreadLogScope&) = delete;
    AudioThreadLogScope& operator=(const AudioThreadLogScope&) = delete;
};

bool isAudioThreadForLog();

// Writes out what the audio thread left in the ring; does nothing on an audio thread.
void flushAudioThreadLog();

namespace logging {

// One message of an audio thread, being formatted or waiting to be written.
struct DeferredMessage;

// A free place for one message, or null (the message is counted as left out).
DeferredMessage* claimDeferredMessage();
void appendToDeferredMessage(DeferredMessage* message, const char* piece);
void publishDeferredMessage(DeferredMessage* message);
// Writes every waiting message, oldest first, through `write`; not on an audio thread.
void drainDeferredMessages(void (*write)(const char* piece));
// Test hook: empties the ring and forgets the count. Only while no other thread logs.
void resetDeferredMessages();

}  // namespace logging
}  // namespace QV_STD
