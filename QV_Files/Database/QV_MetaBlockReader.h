#pragma once
// Reads the start of preset files, where their meta blocks sit, into one buffer kept from file to file: a scan of
// many presets neither allocates nor clears memory per file. The bytes are copied, not mapped: a mapped file that
// shrinks while it is parsed would crash the host.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace QV_Presets {

class MetaBlockReader {
public:
    // The first 64 KB of the file, or up to 16 MB when a meta block begun there has not ended; valid until the
    // next read. Throws std::runtime_error when the file cannot be opened or read.
    std::string_view read(const std::string& fsPath);

private:
    // Fills the buffer from `from` to `to` or to the end of the file; the number of bytes held then.
    size_t fill(int fd, size_t from, size_t to);

    std::unique_ptr<char[]> buffer;
    size_t capacity = 0;
};

}  // namespace QV_Presets
