#pragma once
// Whether a folder of the library stood somewhere else while a full scan walked it. The walk's watch sees what
// happens from the moment it watches a folder on; a folder moved away before that, between the scan's start and
// its walk, and back only after the rows are stored, is seen under its passing name alone, and its presets' marks,
// restored by name, would be lost. The folders the library's rows name are looked at as the scan starts; a walk
// that finds one of them at another place while its own place no longer holds it saw a state that may pass.
#include <sys/stat.h>

#include <compare>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace QV_Presets {

class ScanFolderMoves {
public:
    // The library's folders (database path, file-system path) as the scan starts; those not there are left out.
    void lookAtStart(const std::vector<std::pair<std::string, std::string>>& folders);
    // A walk begins: what the last one found is forgotten.
    void startWalk() { walked_.clear(); }
    // The walk entered the folder with that status at that database path.
    void walked(const struct stat& status, const std::string& dbPath);
    // Whether the walk found a folder of the start only at another place, and its own place no longer holds it.
    bool sawAFolderAway() const;

private:
    struct Identity {
        uint64_t device = 0, inode = 0;
        auto operator<=>(const Identity&) const = default;
    };
    struct Folder {
        std::string dbPath, fsPath;
        Identity identity;
    };
    static Identity identityOf(const struct stat& status) { return {uint64_t(status.st_dev), uint64_t(status.st_ino)}; }

    std::vector<Folder> atStart_;
    std::map<Identity, std::set<std::string>> walked_;
};

}  // namespace QV_Presets
