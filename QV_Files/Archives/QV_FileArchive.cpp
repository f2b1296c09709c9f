/*
 * Holds what folder and zip archives share: extracting an entry to a new file, choosing a reader
 * or writer by type, and testing names taken from archives. Extraction checks the destination,
 * loads the bytes, creates the file and then closes it or removes it again, with the reason for a
 * failure left in lastError. The entry name only selects the bytes and the destination is used as
 * given, so callers must test a name before building a path from it.
 */
#include "QV_Files/Archives/QV_FileArchive.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace fs = boost::filesystem;

namespace QV_FileArchive {

// Comparing as paths makes "a//b" match "a/b". The pointer leads into entries and is invalid once
// that list changes.
const Entry* Reader::findEntry(const std::string& name) const {
    const fs::path wanted(name);
    for (const Entry& entry : entries)
        if (fs::path(entry.name) == wanted) return &entry;
    return nullptr;
}

bool Reader::destinationIsFree(const fs::path& destination) {
    boost::system::error_code error;
    // symlink_status does not follow links, so even a link whose target is gone counts as an
    // existing destination.
    if (fs::exists(fs::symlink_status(destination, error))) {
        lastError = fmt::format("Destination file '{}' already exists.", destination.string());
        return false;
    }
    // A bare file name has an empty parent and is refused, so the destination must name its
    // folder.
    const fs::path parent = destination.parent_path();
    if (!fs::exists(parent, error)) {
        lastError = fmt::format("Destination parent directory '{}' does not exist.", parent.string());
        return false;
    }
    return true;
}

std::FILE* Reader::createDestination(const fs::path& destination) {
    std::FILE* file = std::fopen(destination.c_str(), "wbx");
    if (!file) {
        // The error text is copied before logging, since the log call may change errno.
        lastError = std::strerror(errno);
        QV_FormattedLog::print("ERROR: Could not open file for writing at '{}' - {}", destination.string(), lastError);
    }
    return file;
}

bool Reader::finishDestination(std::FILE* file, const fs::path& destination, bool written, int writeErrno) {
    // fclose comes first in the condition so that the file is closed in every case. It also
    // flushes buffered bytes, so a full disk may only show here; an earlier write error keeps its
    // own errno.
    if (std::fclose(file) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    if (!written) {
        lastError = std::strerror(writeErrno);
        QV_FormattedLog::print("ERROR: Could not write file at '{}' - {}", destination.string(), lastError);
        boost::system::error_code error;
        // Removing is right because createDestination made this file new; no older file can be
        // lost. An error from the removal itself is ignored.
        fs::remove(destination, error);
    }
    return written;
}

bool Reader::extractFile(const std::string& name, const fs::path& destination) {
    if (!destinationIsFree(destination)) return false;
    // Loaded before the file is created, so a missing entry leaves no empty file behind.
    std::optional<QV_FileView::Buffer> view = loadFile(name);
    if (!view) {
        lastError = fmt::format("Could not read file '{}' from archive.", name);
        return false;
    }
    std::FILE* file = createDestination(destination);
    if (!file) return false;
    // A short write (a full disk) must not pass for an extracted file.
    const bool written = view->size() == 0 || std::fwrite(view->data(), 1, view->size(), file) == view->size();
    return finishDestination(file, destination, written, errno);
}

Type getArchiveType(const fs::path& path) {
    boost::system::error_code error;
    // A folder named "Pads.zip" is therefore a Directory. A path that does not exist is no error
    // and is judged by its extension.
    if (fs::is_directory(path, error)) return Type::Directory;
    const std::string fileName = path.filename().string();
    // The last dot counts: "Pads.v2.zip" gives ".zip".
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return Type::None;
    const std::string extension = fileName.substr(dot);
    if (extension == ".krl-locale") return Type::Locale;
    if (extension == ".krl-soundset") return Type::Soundset;
    if (extension == ".zip") return Type::Zip;
    return Type::None;
}

std::unique_ptr<Reader> createReader(const fs::path& path) {
    // The three zip types differ only in extension and share one reader.
    switch (getArchiveType(path)) {
        case Type::Zip:
        case Type::Soundset:
        case Type::Locale: return std::make_unique<ZIP::Reader>();
        case Type::Directory: return std::make_unique<DIR::Reader>();
        case Type::None: break;
    }
    return nullptr;
}

std::unique_ptr<Writer> createWriter(Type type) {
    switch (type) {
        case Type::Locale: return std::make_unique<ZIP::Writer>(".krl-locale");
        case Type::Soundset: return std::make_unique<ZIP::Writer>(".krl-soundset");
        case Type::Zip: return std::make_unique<ZIP::Writer>(".zip");
        case Type::None:
        case Type::Directory: break;
    }
    return nullptr;
}

std::string getTitle(const Reader& reader) {
    if (reader.hasUserData("title")) return reader.getUserDataAs<std::string>("title");
    return reader.path.filename().string();
}

bool folderHasConfig(const fs::path& folder) {
    boost::system::error_code error;
    // Only presence is tested: a folder or a dangling link of that name counts too.
    return fs::exists(fs::symlink_status(folder / "config.json", error));
}

std::vector<std::string> entryComponents(const std::string& name) {
    std::vector<std::string> components;
    size_t start = 0;
    // For "a//b/" the rounds give "a", nothing, "b" and nothing, so the result is "a" and "b". The
    // last round moves start past the size, which ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (end > start) components.emplace_back(name, start, end - start);
        start = end + 1;
    }
    return components;
}

bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        const std::string_view component(name.data() + start, end - start);
        // Whole components are compared, so "a..b" passes while "a/../b" and "a\..\b" are refused.
        // Empty components, as in "a//b", pass.
        if (component == "." || component == "..") return false;
        start = end + 1;
    }
    return true;
}

bool isSafePathComponent(const std::string& value) {
    if (value == "." || value == "..") return false;
    // The explicit length 4 keeps the NUL in the set; without it the literal would end there. An
    // empty value passes.
    return value.find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos;
}

}  // namespace QV_FileArchive
