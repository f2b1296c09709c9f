/*
 * Lays out a program file in one zero-filled buffer: header fields at fixed offsets, then the
 * state bytes.
 */
#include "QV_VST/common/QV_VST_ProgramFile.h"

#include <cstring>
#include <limits>

namespace {

void putBigEndian(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    file[at] = uint8_t(value >> 24);
    file[at + 1] = uint8_t(value >> 16);
    file[at + 2] = uint8_t(value >> 8);
    file[at + 3] = uint8_t(value);
}

void putTag(std::vector<uint8_t>& file, size_t at, const char (&tag)[5]) { std::memcpy(file.data() + at, tag, 4); }

}  // namespace

std::vector<uint8_t> QV_VST_ProgramFile::wrap(const void* state, size_t stateSize, uint32_t pluginId,
                                              int32_t numParameters, const std::string& programName) {
    if (!state || stateSize == 0) return {};
    // Header and state together must fit an int32_t, so the casts of both size fields below lose
    // nothing.
    if (stateSize > size_t(std::numeric_limits<int32_t>::max()) - kHeaderSize) return {};

    std::vector<uint8_t> file(kHeaderSize + stateSize, 0);
    putTag(file, 0, "CcnK");
    // With 100 bytes of state the file has 160 bytes and this field holds 152.
    putBigEndian(file, 4, uint32_t(kHeaderSize + stateSize - kByteSizeExcluded));
    putTag(file, 8, "FPCh");
    putBigEndian(file, 12, 1);  // format version
    putBigEndian(file, 16, pluginId);
    putBigEndian(file, 20, 1);  // plug-in version
    putBigEndian(file, 24, uint32_t(numParameters));
    const std::string name = programName.empty() ? std::string("init") : programName.substr(0, kNameField - 1);
    // At most 27 bytes land in the 28-byte field, so the zero fill supplies the terminator.
    std::memcpy(file.data() + 28, name.data(), name.size());
    putBigEndian(file, 56, uint32_t(stateSize));
    std::memcpy(file.data() + kHeaderSize, state, stateSize);
    return file;
}
