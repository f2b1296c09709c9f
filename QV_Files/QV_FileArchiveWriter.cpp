/*
 * Builds a zip archive on disk through libzip, as a cycle of create, additions and close.
 * Additions only queue entries on the open handle; the bytes reach the disk in close, which commit
 * and the destructor also go through. A null handle means closed, and the stored path lets commit
 * reopen the same file.
 */
#include "QV_Files/QV_FileArchiveWriter.h"

#include <boost/filesystem/operations.hpp>
#include <zip.h>

#include "QV_Files/QV_FormattedLog.h"

namespace fs = boost::filesystem;

namespace QV_FileArchive {

Writer::~Writer() { close(); }

bool Writer::create(const boost::filesystem::path& path_) {
    if (archive != nullptr) {
        QV_FormattedLog::print("ERROR: Zip archive already open at {}.", path.string());
        return false;
    }
    boost::system::error_code error;
    // The link itself is examined, not its target, so a dangling link also counts as existing. A
    // failed status query is refused here too.
    if (fs::symlink_status(path_, error).type() != fs::file_not_found) {
        QV_FormattedLog::print("ERROR: Archive {} already exists.", path_.string());
        return false;
    }
    // The archive file is only written at close: a missing folder would go unnoticed until then.
    int code = 0;
    // A bare name such as "a.zip" has an empty parent path, so the current folder is checked
    // instead.
    if (fs::is_directory(path_.parent_path().empty() ? fs::path(".") : path_.parent_path(), error))
        archive = zip_open(path_.string().c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (archive == nullptr) {
        QV_FormattedLog::print("ERROR: Could not create archive at {}.", path_.string());
        return false;
    }
    path = path_;
    return true;
}

bool Writer::addDirectory(const boost::filesystem::path& pathInArchive) {
    if (archive == nullptr) return false;
    if (zip_dir_add(archive, pathInArchive.generic_string().c_str(), ZIP_FL_ENC_UTF_8) < 0) {
        QV_FormattedLog::print("ERROR: Could not add directory {} to archive - {}.", pathInArchive.generic_string(),
                               zip_strerror(archive));
        return false;
    }
    return true;
}

bool Writer::addSourceFile(const boost::filesystem::path& pathInArchive, const boost::filesystem::path& source) {
    if (archive == nullptr) return false;
    // Start 0 and length -1 take the whole file. It must stay in place until the next commit or
    // close.
    zip_source_t* data = zip_source_file(archive, source.string().c_str(), 0, -1);
    if (data == nullptr) {
        QV_FormattedLog::print("ERROR: Could not add file {} to archive, zip_source_file failed - {}.",
                               pathInArchive.generic_string(), zip_strerror(archive));
        return false;
    }
    if (zip_file_add(archive, pathInArchive.generic_string().c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
        // libzip takes over the source only when the add succeeds; after a failure it must be
        // freed here.
        zip_source_free(data);
        QV_FormattedLog::print("ERROR: Could not add file {} to archive, zip_file_add failed - {}.",
                               pathInArchive.generic_string(), zip_strerror(archive));
        return false;
    }
    return true;
}

bool Writer::close() {
    if (archive == nullptr) return true;
    bool written = zip_close(archive) == 0;
    if (!written) {
        QV_FormattedLog::print("ERROR: Can't close zip archive `{}'", path.string());
        // A failed zip_close leaves the handle open, so it is discarded, which frees it and drops
        // the pending changes.
        zip_discard(archive);
    }
    archive = nullptr;
    return written;
}

bool Writer::commit() {
    if (archive == nullptr) return false;
    const bool written = close();
    int code = 0;
    // No ZIP_EXCL here, because the file normally exists by now. ZIP_CREATE covers an archive
    // without entries, for which libzip leaves no file. The reopening happens even after a failed
    // write, but the result is then still false.
    archive = zip_open(path.string().c_str(), ZIP_CREATE, &code);
    if (archive == nullptr) QV_FormattedLog::print("ERROR: Could not reopen archive at {}.", path.string());
    return written && archive != nullptr;
}

std::unique_ptr<Writer> createWriter(Type type) {
    if (type == Type::Zip || type == Type::Soundset || type == Type::Locale) return std::make_unique<Writer>();
    return nullptr;
}

}  // namespace QV_FileArchive
