#pragma once
// Whether the folders of a walk held still while it ran: the walk adds each folder before it lists it, and asks at
// the end whether any of them gained, lost or moved a subfolder, or was moved or removed itself. A folder moved away
// and back leaves no trace in what a second look sees; the kernel's events of the folders keep it. Where no inotify
// instance or watch can be had (the user's limits used up by other programs), a folder's identity and times, taken
// when it is added and again when asked, keep it instead: they also change when a file comes or goes there, so
// such a folder reads as changed more often than a watched one.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::FSEvents {

class FolderChangeWatch {
public:
    // Subfolders with such names change nothing for the caller (its own temporary folders).
    using NameFilter = bool (*)(std::string_view name);

    // useInotify false makes the watch one where no inotify instance can be had (tests).
    explicit FolderChangeWatch(NameFilter ignored = nullptr, bool useInotify = true);
    ~FolderChangeWatch();
    FolderChangeWatch(const FolderChangeWatch&) = delete;
    FolderChangeWatch& operator=(const FolderChangeWatch&) = delete;

    // Whether the kernel's events of folders can be had here; without them every folder is followed by its times.
    bool isAvailable() const { return descriptor_ >= 0; }
    // Follows the folder from now on, by the kernel's events or else by its identity and times; false when it cannot
    // be followed at all (gone already).
    bool add(const std::string& folder);
    // Whether a watched folder changed since it was added; stays true once it is.
    bool changed();

private:
    struct Look {
        uint64_t device = 0, inode = 0;
        int64_t changedSeconds = 0, changedNanoseconds = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
        bool operator==(const Look&) const = default;
    };
    struct UnwatchedFolder {
        std::string path;
        Look look;
    };

    void readEvents();
    static bool lookAt(const std::string& folder, Look& look);
    static bool lookBeforeAnyChange(const std::string& folder, Look& look);
    bool anUnwatchedFolderChanged() const;

    int descriptor_ = -1;
    NameFilter ignored_;
    bool changed_ = false;
    std::vector<UnwatchedFolder> unwatched_;
};

}  // namespace Platform::FSEvents
