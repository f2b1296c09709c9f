/*
 * Reads an NKS preset, a RIFF file with one chunk each for sound info, controller assignments,
 * plug-in info and plug-in state. NKS_File::read fetches each body through loadBody; the first
 * three are unpacked as MessagePack maps by MsgPackChunk::read, and the state is copied as raw
 * bytes. Each body starts with a four-byte version, and failures are reported as
 * std::runtime_error.
 */
#include "QV_Files/NKS_File.h"

#include <RIFF.h>

#include <cstring>
#include <stdexcept>

namespace {

// The first character lands in the lowest byte, so "NISI" becomes 0x4953494E. The casts to uint8_t
// keep characters above 127 from spreading their sign into the higher bytes.
constexpr uint32_t fourCC(const char (&id)[5]) {
    return uint32_t(uint8_t(id[0])) | uint32_t(uint8_t(id[1])) << 8 | uint32_t(uint8_t(id[2])) << 16 |
           uint32_t(uint8_t(id[3])) << 24;
}

// Limits well above what a preset holds, far below what would exhaust memory.
const msgpack::unpack_limit kLimits(65536, 65536, 16u << 20, 16u << 20, 1u << 20, 32);

// Besides reading the little-endian number, this proves that body + 4 lies within the chunk, so it
// has to run before the bytes after the version are touched.
uint32_t readVersion(const char* chunkName, const uint8_t* body, size_t size) {
    if (size < 4) throw std::runtime_error(std::string("NKS chunk ") + chunkName + " is too short");
    return uint32_t(body[0]) | uint32_t(body[1]) << 8 | uint32_t(body[2]) << 16 | uint32_t(body[3]) << 24;
}

// Loads a chunk's body after checking its size; the pointer lives as long as the RIFF file.
const uint8_t* loadBody(RIFF::File& file, const char* name, uint32_t id, size_t* size) {
    RIFF::Chunk* chunk = file.GetSubChunk(id);
    if (!chunk) throw std::runtime_error(std::string("NKS file has no ") + name + " chunk");
    // The size is checked before loading, so an oversized chunk is refused without memory being
    // claimed for it.
    if (chunk->GetSize() > NKS_File::kMaxChunkSize)
        throw std::runtime_error(std::string("NKS chunk ") + name + " is too large");
    *size = size_t(chunk->GetSize());
    const void* body = chunk->LoadChunkData();
    // An empty chunk may have a null body; it passes here and is stopped by the length check in
    // readVersion.
    if (!body && *size) throw std::runtime_error(std::string("NKS chunk ") + name + " could not be read");
    return static_cast<const uint8_t*>(body);
}

}  // namespace

void MsgPackChunk::read(const char* chunkName, const uint8_t* body, size_t size) {
    version = readVersion(chunkName, body, size);
    try {
        // Without a reference function msgpack copies strings and binary data into the handle,
        // which therefore stays valid after the RIFF file is closed.
        handle = msgpack::unpack(reinterpret_cast<const char*>(body + 4), size - 4, nullptr, nullptr, kLimits);
    } catch (const std::exception& failure) {
        throw std::runtime_error(std::string("NKS chunk ") + chunkName + " is broken: " + failure.what());
    }
    if (handle.get().type != msgpack::type::MAP)
        throw std::runtime_error(std::string("NKS chunk ") + chunkName + " holds no map");
}

int64_t MsgPackChunk::getNumberValue(const KeyDefinition& key, int64_t fallback) const {
    // Values in numbers take precedence over the unpacked map.
    auto set = numbers.find(key.name);
    if (set != numbers.end()) return set->second;
    const msgpack::object& map = handle.get();
    if (map.type != msgpack::type::MAP) return fallback;
    for (uint32_t i = 0; i < map.via.map.size; ++i) {
        const msgpack::object_kv& entry = map.via.map.ptr[i];
        // MessagePack strings have no terminating zero, so the lengths must agree before the bytes
        // are compared.
        if (entry.key.type != msgpack::type::STR || entry.key.via.str.size != std::strlen(key.name) ||
            std::memcmp(entry.key.via.str.ptr, key.name, entry.key.via.str.size) != 0)
            continue;
        // A matching key with a value that is no integer does not end the search; a later
        // duplicate may still answer, otherwise the fallback does.
        if (entry.val.type == msgpack::type::POSITIVE_INTEGER) return int64_t(entry.val.via.u64);
        if (entry.val.type == msgpack::type::NEGATIVE_INTEGER) return entry.val.via.i64;
    }
    return fallback;
}

// Chunks are stored as they are read, so an exception on a later one leaves the earlier ones
// already replaced in data.
void NKS_File::read(const std::string& path) {
    try {
        RIFF::File file(path);
        size_t size = 0;
        const uint8_t* body = loadBody(file, "NISI", fourCC("NISI"), &size);
        data.soundInfo.read("NISI", body, size);
        body = loadBody(file, "NICA", fourCC("NICA"), &size);
        data.controllerAssignments.read("NICA", body, size);
        body = loadBody(file, "PLID", fourCC("PLID"), &size);
        data.pluginInfo.read("PLID", body, size);
        body = loadBody(file, "PCHK", fourCC("PCHK"), &size);
        // Called only for its length check; the version is dropped, and a 100-byte chunk yields 96
        // bytes of preset.
        readVersion("PCHK", body, size);
        data.preset.assign(body + 4, body + size);
    } catch (const RIFF::Exception& failure) {
        // The RIFF reader's own exception type is no std::exception; callers only catch those.
        throw std::runtime_error("NKS file is no readable RIFF file: " + failure.Message);
    }
}
