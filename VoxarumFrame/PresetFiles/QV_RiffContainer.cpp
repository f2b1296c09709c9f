#include "VoxarumFrame/PresetFiles/QV_RiffContainer.h"

#include <fmt/format.h>

#include <stdexcept>

namespace QV_Riff {

namespace {

constexpr uint32_t kRiff = fourCC("RIFF");
constexpr uint32_t kList = fourCC("LIST");
constexpr size_t kHeaderSize = 8;

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putLe32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}

[[noreturn]] void refuse(const std::string& why) { throw std::runtime_error(why); }

// One pass over the bytes: each chunk is looked at once, so the work is bounded by the chunk cap.
class Walker {
public:
    explicit Walker(std::span<const uint8_t> bytes) : bytes(bytes) {}

    // Walks the chunks in [begin, end); the chunks directly inside go to `out` when it is given.
    void walk(size_t begin, size_t end, int depth, std::vector<Chunk>* out) {
        size_t at = begin;
        while (at < end) {
            if (end - at < kHeaderSize)
                refuse(fmt::format("a chunk header at offset {} is cut short ({} bytes left)", at, end - at));
            const uint32_t id = le32(&bytes[at]);
            const uint32_t size = le32(&bytes[at + 4]);
            const size_t left = end - at - kHeaderSize;
            if (size > left)
                refuse(fmt::format("chunk '{}' at offset {} declares {} bytes, {} remain", idText(id), at, size, left));
            if (++count > kMaxChunks) refuse(fmt::format("more than {} chunks", kMaxChunks));
            const size_t body = at + kHeaderSize;
            if (id == kList) {
                if (size < 4) refuse(fmt::format("list at offset {} is too short for its type", at));
                if (depth >= kMaxListDepth)
                    refuse(fmt::format("lists nested deeper than {} at offset {}", kMaxListDepth, at));
                walk(body + 4, body + size, depth + 1, nullptr);
            }
            if (out) out->push_back({id, bytes.subspan(body, size)});
            at = body + size;
            // An odd chunk is followed by a pad byte; the last chunk of a list may end it without one.
            if ((size & 1) && at < end) ++at;
        }
    }

private:
    std::span<const uint8_t> bytes;
    size_t count = 0;
};

}  // namespace

std::string idText(uint32_t id) {
    std::string text;
    for (int shift = 0; shift < 32; shift += 8) {
        const char c = char(id >> shift);
        text += c >= 32 && c < 127 ? c : '?';
    }
    return text;
}

const Chunk* Form::find(uint32_t id) const {
    for (const Chunk& chunk : chunks)
        if (chunk.id == id) return &chunk;
    return nullptr;
}

Form read(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeaderSize + 4) refuse(fmt::format("{} bytes are too short for a RIFF header", bytes.size()));
    if (le32(bytes.data()) != kRiff) refuse("the bytes do not begin with a RIFF header");
    const uint32_t size = le32(&bytes[4]);
    const size_t left = bytes.size() - kHeaderSize;
    if (size < 4 || size > left)
        refuse(fmt::format("the RIFF form declares {} bytes, {} remain", size, left));
    Form form;
    form.type = le32(&bytes[8]);
    Walker(bytes).walk(kHeaderSize + 4, kHeaderSize + size, 0, &form.chunks);
    return form;
}

std::vector<uint8_t> write(uint32_t type, const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> out;
    putLe32(out, kRiff);
    putLe32(out, 0);  // the form size, known at the end
    putLe32(out, type);
    for (const Chunk& chunk : chunks) {
        if (chunk.body.size() > UINT32_MAX - 1) refuse(fmt::format("chunk '{}' is too large", idText(chunk.id)));
        putLe32(out, chunk.id);
        putLe32(out, uint32_t(chunk.body.size()));
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.body.size() & 1) out.push_back(0);
    }
    const size_t formSize = out.size() - kHeaderSize;
    if (formSize > UINT32_MAX) refuse("the RIFF form is too large");
    for (int k = 0; k < 4; ++k) out[4 + size_t(k)] = uint8_t(formSize >> (8 * k));
    return out;
}

}  // namespace QV_Riff
