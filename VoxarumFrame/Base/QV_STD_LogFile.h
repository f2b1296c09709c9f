#pragma once
// One log file that every thread but the audio thread writes to. Each piece goes out in one write under the
// file's lock, so pieces never tear. A file with a limit is kept to about twice that size: once it holds the
// limit, it becomes "<name>.1" (replacing the one before) and a new file starts; where it cannot be renamed, it
// starts afresh in place. Several processes may append to the same file; one that finds the file already renamed
// by another goes on in the new one. The file is never opened through a link.
//
// It holds nothing on the heap: the log's own file lives in storage that is never freed, so that it stays open
// while the process (or the plug-in module) ends and every later message still finds it.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace QV_STD::logging {

class LogFile {
public:
    LogFile() = default;
    ~LogFile() { close(); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Appends to the file, making it when missing; false when it cannot be opened or is not a regular file.
    bool openAppending(const char* path, uint64_t limit);
    // Empties the file first (the file a user made on the desktop starts afresh with each process).
    bool openAfresh(const char* path);
    void close();
    bool isOpen() const { return descriptor_ >= 0; }

    void write(const char* piece, size_t length);

private:
    bool open(const char* path, uint64_t limit, int extraFlags);
    void rotate();
    // Empties the file held, when it cannot be renamed to older, and says why in it.
    void startAfresh(const char* older, int renameError);

    std::mutex lock_;
    int descriptor_ = -1;
    char path_[PATH_MAX] = {};
    uint64_t limit_ = 0;  // 0: none
    // At its limit, and neither to be renamed nor emptied: nothing more is written to it.
    bool full_ = false;
};

}  // namespace QV_STD::logging
