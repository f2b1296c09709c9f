#pragma once
// Archives are zip files or plain folders, read alike through Reader: after load it holds a flat list of entries
// (names relative to the archive root, "/"-separated, no trailing "/") and the values of the archive's
// "config.json" in its user data. Writer creates zip files.
//
// Entry names come from the archive and are untrusted: isSafeEntryName must accept a name before it is joined to
// a folder on disk.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "QV_Files/Clipboard/QV_UserDataMixIn.h"

struct zip;
struct zip_source;

namespace QV_FileArchive {

enum class Type : int32_t { None = 0, Directory = 1, Zip = 2, Soundset = 3, Locale = 4 };

// Notes of the archive jobs are logged only with Normal.
enum class Verbose : int32_t { Normal = 0, Silent = 1 };

struct Entry {
    std::string name;
    uint64_t size = 0;  // 0 for a folder; the install plan takes every size-0 entry for a folder
    uint64_t compressedSize = 0;
    std::optional<uint32_t> crc;
};

class Reader : public QV_UserDataMixIn {
public:
    // Only folder readers look at it. Archive: names relative to the folder. Parent (and every other value):
    // names relative to its parent, and the folder itself is the first entry.
    enum RootPathType : int32_t { Archive = 0, Parent = 1 };
    // Returns true for a path that is to be left out. An empty filter leaves nothing out.
    using Filter = std::function<bool(const boost::filesystem::path&)>;

    ~Reader() override = default;

    virtual bool load(const boost::filesystem::path& archivePath, RootPathType rootType, const Filter& filter) = 0;
    virtual bool close() = 0;
    boost::filesystem::path getPath() const { return path; }
    const std::vector<Entry>& getEntries() const { return entries; }
    // The first entry whose name equals the given one compared as paths.
    const Entry* findEntry(const std::string& name) const;
    // The entry's bytes; nothing when the entry is missing or cannot be read.
    virtual std::optional<QV_FileView::Buffer> loadFile(const std::string& name) = 0;
    // Never overwrites; the reason of a failure is left in lastError.
    virtual bool extractFile(const std::string& name, const boost::filesystem::path& destination);

    boost::filesystem::path path;
    std::vector<Entry> entries;
    std::string lastError;

protected:
    // False, with lastError set, when the destination exists or its folder does not.
    bool destinationIsFree(const boost::filesystem::path& destination);
    // The new file for an extraction ("x": one that appeared since the check is never written over); null, with
    // lastError set and a log line, when it cannot be made.
    std::FILE* createDestination(const boost::filesystem::path& destination);
    // Closes the file; on a failure (a short write on a full disk, errno given) the file goes, with a log line.
    bool finishDestination(std::FILE* file, const boost::filesystem::path& destination, bool written, int writeErrno);
};

class Writer : public QV_UserDataMixIn {
public:
    ~Writer() override = default;

    virtual bool create(const boost::filesystem::path& archivePath) = 0;
    virtual bool close() = 0;
    // Writes everything added so far; the writer stays open.
    virtual bool commit() = 0;
    // The bytes are not copied: they must stay valid until the next commit, close or destruction.
    virtual bool addFile(const std::string& name, const void* data, size_t size, bool overwrite) = 0;
    virtual bool addFile(const std::string& name, const std::vector<uint8_t>& bytes, bool overwrite) = 0;
    virtual bool addFile(const std::string& name, const QV_FileView::Buffer& view, bool overwrite) = 0;
    // The file is read when the archive is written (commit or close), so nothing of it stays in memory meanwhile.
    virtual bool addFile(const std::string& name, const boost::filesystem::path& source, bool overwrite) = 0;
    virtual bool addDirectory(const std::string& name) = 0;
    virtual std::string getExtension() const = 0;
};

namespace DIR {

class Reader : public QV_FileArchive::Reader {
public:
    // Lets file-system errors met inside the walk through; a folder that cannot be opened yields no entries.
    bool load(const boost::filesystem::path& archivePath, RootPathType rootType, const Filter& filter) override;
    bool close() override { return true; }
    std::optional<QV_FileView::Buffer> loadFile(const std::string& name) override;
    bool extractFile(const std::string& name, const boost::filesystem::path& destination) override;

    boost::filesystem::path root;
};

}  // namespace DIR

namespace ZIP {

class Reader : public QV_FileArchive::Reader {
public:
    ~Reader() override;
    // False only when the archive cannot be opened.
    bool load(const boost::filesystem::path& archivePath, RootPathType rootType, const Filter& filter) override;
    bool close() override;
    std::optional<QV_FileView::Buffer> loadFile(const std::string& name) override;
    // Streams the member to the file in blocks: no copy of the whole member in memory.
    bool extractFile(const std::string& name, const boost::filesystem::path& destination) override;

private:
    void discard();

    zip* archive_ = nullptr;
    std::vector<uint64_t> memberIndex_;  // beside each entry: the archive member it was listed from
};

class Writer : public QV_FileArchive::Writer {
public:
    explicit Writer(std::string extension) : extension_(std::move(extension)) {}
    ~Writer() override;

    bool create(const boost::filesystem::path& archivePath) override;
    bool close() override;
    bool commit() override;
    bool addFile(const std::string& name, const void* data, size_t size, bool overwrite) override;
    bool addFile(const std::string& name, const std::vector<uint8_t>& bytes, bool overwrite) override;
    bool addFile(const std::string& name, const QV_FileView::Buffer& view, bool overwrite) override;
    bool addFile(const std::string& name, const boost::filesystem::path& source, bool overwrite) override;
    bool addDirectory(const std::string& name) override;
    std::string getExtension() const override { return extension_; }

private:
    bool addSource(const std::string& name, zip_source* source, bool overwrite);

    boost::filesystem::path path_;
    zip* archive_ = nullptr;
    std::string extension_;
};

}  // namespace ZIP

// An existing folder is a Directory; otherwise the extension decides, case-sensitively.
Type getArchiveType(const boost::filesystem::path& path);
// A new reader, not yet loaded; null for Type::None.
std::unique_ptr<Reader> createReader(const boost::filesystem::path& path);
// A new, closed zip writer for Zip, Soundset and Locale; null otherwise.
std::unique_ptr<Writer> createWriter(Type type);
// Null on failure, with a log line.
zip* openZip(const boost::filesystem::path& path, int flags);
// The configuration's "title", else the file-name part of the reader's path.
std::string getTitle(const Reader& reader);
bool folderHasConfig(const boost::filesystem::path& folder);

// The "/"-separated components of an entry name, empty ones left out.
std::vector<std::string> entryComponents(const std::string& name);
// False for a name that is empty, absolute, or has a "." or ".." component once "\" is read as "/": such a name
// could reach outside the folder it is installed or unpacked into.
bool isSafeEntryName(const std::string& name);
// False for a configuration value that could not serve as one path component: ".", "..", or holding "/", "\",
// ":" or NUL.
bool isSafePathComponent(const std::string& value);

}  // namespace QV_FileArchive
