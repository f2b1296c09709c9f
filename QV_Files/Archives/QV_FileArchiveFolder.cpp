// Plain folders read as archives.
#include <boost/filesystem.hpp>

#include "Platform/Darwin/FileCopy.h"
#include "QV_Files/Archives/QV_FileArchive.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Archives/QV_SoundsetConfig.h"

namespace fs = boost::filesystem;

namespace QV_FileArchive::DIR {
namespace {

// Needed because parent_path() of "/sets/Bass/" is "/sets/Bass" itself. With the slash gone, load
// gets "/sets" as root and "Bass" as the first entry. A lone "/" stays as it is.
fs::path withoutTrailingSlash(const fs::path& path) {
    std::string text = path.string();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

uint32_t folderFileCrc(const fs::path& file, uint64_t size) {
    if (size == 0) return 0;  // nothing to map, and the CRC-32 of no bytes is 0
    return QV_FileView::FileMap(file.string()).crc32();
}

}  // namespace

// With the root type Archive, entry names are relative to the folder itself. Otherwise they begin
// with the folder's own name, which then gets the first entry. Both loadFile and extractFile
// append a name to root, so root and entries must come from the same load.
bool Reader::load(const fs::path& archivePath, RootPathType rootType, const Filter& filter) {
    path = archivePath;
    entries.clear();
    if (rootType == Archive) {
        root = archivePath;
    } else {
        const fs::path folder = withoutTrailingSlash(archivePath);
        root = withoutTrailingSlash(folder.parent_path());
        entries.push_back(Entry{fs::relative(folder, root).generic_string(), 0, 0, std::nullopt});
    }

    boost::system::error_code openError;
    fs::recursive_directory_iterator walk(archivePath, openError);
    // A default-constructed iterator is the end iterator, so a folder that cannot be opened is
    // walked as an empty one.
    if (openError) walk = fs::recursive_directory_iterator();
    for (; walk != fs::recursive_directory_iterator(); ++walk) {
        const fs::path& item = walk->path();
        // A true answer from the filter leaves the item out. It does not stop the descent: the
        // contents of a skipped folder are still visited and put to the filter one by one.
        if (filter && filter(item)) continue;
        // status() follows symbolic links, so a link to a file is listed with the size of its
        // target. Items that are neither folder nor regular file get no entry.
        const fs::file_status status = walk->status();
        if (fs::is_directory(status)) {
            entries.push_back(Entry{fs::relative(item, root).generic_string(), 0, 0, std::nullopt});
        } else if (fs::is_regular_file(status)) {
            const uint64_t size = fs::file_size(item);
            // Nothing is compressed in a plain folder, so the size serves as the compressed size
            // too.
            entries.push_back(Entry{fs::relative(item, root).generic_string(), size, size, folderFileCrc(item, size)});
        }
    }
    loadConfig(*this);
    return true;
}

std::optional<QV_FileView::Buffer> Reader::loadFile(const std::string& name) {
    const fs::path file = root / name;
    boost::system::error_code error;
    // Missing files (a folder without "config.json" among them) are no error worth a log line.
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    // An empty file cannot be mapped, yet it is a file of the archive with no bytes.
    if (fs::file_size(file, error) == 0 && !error) return QV_FileView::Buffered(std::vector<uint8_t>());
    QV_FileView::FileMap view(file.string());
    if (!view.data()) return std::nullopt;
    return std::optional<QV_FileView::Buffer>(std::move(view));
}

bool Reader::extractFile(const std::string& name, const fs::path& destination) {
    const fs::path source = root / name;
    std::string failure;
    // A true result from copyFile means failure here, with the reason in failure. MustBeFree asks
    // for a destination that does not exist yet.
    if (Platform::Darwin::copyFile(source.string(), destination.string(), Platform::Darwin::CopyTarget::MustBeFree,
                                   &failure)) {
        QV_FormattedLog::print("ERROR: Could not copy file {} to {} - {}", source.string(), destination.string(),
                               failure);
        lastError = failure;
        return false;
    }
    return true;
}

}  // namespace QV_FileArchive::DIR
