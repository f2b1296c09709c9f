/*
 * Provides a path on disk for one kind of content of a clipboard item, even when the file has yet
 * to be unpacked or produced. getPath returns a remembered path first, then tries unpacking, an
 * existing path and a promise, in that order. Files it has to create go into a fresh folder below
 * the private root, and promiseFolder_ records both that the helper owns that folder and that an
 * attempt was made. Moving a helper hands the folder on, and the last owner removes it, so a
 * returned temporary path is good only as long as that helper.
 */
#include "QV_Files/Clipboard/QV_PathHelper.h"

#include <boost/filesystem/operations.hpp>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "Platform/Foundation/PrivateTempFolder.h"
#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace QV_Clipboard {

namespace fs = boost::filesystem;

namespace {

const std::string kPromiseFolderName = "com.vost.clipboard-promises";
// Exclusive bound: the names end in 1 to 9998.
constexpr int kMaxPromiseFolders = 9999;

std::string promisePathText(const std::optional<fs::path>& path) { return path ? path->string() : "[std::nullopt]"; }

// Whether the folder lies directly in the private folder (so that removing it can never reach a user's files).
bool insidePromiseRoot(const fs::path& folder) {
    std::optional<fs::path> root = promiseRoot();
    // The parent of "root/.." is the root itself, so the parent test alone would let it through;
    // the name tests refuse it.
    return root && folder.parent_path() == *root && !folder.filename().empty() && folder.filename() != "." &&
           folder.filename() != "..";
}

}  // namespace

std::optional<fs::path> promiseRoot() {
    std::optional<std::string> folder = Platform::Foundation::privateTempFolder("vost-clipboard");
    if (!folder) return std::nullopt;
    return fs::path(*folder);
}

std::optional<fs::path> makePromiseFolder() {
    std::optional<fs::path> root = promiseRoot();
    if (!root) return std::nullopt;
    for (int n = 1; n < kMaxPromiseFolders; ++n) {
        fs::path candidate = *root / (kPromiseFolderName + "." + std::to_string(n));
        // Made, not looked for: whatever holds a name (file, folder, link) makes mkdir fail and the next one tried.
        if (::mkdir(candidate.c_str(), 0700) == 0) return candidate;
        // Only a taken name is worth another try. Other errors, such as a missing permission,
        // would most likely repeat for the following names.
        if (errno != EEXIST) return std::nullopt;
    }
    QV_FormattedLog::print("ERROR[QV_Clipboard::makePromiseFolder]: too many promise folders in '{}'.", root->string());
    return std::nullopt;
}

// Nothing touches the disk until getPath. The item is borrowed and has to stay alive for as long
// as paths are asked for.
PathHelper::PathHelper(Item* item, Type type, int mode) : item_(item), type_(type), mode_(mode) {}

PathHelper::PathHelper(PathHelper&& other) noexcept
    : item_(other.item_),
      type_(other.type_),
      path_(std::move(other.path_)),
      mode_(other.mode_),
      promiseFolder_(std::move(other.promiseFolder_)) {
    // A moved-from optional still holds a value, so without these resets the source would attempt
    // a cleanup of its own.
    other.item_ = nullptr;
    other.path_.reset();
    other.promiseFolder_.reset();
}

PathHelper& PathHelper::operator=(PathHelper&& other) noexcept {
    if (this == &other) return *this;
    // The helper's current folder has to go before its members are overwritten, or nothing would
    // remember to remove it.
    removeTemporary();
    item_ = other.item_;
    type_ = other.type_;
    path_ = std::move(other.path_);
    mode_ = other.mode_;
    promiseFolder_ = std::move(other.promiseFolder_);
    other.item_ = nullptr;
    other.path_.reset();
    other.promiseFolder_.reset();
    return *this;
}

PathHelper::~PathHelper() { removeTemporary(); }

void PathHelper::removeTemporary() {
    if (!promiseFolder_) return;
    // Ownership is given up before the removal, so a later call does nothing, even when this
    // removal fails.
    const fs::path folder = *promiseFolder_;
    promiseFolder_.reset();
    if (!insidePromiseRoot(folder)) {
        QV_FormattedLog::print("PathHelper could not delete path '{}' - {}", promisePathText(path_),
                               "not a promise folder of this process");
        return;
    }
    boost::system::error_code error;
    // The error_code form reports failure without throwing, which matters because the destructor
    // runs this.
    fs::remove_all(folder, error);
    if (error) QV_FormattedLog::print("PathHelper could not delete path '{}' - {}", promisePathText(path_), error.message());
}

std::optional<fs::path> PathHelper::getPath() {
    if (item_ == nullptr) return std::nullopt;
    if (path_) return path_;
    // A producer that wrote nothing is not asked again.
    if (promiseFolder_) return std::nullopt;
    if (type_ == kFolderPacked && mode_ == 1) {
        const Entry* archive = item_->findEntry({kEntryPath, {kFolderPacked}, false});
        const auto* archivePath = archive ? std::get_if<fs::path>(&archive->payload) : nullptr;
        if (archivePath == nullptr) return std::nullopt;
        // Stored before unpacking starts, so the folder is cleaned up even when the archive turns
        // out to be bad.
        promiseFolder_ = makePromiseFolder();
        if (!promiseFolder_) return std::nullopt;
        // "Pads.zip" is unpacked into a folder named "Pads" inside the promise folder.
        path_ = *promiseFolder_ / archivePath->stem();
        // The unpacking logs its own failures; the command finds out from the folder's content.
        QV_FileArchive::unpackSynced(*archivePath, *path_, false);
        return path_;
    }
    // An existing path is not remembered and sets no promise folder, so it is looked up on each
    // call and the helper does not delete it.
    if (std::optional<fs::path> plain = item_->getPath(type_)) return plain;
    // Checked before a folder is made, so an item without such a promise leaves no empty folder
    // behind.
    if (!item_->findEntry({kEntryPath, {type_}, true})) return std::nullopt;
    promiseFolder_ = makePromiseFolder();
    if (!promiseFolder_) return std::nullopt;
    path_ = item_->getPromisedPath(*promiseFolder_, type_);
    return path_;
}

}  // namespace QV_Clipboard
