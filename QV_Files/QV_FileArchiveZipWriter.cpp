// Writing zip archives through libzip. libzip reads added bytes only when the archive is closed, so every
// buffer handed in must outlive the next commit or close.
#include <zip.h>

#include <boost/filesystem/operations.hpp>

#include "QV_Files/QV_FileArchive.h"
#include "QV_Files/QV_FileArchiveZipHandle.h"
#include "QV_Files/QV_FormattedLog.h"

namespace fs = boost::filesystem;

namespace QV_FileArchive::ZIP {

// Members are destroyed after this body, so the held views are still alive while pending entries
// are written.
Writer::~Writer() { closeOrDiscard(archive_, path_); }

bool Writer::create(const fs::path& archivePath) {
    if (archive_) {
        QV_FormattedLog::print("ERROR: Zip archive already open at {}.", path_.string());
        return false;
    }
    boost::system::error_code error;
    // Testing the link's own status makes a dangling link count as existing. ZIP_EXCL below also
    // refuses a file that appears after this test.
    if (fs::exists(fs::symlink_status(archivePath, error))) {
        QV_FormattedLog::print("ERROR: Archive {} already exists.", archivePath.string());
        return false;
    }
    archive_ = openZip(archivePath, ZIP_CREATE | ZIP_EXCL);
    if (!archive_) {
        QV_FormattedLog::print("ERROR: Could not create archive at {}.", archivePath.string());
        return false;
    }
    path_ = archivePath;
    return true;
}

bool Writer::close() {
    // The held views are released only after a successful close, because libzip reads from them
    // while it writes.
    if (!closeOpenZip(archive_, path_)) return false;
    heldViews_.clear();
    return true;
}

bool Writer::commit() {
    if (!archive_) return false;
    if (!closeZip(archive_, path_)) return false;
    heldViews_.clear();
    // The file just written is opened again, hence no ZIP_EXCL. ZIP_CHECKCONS makes libzip run
    // extra consistency checks on it, and ZIP_CREATE allows for an empty archive that left no
    // file.
    archive_ = openZip(path_, ZIP_CREATE | ZIP_CHECKCONS);
    if (!archive_) {
        QV_FormattedLog::print("ERROR: Could not create archive at {}.", path_.string());
        return false;
    }
    return true;
}

bool Writer::addFile(const std::string& name, const void* data, size_t size, bool overwrite) {
    if (!archive_) return false;
    // The final 0 tells libzip not to free the data: the buffer stays the caller's and is only
    // borrowed.
    zip_source_t* source = zip_source_buffer(archive_, data, size, 0);
    if (!source) {
        QV_FormattedLog::print("ERROR: Could not add file {} to archive, zip_source_buffer failed. - {}.", name,
                               zip_strerror(archive_));
        return false;
    }
    // Without ZIP_FL_OVERWRITE, adding a name that the archive already contains fails; with it,
    // the existing entry is replaced.
    zip_flags_t flags = ZIP_FL_ENC_UTF_8 | (overwrite ? ZIP_FL_OVERWRITE : 0);
    if (zip_file_add(archive_, name.c_str(), source, flags) < 0) {
        QV_FormattedLog::print("ERROR: Could not add file {} to archive, zip_file_add failed - {}.", name,
                               zip_strerror(archive_));
        // A failed add leaves the source with the caller. It is freed after the error text has
        // been logged.
        zip_source_free(source);
        return false;
    }
    return true;
}

// The vector is not copied: resizing or destroying it before the next commit or close would leave
// libzip a dangling pointer.
bool Writer::addFile(const std::string& name, const std::vector<uint8_t>& bytes, bool overwrite) {
    return addFile(name, bytes.data(), bytes.size(), overwrite);
}

bool Writer::addFile(const std::string& name, const QV_FileView::Buffer& view, bool overwrite) {
    return addFile(name, view.data(), view.size(), overwrite);
}

// Loads the source through a reader and passes its view to the buffer form. That form makes the
// check for an open archive, so without one the file is still loaded first, then its view is
// dropped and the result is false.
bool Writer::addFile(const std::string& name, const fs::path& source, bool overwrite) {
    std::unique_ptr<QV_FileArchive::Reader> reader = createReader(source);
    boost::system::error_code error;
    // A plain file is read as a file of a folder archive: only then can this form add an ordinary file.
    if (!reader && fs::is_regular_file(source, error)) reader = std::make_unique<DIR::Reader>();
    if (!reader) {
        QV_FormattedLog::print("ERROR: Could not add file {} to archive, no reader for source file {}.", name,
                               source.string());
        return false;
    }
    std::optional<QV_FileView::Buffer> view = reader->loadFile(source.string());
    if (!view) {
        QV_FormattedLog::print("ERROR: Could not add file {} to archive, could not load file {}.", name,
                               source.string());
        return false;
    }
    // The caller keeps no view of its own here, so the writer holds it until libzip has read it.
    heldViews_.push_back(std::move(*view));
    // The stored view is passed because the local one has been moved from.
    if (addFile(name, heldViews_.back(), overwrite)) return true;
    // The failed add left no entry using this view, which is the last one. Earlier views belong to
    // entries still pending and must stay.
    heldViews_.pop_back();
    return false;
}

bool Writer::addDirectory(const std::string& name) {
    if (!archive_) return false;
    if (zip_dir_add(archive_, name.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
        QV_FormattedLog::print("ERROR: Could not add directory {} to archive, zip_dir_add failed - {}.", name,
                               zip_strerror(archive_));
        return false;
    }
    return true;
}

}  // namespace QV_FileArchive::ZIP
