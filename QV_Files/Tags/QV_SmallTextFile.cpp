#include "QV_Files/Tags/QV_SmallTextFile.h"

#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "Platform/Darwin/RegularFile.h"

namespace QV_FileView {

Buffered readSmallFile(const std::string& path, size_t limit) {
    // Opened so that a named pipe or a folder at the path is refused at once instead of holding the start.
    Platform::Darwin::RegularFile file(path);
    if (!file.isOpen()) {
        if (file.isNotRegular()) throw std::runtime_error("can not open '" + path + "': " + file.errorText());
        throw std::runtime_error("can not open '" + path + "'");
    }
    std::vector<uint8_t> bytes;
    char piece[65536];
    for (;;) {
        const ssize_t got = ::read(file.descriptor(), piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error("can not read '" + path + "'");
        if (got == 0) break;
        if (bytes.size() + size_t(got) > limit) throw std::runtime_error("file too large: '" + path + "'");
        bytes.insert(bytes.end(), piece, piece + got);
    }
    return Buffered(std::move(bytes));
}

}  // namespace QV_FileView
