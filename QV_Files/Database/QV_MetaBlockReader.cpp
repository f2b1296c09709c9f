#include "QV_Files/Database/QV_MetaBlockReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "Platform/Darwin/RegularFile.h"

namespace QV_Presets {

namespace {

constexpr size_t kHead = 64 * 1024;
constexpr size_t kLimit = 16u << 20;

}  // namespace

size_t MetaBlockReader::fill(int fd, size_t from, size_t to) {
    if (capacity < to) {
        std::unique_ptr<char[]> larger(new char[to]);
        if (from > 0) std::memcpy(larger.get(), buffer.get(), from);
        buffer = std::move(larger);
        capacity = to;
    }
    size_t held = from;
    while (held < to) {
        const ssize_t got = ::read(fd, buffer.get() + held, to - held);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("cannot read file");
        }
        if (got == 0) break;
        held += size_t(got);
    }
    return held;
}

std::string_view MetaBlockReader::read(const std::string& fsPath) {
    // A named pipe among the presets would hold a plain open, and the scan with it, for good.
    Platform::Darwin::RegularFile file(fsPath);
    if (!file.isOpen()) throw std::runtime_error("cannot open file: " + file.errorText());
    const int fd = file.descriptor();
    // The size the open found ends the first read where the file does, without one more read to meet its end.
    const size_t head = size_t(std::min<uint64_t>(file.size(), kHead));
    size_t held = fill(fd, 0, head);
    const std::string_view text(buffer.get(), held);
    if (held == kHead && text.compare(0, 3, "/*@") == 0 && text.find("*/") == std::string_view::npos)
        held = fill(fd, kHead, kLimit);
    return {buffer.get(), held};
}

}  // namespace QV_Presets
