// Writing zip archives through libzip. libzip reads added bytes only when the archive is closed, so every
// buffer handed in must outlive the next commit or close.
#include <zip.h>

#include <boost/filesystem/operations.hpp>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_Files/Archives/QV_FileArchiveZipHandle.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace fs = boost::filesystem;

namespace QV_FileArchive::ZIP {

namespace {

// A failed close or commit is final: what was added since the last commit is dropped and the writer is closed.
// Left open, the handle would be written again when the writer goes, after its caller was told it failed (and
// perhaps removed the file).
void discardAfterFailure(zip_t*& archive, fs::path& path) {
    if (archive) zip_discard(archive);
    archive = nullptr;
    path.clear();
}

}  // namespace

Writer::~Writer() { closeOrDiscard(archive_, path_); }

bool Writer::create(const fs::path& archivePath) {
    if (archive_) {
        QV_FormattedLog::print("ERROR: Zip archive already open at {}.", path_.string());
        return false;
    }
    boost::system::error_code error;
    if (fs::exists(fs::symlink_status(archivePath, error))) {
        QV_FormattedLog::print("ERROR: Archive {} already exists.", archivePath.string());
        return false;
    }
    // The file is only written at close: a missing folder would go unnoticed until then.
    const fs::path parent = archivePath.parent_path().empty() ? fs::path(".") : archivePath.parent_path();
    if (fs::is_directory(parent, error)) archive_ = openZip(archivePath, ZIP_CREATE | ZIP_EXCL);
    if (!archive_) {
        QV_FormattedLog::print("ERROR: Could not create archive at {}.", archivePath.string());
        return false;
    }
    path_ = archivePath;
    return true;
}

bool Writer::close() {
    if (closeOpenZip(archive_, path_)) return true;
    discardAfterFailure(archive_, path_);
    return false;
}

bool Writer::commit() {
    if (!archive_) return false;
    if (!closeZip(archive_, path_)) {
        discardAfterFailure(archive_, path_);
        return false;
    }
    archive_ = openZip(path_, ZIP_CREATE | ZIP_CHECKCONS);
    if (!archive_) {
        QV_FormattedLog::print("ERROR: Could not create archive at {}.", path_.string());
        return false;
    }
    return true;
}

bool Writer::addSource(const std::string& name, zip_source_t* source, bool overwrite) {
    zip_flags_t flags = ZIP_FL_ENC_UTF_8 | (overwrite ? ZIP_FL_OVERWRITE : 0);
    if (zip_file_add(archive_, name.c_str(), source, flags) < 0) {
        QV_FormattedLog::print("ERROR: Could not add file {} to archive, zip_file_add failed - {}.", name,
                               zip_strerror(archive_));
        zip_source_free(source);
        return false;
    }
    return true;
}

bool Writer::addFile(const std::string& name, const void* data, size_t size, bool overwrite) {
    if (!archive_) return false;
    zip_source_t* source = zip_source_buffer(archive_, data, size, 0);
    if (!source) {
        QV_FormattedLog::print("ERROR: Could not add file {} to archive, zip_source_buffer failed. - {}.", name,
                               zip_strerror(archive_));
        return false;
    }
    return addSource(name, source, overwrite);
}

bool Writer::addFile(const std::string& name, const std::vector<uint8_t>& bytes, bool overwrite) {
    return addFile(name, bytes.data(), bytes.size(), overwrite);
}

bool Writer::addFile(const std::string& name, const QV_FileView::Buffer& view, bool overwrite) {
    return addFile(name, view.data(), view.size(), overwrite);
}

bool Writer::addFile(const std::string& name, const fs::path& source, bool overwrite) {
    if (!archive_) return false;
    boost::system::error_code error;
    const bool isFile = fs::is_regular_file(source, error);
    if (!isFile && getArchiveType(source) == Type::None) {
        QV_FormattedLog::print("ERROR: Could not add file {} to archive, no reader for source file {}.", name,
                               source.string());
        return false;
    }
    // libzip reads the file when the archive is written, so no view of it has to outlive this call.
    zip_source_t* file = isFile ? zip_source_file(archive_, source.c_str(), 0, -1) : nullptr;
    if (!file) {
        QV_FormattedLog::print("ERROR: Could not add file {} to archive, could not load file {}.", name,
                               source.string());
        return false;
    }
    return addSource(name, file, overwrite);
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
