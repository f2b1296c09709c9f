#pragma once
// Whether a file, or a file beside it whose name begins with the file's name (a database's write-ahead log and
// journal), was written, created, removed or renamed since the last look. The kernel queues the event before the
// write returns, so a change written before a look is never missed; a change still being written when the look
// comes may become readable only after it, which the caller allows for.
#include <string>

namespace Platform::FSEvents {

class FileChangeWatch {
public:
    explicit FileChangeWatch(const std::string& path);
    ~FileChangeWatch();
    FileChangeWatch(const FileChangeWatch&) = delete;
    FileChangeWatch& operator=(const FileChangeWatch&) = delete;

    // Whether changes can be seen at all: false when the folder could not be watched or the watch was lost (the
    // folder moved or removed); every look then answers true.
    bool isAvailable() const { return descriptor_ >= 0 && !lost_; }
    // Whether the file or a companion changed since the previous look; the first look answers true.
    bool changed();

private:
    int descriptor_ = -1;
    std::string name_;
    bool lost_ = false;
    bool looked_ = false;
};

}  // namespace Platform::FSEvents
