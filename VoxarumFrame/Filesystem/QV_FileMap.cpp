// The memory-mapped view kind.
#include <boost/filesystem/operations.hpp>
#include <boost/iostreams/device/mapped_file.hpp>

#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "VoxarumFrame/Filesystem/QV_FileViewRange.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace QV_FileView {

class FileMap::Impl : public Buffer::Impl {
public:
    const uint8_t* data() const override { return reinterpret_cast<const uint8_t*>(map_.data()) + skipped_; }
    size_t size() const override { return length_; }

    bool load(const std::string& path) {
        try {
            map_.open(path);
            if (!map_.is_open()) {
                QV_FormattedLog::print("ERROR: FileMap::Impl::load {} failed - is_open() returned false.", path);
                return false;
            }
            length_ = map_.size();
            return true;
        } catch (const std::exception& e) {
            QV_FormattedLog::print("ERROR: FileMap::Impl::load {} failed - {}.", path, e.what());
            return false;
        }
    }

    // The range is [offset, offset + size) like the other view kinds, or to the end of the file without a size.
    bool load(const std::string& path, size_t offset, size_t size) {
        if (offset == 0 && size == 0) return load(path);
        size_t fileSize = 0;
        try {
            fileSize = size_t(boost::filesystem::file_size(path));
        } catch (const std::exception& e) {
            QV_FormattedLog::print("ERROR: load {} with offset {} and size {} failed while getting file size - {}.",
                                   path, offset, size, e.what());
            return false;
        }
        if (offset != 0 && offset >= fileSize) {
            QV_FormattedLog::print("ERROR: load {} with offset {} and file size {} failed - offset >= file size.",
                                   path, offset, fileSize);
            return false;
        }
        ViewRange range = *viewRange(fileSize, offset, size);
        try {
            // Mappings start on the system's granularity; the bytes before the offset are skipped.
            size_t alignment = size_t(boost::iostreams::mapped_file_source::alignment());
            size_t start = range.offset - range.offset % alignment;
            boost::iostreams::mapped_file_params params(path);
            params.offset = boost::iostreams::stream_offset(start);
            params.length = range.offset - start + range.length;
            map_.open(params);
            if (!map_.is_open()) {
                QV_FormattedLog::print("ERROR: load {} with offset {} and size {} failed - is_open() returned false.",
                                       path, offset, size);
                return false;
            }
            skipped_ = range.offset - start;
            length_ = range.length;
            return true;
        } catch (const std::exception& e) {
            QV_FormattedLog::print("ERROR: load {} with offset {} and size {} failed - {}.", path, offset, size,
                                   e.what());
            return false;
        }
    }

private:
    boost::iostreams::mapped_file_source map_;
    size_t skipped_ = 0;
    size_t length_ = 0;
};

FileMap::FileMap(const std::string& path, size_t offset, size_t size) {
    auto impl = std::make_unique<Impl>();
    if (impl->load(path, offset, size)) impl_ = std::move(impl);
}

}  // namespace QV_FileView
