/*
 * Opens start-up files and reads them whole within a byte limit; a failed read yields no text
 * rather than a partial one.
 */
#include "VoxarumFrame/Filesystem/QV_StartFile.h"

#include <unistd.h>

#include <cerrno>

#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace QV_StartFile {

Platform::Darwin::RegularFile open(const std::string& path) {
    Platform::Darwin::RegularFile file(path);
    if (file.isNotRegular()) QV_FormattedLog::print("ERROR: '{}' is {}, not a file: not read", path, file.refusedKind());
    return file;
}

std::optional<std::string> read(const std::string& path, size_t limit) {
    Platform::Darwin::RegularFile file = open(path);
    // Turns away a file already too large before reading any of it.
    if (!file.isOpen() || file.size() > limit) return std::nullopt;
    std::string text;
    char piece[65536];
    for (;;) {
        const ssize_t got = ::read(file.descriptor(), piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        // Checked again because the file may grow meanwhile; exactly limit bytes still pass.
        if (text.size() + size_t(got) > limit) return std::nullopt;
        text.append(piece, size_t(got));
    }
    return text;
}

}  // namespace QV_StartFile
