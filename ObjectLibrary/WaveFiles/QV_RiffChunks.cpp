/*
 * Opens a RIFF file, checks its header and fixes two limits: the real file size and the end of the
 * top-level list. The search walks chunk headers within the list limit, and a body read relies on
 * the offset and present size it found. Both seek on one shared stream first, so neither depends
 * on where the last call left it.
 */
#include "ObjectLibrary/WaveFiles/QV_RiffChunks.h"

#include <algorithm>
#include <cstring>

#include "Platform/Darwin/RegularFile.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_WavRiff {
void Exception::print() const { QV_STD::printMessage("RIFF Exception: %s", message.c_str()); }

Reader::Reader(const char* path) {
    // A named pipe in place of a wave would hold a plain open for good: only a regular file is read.
    Platform::Darwin::RegularFile opened(path);
    file_ = opened.releaseAsStream();
    if (file_ == nullptr) {
        if (opened.isNotRegular())
            throw Exception{std::string("Can't open \"") + path + "\": " + opened.errorText()};
        throw Exception{std::string("Can't open \"") + path + "\""};
    }
    uint8_t header[12] = {};
    const bool complete = std::fread(header, 1, sizeof header, file_) == sizeof header;
    if (!complete || std::memcmp(header, "RIFF", 4) != 0) {
        // The destructor does not run when a constructor throws, so the stream is closed here.
        std::fclose(file_);
        file_ = nullptr;
        throw Exception{"Invalid file header ID (premature end of header)"};
    }
    std::fseek(file_, 0, SEEK_END);
    const long size = std::ftell(file_);
    fileSize_ = size > 0 ? uint64_t(size) : 0;
    // The RIFF size field leaves out the 8 bytes of id and size before it; a shorter file lowers
    // the limit.
    listEnd_ = std::min<uint64_t>(fileSize_, uint64_t(read32(header + 4)) + 8);
}

Reader::~Reader() {
    if (file_ != nullptr) std::fclose(file_);
}

bool Reader::find(const char* id, Chunk& chunk) const {
    uint64_t at = 12;
    while (at + 8 <= listEnd_) {
        uint8_t header[8];
        if (std::fseek(file_, long(at), SEEK_SET) != 0 || std::fread(header, 1, 8, file_) != 8) return false;
        const uint32_t declared = read32(header + 4);
        const uint64_t body = at + 8;
        if (std::memcmp(header, id, 4) == 0) {
            chunk.bodyOffset = body;
            chunk.declaredSize = declared;
            // The subtraction cannot wrap: the loop condition keeps body at or below listEnd_,
            // which never exceeds fileSize_.
            chunk.presentSize = std::min<uint64_t>(declared, fileSize_ - body);
            return true;
        }
        // Bodies are padded to even length: 5 declared bytes at body 20 put the next header at 26.
        at = body + declared + (declared & 1u);
    }
    return false;
}

uint64_t Reader::read(const Chunk& chunk, void* destination, uint64_t count) const {
    count = std::min(count, chunk.presentSize);
    if (count == 0 || std::fseek(file_, long(chunk.bodyOffset), SEEK_SET) != 0) return 0;
    return std::fread(destination, 1, count, file_);
}

}  // namespace QV_WavRiff
