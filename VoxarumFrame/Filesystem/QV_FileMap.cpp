// The memory-mapped view kind. The file is opened so that nothing at its path can hold the program (a named pipe
// would wait for a writer for good) and mapped only when it is a regular file.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Platform/Darwin/RegularFile.h"
#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "VoxarumFrame/Filesystem/QV_FileViewRange.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace QV_FileView {

class FileMap::Impl : public Buffer::Impl {
public:
    ~Impl() override {
        if (mapping_ != MAP_FAILED) ::munmap(mapping_, mappedLength_);
    }
    const uint8_t* data() const override { return static_cast<const uint8_t*>(mapping_) + skipped_; }
    size_t size() const override { return length_; }

    bool load(const std::string& path) {
        Platform::Darwin::RegularFile file(path);
        if (!file.isOpen()) {
            QV_FormattedLog::print("ERROR: FileMap::Impl::load {} failed - failed opening file: {}.", path,
                                   file.errorText());
            return false;
        }
        if (!map(file, 0, size_t(file.size()))) {
            QV_FormattedLog::print("ERROR: FileMap::Impl::load {} failed - failed mapping file: {}.", path,
                                   std::strerror(mapError_));
            return false;
        }
        return true;
    }

    // The range is [offset, offset + size) like the other view kinds, or to the end of the file without a size.
    bool load(const std::string& path, size_t offset, size_t size) {
        if (offset == 0 && size == 0) return load(path);
        Platform::Darwin::RegularFile file(path);
        if (!file.isOpen()) {
            QV_FormattedLog::print("ERROR: load {} with offset {} and size {} failed while getting file size - {}.",
                                   path, offset, size, file.errorText());
            return false;
        }
        const size_t fileSize = size_t(file.size());
        if (offset != 0 && offset >= fileSize) {
            QV_FormattedLog::print("ERROR: load {} with offset {} and file size {} failed - offset >= file size.",
                                   path, offset, fileSize);
            return false;
        }
        ViewRange range = *viewRange(fileSize, offset, size);
        if (!map(file, range.offset, range.length)) {
            QV_FormattedLog::print("ERROR: load {} with offset {} and size {} failed - {}.", path, offset, size,
                                   std::strerror(mapError_));
            return false;
        }
        return true;
    }

private:
    // Mappings start on a page; the bytes before the offset are skipped. An empty range cannot be mapped.
    bool map(const Platform::Darwin::RegularFile& file, size_t offset, size_t length) {
        if (length == 0) {
            mapError_ = EINVAL;
            return false;
        }
        const size_t page = size_t(::sysconf(_SC_PAGESIZE));
        const size_t start = offset - offset % page;
        mappedLength_ = offset - start + length;
        mapping_ = ::mmap(nullptr, mappedLength_, PROT_READ, MAP_SHARED, file.descriptor(), off_t(start));
        if (mapping_ == MAP_FAILED) {
            mapError_ = errno;
            return false;
        }
        skipped_ = offset - start;
        length_ = length;
        return true;
    }

    void* mapping_ = MAP_FAILED;
    size_t mappedLength_ = 0;
    size_t skipped_ = 0;
    size_t length_ = 0;
    int mapError_ = 0;
};

FileMap::FileMap(const std::string& path, size_t offset, size_t size) {
    auto impl = std::make_unique<Impl>();
    if (impl->load(path, offset, size)) impl_ = std::move(impl);
}

}  // namespace QV_FileView
