// Zip archives through libzip.
#include <zip.h>

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>
#include <new>

#include "Platform/Darwin/RegularFile.h"
#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_Files/Archives/QV_FileArchiveZipHandle.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Archives/QV_SoundsetConfig.h"

namespace fs = boost::filesystem;

namespace QV_FileArchive {
namespace {

// The zip header states the size that loadFile allocates; a forged header must not take the process's memory.
constexpr uint64_t kLargestLoadableEntry = uint64_t(1) << 30;

// Some zip tools store "Presets\Lead"; it is listed as "Presets/Lead", so that lookups need only
// one separator.
std::string withSlashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

void logTooLarge(const std::string& name, const fs::path& archivePath, uint64_t size) {
    QV_FormattedLog::print("ERROR: file {} in zip archive `{}' is too large to load ({} bytes).", name,
                           archivePath.string(), size);
}

}  // namespace

bool closeZip(zip_t* archive, const fs::path& path) {
    if (zip_close(archive) == -1) {
        QV_FormattedLog::print("ERROR: Can't close zip archive `{}'", path.string());
        return false;
    }
    return true;
}

// The path is cleared last because closeZip still needs it for its log line. Setting the handle to
// null keeps the owner's destructor from closing it a second time. After a failure both stay set,
// so that the owner can still discard the handle.
bool closeOpenZip(zip_t*& archive, fs::path& path) {
    if (!archive || !closeZip(archive, path)) return false;
    archive = nullptr;
    path.clear();
    return true;
}

void closeOrDiscard(zip_t* archive, const fs::path& path) {
    if (archive && !closeZip(archive, path)) zip_discard(archive);
}

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it has to be copied before zip_error_fini releases
    // it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// An archive that is only read is opened here, so that a named pipe in its place cannot hold the start (the
// locale is one); one that is written goes by its name, which libzip replaces when it closes.
zip_source_t* fileSource(const fs::path& path, int flags, zip_error_t* error, std::string& refusal) {
    // Start 0 and length -1 mean the whole file.
    if (flags != 0) return zip_source_file_create(path.c_str(), 0, -1, error);
    Platform::Darwin::RegularFile file(path.string());
    std::FILE* stream = file.releaseAsStream();
    if (!stream) {
        // A refused file is reported through refusal and leaves error untouched, while a libzip
        // failure is reported through error. openZip tells the two apart by whether refusal is
        // empty.
        refusal = file.errorText();
        return nullptr;
    }
    zip_source_t* source = zip_source_filep_create(stream, 0, -1, error);
    // Once created, the source owns the stream and closes it. When creation fails the stream is
    // still ours to close.
    if (!source) std::fclose(stream);
    return source;
}

// Returns an open handle that the caller must close or discard, or null after logging the reason.
// The readers pass flags 0, which makes fileSource open the file itself; the writer passes its
// ZIP_ flags.
zip* openZip(const fs::path& path, int flags) {
    zip_error_t error;
    zip_error_init(&error);
    std::string refusal;
    zip_source_t* source = fileSource(path, flags, &error, refusal);
    if (!source && !refusal.empty()) {
        QV_FormattedLog::print("ERROR: Could not open archive {} - {}", path.string(), refusal);
        zip_error_fini(&error);
        return nullptr;
    }
    if (!source) {
        QV_FormattedLog::print("ERROR: Could not open archive-file {} - {}", path.string(), zip_error_strerror(&error));
        zip_error_fini(&error);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, flags, &error);
    if (!archive) {
        QV_FormattedLog::print("ERROR: Could not open archive {} - {}", path.string(), zip_error_strerror(&error));
        // A successful open takes over the source, so it may be freed only on this path.
        zip_source_free(source);
    }
    zip_error_fini(&error);
    return archive;
}

namespace ZIP {

Reader::~Reader() { closeOrDiscard(archive_, path); }

// Entries and memberIndex_ run in parallel and must be emptied together. The path is left alone,
// because load sets it right afterwards.
void Reader::discard() {
    closeOrDiscard(archive_, path);
    archive_ = nullptr;
    entries.clear();
    memberIndex_.clear();
}

// The new archive is opened before the old one is discarded, so a load that fails to open leaves
// the reader with its previous archive and entries.
bool Reader::load(const fs::path& archivePath, RootPathType, const Filter& filter) {
    zip_t* archive = openZip(archivePath, 0);
    if (!archive) return false;
    discard();
    archive_ = archive;
    path = archivePath;
    for (zip_uint64_t index = 0; zip_int64_t(index) < zip_get_num_entries(archive_, 0); ++index) {
        zip_stat_t stat;
        // libzip marks in stat.valid which fields it filled in. A member without a name could not
        // be looked up and is skipped; a missing size below counts as 0, and a missing CRC stays
        // unset.
        if (zip_stat_index(archive_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) continue;
        if (filter && filter(fs::path(stat.name))) continue;
        Entry entry;
        entry.name = withSlashes(stat.name);
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        entry.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
        if (stat.valid & ZIP_STAT_CRC) entry.crc = stat.crc;
        // Zip archives store a folder as an empty member such as "Presets/". Dropping the slash
        // gives "Presets", the same form in which the folder reader lists a folder.
        if (entry.size == 0 && !entry.name.empty() && entry.name.back() == '/') entry.name.pop_back();
        entries.push_back(std::move(entry));
        // Skipped members make list positions differ from zip positions. If member 1 of 0, 1, 2 is
        // filtered out, memberIndex_ holds 0 and 2, and entries[1] is read from member 2.
        memberIndex_.push_back(index);
    }
    loadConfig(*this);
    return true;
}

// The entries stay listed after closing, so loadFile and extractFile must test archive_ as well as
// the entry.
bool Reader::close() { return closeOpenZip(archive_, path); }

std::optional<QV_FileView::Buffer> Reader::loadFile(const std::string& name) {
    const Entry* entry = findEntry(name);
    if (!entry || !archive_) return std::nullopt;
    // The distance from the start of entries is the position in memberIndex_. This holds only
    // while nobody sorts, inserts or erases in entries alone.
    const zip_uint64_t index = memberIndex_[size_t(entry - entries.data())];
    // The limit itself still passes: 1073741824 bytes are loaded, one more is refused.
    if (entry->size > kLargestLoadableEntry) {
        logTooLarge(name, path, entry->size);
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (!file) {
        QV_FormattedLog::print("ERROR: Can't open file {} in zip archive `{}'", name, path.string());
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size_t(entry->size));
    } catch (const std::bad_alloc&) {
        logTooLarge(name, path, entry->size);
        zip_fclose(file);
        return std::nullopt;
    }
    // An empty entry is not read at all, and 0 then matches its size. A read error gives a
    // negative count, which fails the comparison below like a short read does.
    const zip_int64_t read = bytes.empty() ? 0 : zip_fread(file, bytes.data(), bytes.size());
    if (read != zip_int64_t(entry->size)) {
        QV_FormattedLog::print(
            "ERROR: while loading file {} in zip archive `{}'. Decompressed lenght is {} but expected {}.", name,
            path.string(), read, entry->size);
        zip_fclose(file);
        return std::nullopt;
    }
    if (int closed = zip_fclose(file); closed != 0)
        QV_FormattedLog::print("ERROR: while closing file {} in zip archive `{}': {}.", name, path.string(),
                               zipErrorText(closed));
    return QV_FileView::Buffered(std::move(bytes));
}

// Unpacks one member block by block. The destination is tested first and created only once the
// member is open, so a name that is unknown or cannot be read creates no file.
bool Reader::extractFile(const std::string& name, const fs::path& destination) {
    if (!destinationIsFree(destination)) return false;
    const Entry* entry = findEntry(name);
    zip_file_t* member = nullptr;
    if (entry && archive_) {
        if (entry->size > kLargestLoadableEntry)
            logTooLarge(name, path, entry->size);
        else
            member = zip_fopen_index(archive_, memberIndex_[size_t(entry - entries.data())], 0);
        // An entry over the limit has already been logged, so only a failed open adds a line here.
        if (!member && entry->size <= kLargestLoadableEntry)
            QV_FormattedLog::print("ERROR: Can't open file {} in zip archive `{}'", name, path.string());
    }
    // An unknown name, a closed archive, an oversized entry and a failed open all end here with
    // the same text for the caller.
    if (!member) {
        lastError = fmt::format("Could not read file '{}' from archive.", name);
        return false;
    }
    std::FILE* file = createDestination(destination);
    if (!file) {
        zip_fclose(member);
        return false;
    }
    // The blocks below are large enough to go straight to the file. Without a stdio buffer a
    // failed write also shows at the fwrite it belongs to, not at a later flush.
    std::setvbuf(file, nullptr, _IONBF, 0);
    // Blocks that stay in the cache: the member is never held whole. libzip checks the length and the checksum as
    // it reads; a member that ends early or reads wrong leaves no file behind.
    std::vector<uint8_t> block(size_t(1) << 18);
    zip_uint64_t total = 0;
    bool written = true;
    int writeErrno = 0;
    zip_int64_t read = 0;
    // The test of written comes first, so no further block is read after a failed write. With full
    // blocks of 262144 bytes, an entry of 600000 bytes arrives as 262144, 262144 and 75712, and
    // then a read of 0 ends the loop; a negative count ends it as an error.
    while (written && (read = zip_fread(member, block.data(), block.size())) > 0) {
        total += zip_uint64_t(read);
        written = std::fwrite(block.data(), 1, size_t(read), file) == size_t(read);
        // Saved at once, because closing the member and logging may change errno before
        // finishDestination gets it.
        if (!written) writeErrno = errno;
    }
    if (int closed = zip_fclose(member); closed != 0)
        QV_FormattedLog::print("ERROR: while closing file {} in zip archive `{}': {}.", name, path.string(),
                               zipErrorText(closed));
    // Judged only when every write succeeded. After a failed write the total is normally short as
    // well, and reporting that would blame the archive for a fault of the destination.
    if (written && (read < 0 || total != entry->size)) {
        QV_FormattedLog::print(
            "ERROR: while loading file {} in zip archive `{}'. Decompressed lenght is {} but expected {}.", name,
            path.string(), read < 0 ? read : zip_int64_t(total), entry->size);
        // The stream is closed before the partial file is removed. The error-code form of remove
        // keeps a failed removal from throwing, so the caller still gets lastError and false.
        std::fclose(file);
        boost::system::error_code error;
        fs::remove(destination, error);
        lastError = fmt::format("Could not read file '{}' from archive.", name);
        return false;
    }
    // Reached with the stream still open, after a complete copy as well as after a failed write;
    // written and the saved errno tell which.
    return finishDestination(file, destination, written, writeErrno);
}

}  // namespace ZIP
}  // namespace QV_FileArchive
