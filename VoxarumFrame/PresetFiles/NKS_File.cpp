#include "VoxarumFrame/PresetFiles/NKS_File.h"

#include <cstring>
#include <stdexcept>

#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "VoxarumFrame/PresetFiles/QV_RiffContainer.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"

namespace {

using QV_Riff::fourCC;

constexpr uint32_t kFormType = fourCC("NIKS");
constexpr uint32_t kPresetVersion = 1;

// Limits well above what a preset holds, far below what would exhaust memory.
const msgpack::unpack_limit kLimits(65536, 65536, 16u << 20, 16u << 20, 1u << 20, 32);

uint32_t readVersion(const char* chunkName, const uint8_t* body, size_t size) {
    if (size < 4) throw std::runtime_error(std::string("NKS chunk ") + chunkName + " is too short");
    return uint32_t(body[0]) | uint32_t(body[1]) << 8 | uint32_t(body[2]) << 16 | uint32_t(body[3]) << 24;
}

void putVersion(std::vector<uint8_t>& out, uint32_t version) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(version >> shift));
}

// The body of a chunk of the form; its bytes live as long as the caller's.
std::span<const uint8_t> bodyOf(const QV_Riff::Form& form, const char (&name)[5]) {
    const QV_Riff::Chunk* chunk = form.find(fourCC(name));
    if (!chunk) throw std::runtime_error(std::string("NKS file has no ") + name + " chunk");
    return chunk->body;
}

bool isKey(const msgpack::object& key, const std::string& name) {
    return key.type == msgpack::type::STR && key.via.str.size == name.size() &&
           std::memcmp(key.via.str.ptr, name.data(), name.size()) == 0;
}

}  // namespace

void MsgPackChunk::read(const char* chunkName, const uint8_t* body, size_t size) {
    version = readVersion(chunkName, body, size);
    try {
        handle = msgpack::unpack(reinterpret_cast<const char*>(body + 4), size - 4, nullptr, nullptr, kLimits);
    } catch (const std::exception& failure) {
        throw std::runtime_error(std::string("NKS chunk ") + chunkName + " is broken: " + failure.what());
    }
    if (handle.get().type != msgpack::type::MAP)
        throw std::runtime_error(std::string("NKS chunk ") + chunkName + " holds no map");
}

int64_t MsgPackChunk::getNumberValue(const KeyDefinition& key, int64_t fallback) const {
    auto set = numbers.find(key.name);
    if (set != numbers.end()) return set->second;
    const msgpack::object& map = handle.get();
    if (map.type != msgpack::type::MAP) return fallback;
    for (uint32_t i = 0; i < map.via.map.size; ++i) {
        const msgpack::object_kv& entry = map.via.map.ptr[i];
        if (entry.key.type != msgpack::type::STR || entry.key.via.str.size != std::strlen(key.name) ||
            std::memcmp(entry.key.via.str.ptr, key.name, entry.key.via.str.size) != 0)
            continue;
        if (entry.val.type == msgpack::type::POSITIVE_INTEGER) return int64_t(entry.val.via.u64);
        if (entry.val.type == msgpack::type::NEGATIVE_INTEGER) return entry.val.via.i64;
    }
    return fallback;
}

bool MsgPackChunk::packSetValue(msgpack::packer<msgpack::sbuffer>& packer, const std::string& key) const {
    if (auto n = numbers.find(key); n != numbers.end()) {
        packer.pack(n->second);
    } else if (auto t = texts.find(key); t != texts.end()) {
        packer.pack(t->second);
    } else if (auto l = textLists.find(key); l != textLists.end()) {
        packer.pack(l->second);
    } else if (auto table = textTables.find(key); table != textTables.end()) {
        packer.pack(table->second);
    } else {
        return false;
    }
    return true;
}

std::vector<uint8_t> MsgPackChunk::pack() const {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    const msgpack::object& map = handle.get();
    const uint32_t readCount = map.type == msgpack::type::MAP ? map.via.map.size : 0;
    std::map<std::string, bool> added;
    for (const auto& [key, value] : numbers) added[key] = true;
    for (const auto& [key, value] : texts) added[key] = true;
    for (const auto& [key, value] : textLists) added[key] = true;
    for (const auto& [key, value] : textTables) added[key] = true;
    for (uint32_t i = 0; i < readCount; ++i)
        for (auto it = added.begin(); it != added.end(); ++it)
            if (isKey(map.via.map.ptr[i].key, it->first)) {
                added.erase(it);
                break;
            }
    packer.pack_map(uint32_t(readCount + added.size()));
    for (uint32_t i = 0; i < readCount; ++i) {
        const msgpack::object_kv& entry = map.via.map.ptr[i];
        packer.pack(entry.key);
        const std::string key = entry.key.type == msgpack::type::STR
                                    ? std::string(entry.key.via.str.ptr, entry.key.via.str.size)
                                    : std::string();
        if (key.empty() || !packSetValue(packer, key)) packer.pack(entry.val);
    }
    for (const auto& [key, unused] : added) {
        packer.pack(key);
        packSetValue(packer, key);
    }
    std::vector<uint8_t> out;
    out.reserve(4 + buffer.size());
    putVersion(out, version);
    out.insert(out.end(), buffer.data(), buffer.data() + buffer.size());
    return out;
}

void NKS_File::read(const std::string& path) {
    QV_FileView::FileMap file(path);
    if (!file.data()) throw std::runtime_error("the file could not be read");
    read(file.data(), file.size());
}

void NKS_File::read(const uint8_t* bytes, size_t size) {
    if (size > kMaxFileSize) throw std::runtime_error("the file is too large for an NKS preset");
    QV_Riff::Form form;
    try {
        form = QV_Riff::read({bytes, size});
    } catch (const std::runtime_error& failure) {
        throw std::runtime_error(std::string("NKS file is no readable RIFF file: ") + failure.what());
    }
    // Every chunk is looked for before any is decoded, so a missing one is named whatever else is broken.
    const std::span<const uint8_t> soundInfo = bodyOf(form, "NISI");
    const std::span<const uint8_t> controllers = bodyOf(form, "NICA");
    const std::span<const uint8_t> pluginInfo = bodyOf(form, "PLID");
    const std::span<const uint8_t> preset = bodyOf(form, "PCHK");
    data.soundInfo.read("NISI", soundInfo.data(), soundInfo.size());
    data.controllerAssignments.read("NICA", controllers.data(), controllers.size());
    data.pluginInfo.read("PLID", pluginInfo.data(), pluginInfo.size());
    readVersion("PCHK", preset.data(), preset.size());
    data.preset.assign(preset.begin() + 4, preset.end());
}

std::vector<uint8_t> NKS_File::toBytes() const {
    const std::vector<uint8_t> soundInfo = data.soundInfo.pack();
    const std::vector<uint8_t> controllers = data.controllerAssignments.pack();
    const std::vector<uint8_t> pluginInfo = data.pluginInfo.pack();
    std::vector<uint8_t> preset;
    putVersion(preset, kPresetVersion);
    preset.insert(preset.end(), data.preset.begin(), data.preset.end());
    return QV_Riff::write(kFormType, {{fourCC("NISI"), soundInfo},
                                      {fourCC("NICA"), controllers},
                                      {fourCC("PLID"), pluginInfo},
                                      {fourCC("PCHK"), preset}});
}

void NKS_File::write(const std::string& path) const {
    const std::vector<uint8_t> bytes = toBytes();
    // Written beside the old file and renamed over it, so a failed write never costs the preset that was there.
    QV_ReplacingFile file(path);
    file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!file.isOpen() || !file.commit())
        throw std::runtime_error("the NKS file could not be written at '" + path + "': " + file.error());
}
