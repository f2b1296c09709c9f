#include "QV_Files/Database/QV_ScanFolderMoves.h"

namespace QV_Presets {

void ScanFolderMoves::lookAtStart(const std::vector<std::pair<std::string, std::string>>& folders) {
    atStart_.clear();
    walked_.clear();
    for (const auto& [dbPath, fsPath] : folders) {
        struct stat status {};
        if (!fsPath.empty() && ::stat(fsPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            atStart_.push_back({dbPath, fsPath, identityOf(status)});
    }
}

void ScanFolderMoves::walked(const struct stat& status, const std::string& dbPath) {
    walked_[identityOf(status)].insert(dbPath);
}

bool ScanFolderMoves::sawAFolderAway() const {
    for (const Folder& folder : atStart_) {
        const auto found = walked_.find(folder.identity);
        // Not walked at all (removed) or walked at its own place (a link to it may be walked too): nothing passing.
        if (found == walked_.end() || found->second.contains(folder.dbPath)) continue;
        struct stat status {};
        if (::stat(folder.fsPath.c_str(), &status) != 0 || identityOf(status) != folder.identity) return true;
    }
    return false;
}

}  // namespace QV_Presets
