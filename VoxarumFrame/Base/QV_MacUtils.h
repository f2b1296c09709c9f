#pragma once
// Small platform services of the framework: name order of file names, the user's language, a lock for very
// short sections, and where the plug-in lies on disk.
#include <atomic>
#include <cstdint>
#include <string>

#include "Platform/Darwin/SpinLock.h"

namespace QV_MacUtils {

// True when a sorts before b after both are decomposed (NFD), by the collation of the process-wide locale.
// A null text, or one the normaliser rejects, compares false either way.
bool lessDecomposed(const char* a, const char* b);
// True when a sorts before b by the collation of the process-wide locale (no normalisation).
bool collateLess(const std::string& a, const std::string& b);

std::string languageCode();

// Non-recursive: a thread must not take it twice. Meant for sections of a few instructions.
class UnfairLock {
public:
    UnfairLock() = default;
    UnfairLock(const UnfairLock&) = delete;
    UnfairLock& operator=(const UnfairLock&) = delete;

    // Takes the lock and returns the callable that releases it; the caller runs it exactly once.
    static auto lock_guarded(UnfairLock& lock) {
        Platform::Darwin::lockWord(lock.word);
        return [&word = lock.word] { Platform::Darwin::unlockWord(word); };
    }

private:
    std::atomic<uint32_t> word{0};
};

// The executable file or shared library that holds this code; empty when it cannot be found.
std::string imagePath();
// The plug-in bundle's folder, found once per process: the image file's parent three times up
// (Contents/MacOS/file, or Contents/x86_64-linux/file of a Linux bundle).
std::string bundlePath();
// The rule of bundlePath() for a given image file.
std::string bundleFolderOf(const std::string& imageFile);

}  // namespace QV_MacUtils
