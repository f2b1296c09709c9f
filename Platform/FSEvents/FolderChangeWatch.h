#pragma once
// Whether the folders of a walk held still while it ran: the walk adds each folder before it lists it, and asks at
// the end whether any of them gained, lost or moved a subfolder, or was moved or removed itself. A folder moved away
// and back leaves no trace in what a second look sees; the kernel's events of the folders keep it.
#include <string>
#include <string_view>

namespace Platform::FSEvents {

class FolderChangeWatch {
public:
    // Subfolders with such names change nothing for the caller (its own temporary folders).
    using NameFilter = bool (*)(std::string_view name);

    explicit FolderChangeWatch(NameFilter ignored = nullptr);
    ~FolderChangeWatch();
    FolderChangeWatch(const FolderChangeWatch&) = delete;
    FolderChangeWatch& operator=(const FolderChangeWatch&) = delete;

    // Whether changes of folders can be seen at all here.
    bool isAvailable() const { return descriptor_ >= 0; }
    // Watches the folder from now on; false when it cannot be watched (out of watches, gone already).
    bool add(const std::string& folder);
    // Whether a watched folder changed since it was added; stays true once it is.
    bool changed();

private:
    void readEvents();

    int descriptor_ = -1;
    NameFilter ignored_;
    bool changed_ = false;
};

}  // namespace Platform::FSEvents
