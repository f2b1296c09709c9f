#pragma once
// Whether a file, or a file beside it whose name begins with the file's name (a database's write-ahead log and
// journal), was written, created, removed or renamed since the last look. The kernel queues the event before the
// write returns, so a change written before a look is never missed; a change still being written when the look
// comes may become readable only after it, which the caller allows for.
//
// All watches of the process share one inotify instance, which stays open: closing an instance waits out a grace
// period of the kernel (several milliseconds), which a watch per short-lived connection would pay at every close.
// A watch ends by removing its folder from the instance, which does not wait. Watches may be made, looked at and
// ended on different threads.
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
    bool isAvailable() const;
    // Whether the file or a companion changed since the previous look; the first look answers true.
    bool changed();

private:
    // Reads the shared queue, marking every watch an event concerns; with the shared lock held.
    static void readSharedQueue(int descriptor);

    // The folder's watch in the shared instance; watches of one folder share it.
    int watch_ = -1;
    std::string name_;
    // Set while another watch reads the queue, so both only with the shared lock held.
    bool lost_ = false;
    bool seen_ = false;
    bool looked_ = false;
};

}  // namespace Platform::FSEvents
