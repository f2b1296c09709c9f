// The packing side of the binary text. Reference words are counted with a hash map in one pass; the table is
// the ten most frequent words that are not four equal bytes, ties going to the word seen first.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "VoxarumFrame/PatchState/QV_BinaryText.h"

namespace {

constexpr int kReferenceLongs = 10;
constexpr int kReferenceBytes = 26;
constexpr int kLineLength = 64;
// That is 1 + 90 + 78 = 169 characters; the table is written at full size even for an empty block.
constexpr int kTableCharacters = 1 + kReferenceLongs * 9 + kReferenceBytes * 3;  // "?", "xxxxxxxx:", "xx:"/"!"

// Unfilled entries keep value 0 and count 0. They do not affect the byte ranking, yet a zero word
// in the block matches such an entry and is packed as its letter, which the reader expands to four
// zero bytes.
struct ReferenceLong {
    uint32_t value = 0;
    int32_t count = 0;
};

// Appends characters, a line feed after every 64th of a line, and sums what the checksum covers.
class PackedWriter {
public:
    explicit PackedWriter(char* target) : out(target) {}

    // Line feeds bypass both the checksum and the column count, so the place where lines break has
    // no effect on the sum.
    void put(char c) {
        out[written++] = c;
        checksum += static_cast<uint32_t>(static_cast<uint8_t>(c));
        if (++column == kLineLength) {
            out[written++] = '\n';
            column = 0;
        }
    }
    // The high half goes first: 0x3F becomes "dp".
    void putNibbles(uint8_t byte) {
        put(static_cast<char>('a' + (byte >> 4)));
        put(static_cast<char>('a' + (byte & 15)));
    }
    // Takes 64 bits so that negating the lowest 32-bit checksum cannot overflow. Digits come out
    // lowest first, hence the buffer that is emptied backwards.
    void putNumber(int64_t value) {
        char digits[24];
        int count = 0;
        bool negative = value < 0;
        uint64_t magnitude = negative ? uint64_t(-value) : uint64_t(value);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (negative) put('-');
        while (count) put(digits[--count]);
    }
    // The checksum is a 32-bit sum of everything before "=".
    int32_t sum() const { return static_cast<int32_t>(checksum); }
    int count() const { return written; }

private:
    char* out;
    int written = 0;
    int column = 0;
    uint32_t checksum = 0;
};

// memcpy works at any alignment. The word has host byte order, but that does not reach the text,
// because its bytes are copied back out the same way.
uint32_t wordAt(const uint8_t* block, int position) {
    uint32_t word;
    memcpy(&word, block + position, 4);
    return word;
}

// Words of four equal bytes are kept out of the ranking, as a byte token and a repeat count
// already cover them briefly.
bool isUniform(uint32_t word) {
    uint8_t bytes[4];
    memcpy(bytes, &word, 4);
    return bytes[0] == bytes[1] && bytes[1] == bytes[2] && bytes[2] == bytes[3];
}

// Returns exactly ten entries. It counts words at multiples of four, the positions where
// compressBinaryText looks for them; one to three bytes at the end are left out.
std::vector<ReferenceLong> findReferenceLongs(const uint8_t* block, int length) {
    std::vector<ReferenceLong> table(kReferenceLongs);
    if (length < 4) return table;
    struct Seen {
        int32_t count;
        int32_t first;
    };
    int words = length / 4;
    std::unordered_map<uint32_t, Seen> counts;
    counts.reserve(size_t(std::min(words, 1 << 16)));
    for (int i = 0; i < words; ++i) {
        uint32_t word = wordAt(block, i * 4);
        if (isUniform(word)) continue;
        auto [entry, inserted] = counts.try_emplace(word, Seen{0, i});
        ++entry->second.count;
    }
    std::vector<std::pair<uint32_t, Seen>> ranked(counts.begin(), counts.end());
    size_t keep = std::min<size_t>(kReferenceLongs, ranked.size());
    // The map's iteration order is unspecified. First positions are distinct, so the second key
    // settles every tie and equal blocks give equal text.
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(keep), ranked.end(),
                      [](const auto& a, const auto& b) {
                          if (a.second.count != b.second.count) return a.second.count > b.second.count;
                          return a.second.first < b.second.first;
                      });
    for (size_t i = 0; i < keep; ++i) table[i] = {ranked[i].first, ranked[i].second.count};
    return table;
}

// Byte values ranked by the runs they begin, less the runs the reference words take over; ties ascending.
std::vector<int> rankReferenceBytes(const uint8_t* block, int length, const std::vector<ReferenceLong>& table) {
    // Signed, because the subtraction below is an estimate that can go negative: in a block of the
    // word 01 00 00 01 twice, 01 begins 3 runs, as the middle two join, but 4 are taken off,
    // leaving -1.
    int64_t runs[256] = {};
    for (int p = 0; p < length; ++p)
        if (p == 0 || block[p] != block[p - 1]) ++runs[block[p]];
    for (const ReferenceLong& entry : table) {
        uint8_t bytes[4];
        memcpy(bytes, &entry.value, 4);
        runs[bytes[0]] -= entry.count;
        for (int k = 1; k < 4; ++k)
            if (bytes[k] != bytes[k - 1]) runs[bytes[k]] -= entry.count;
    }
    std::vector<int> order(256);
    for (int v = 0; v < 256; ++v) order[size_t(v)] = v;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return runs[a] > runs[b]; });
    order.resize(kReferenceBytes);
    return order;
}

}  // namespace

int compressedTextBound(int length) {
    // The worst case is two letters a byte, followed by "=" and up to 11 characters such as
    // -2147483648. Length 100 gives 169 + 200 + 12 = 381 characters plus 381 / 64 + 1 = 6 for line
    // feeds, 387 in all.
    int64_t characters = kTableCharacters + 2 * int64_t(length > 0 ? length : 0) + 1 + 11;
    return static_cast<int>(characters + characters / kLineLength + 1);
}

int compressBinaryText(char* out, const uint8_t* block, int length) {
    if (length < 0) length = 0;
    std::vector<ReferenceLong> table = findReferenceLongs(block, length);
    std::vector<int> referenceBytes = rankReferenceBytes(block, length, table);
    int16_t letterOf[256];
    std::fill(std::begin(letterOf), std::end(letterOf), int16_t(-1));
    for (int r = 0; r < kReferenceBytes; ++r) letterOf[referenceBytes[size_t(r)]] = int16_t('A' + r);

    PackedWriter writer(out);
    writer.put('?');
    for (const ReferenceLong& entry : table) {
        uint8_t bytes[4];
        memcpy(bytes, &entry.value, 4);
        for (uint8_t byte : bytes) writer.putNibbles(byte);
        writer.put(':');
    }
    // Words and bytes share the ":" separator; the reader tells them apart by the length of the
    // letter group, eight against two.
    for (int r = 0; r < kReferenceBytes; ++r) {
        if (r) writer.put(':');
        writer.putNibbles(static_cast<uint8_t>(referenceBytes[size_t(r)]));
    }
    writer.put('!');

    int runByte = -1;
    int64_t pending = 0;
    // `pending` counts the bytes after the first of a run, so five equal bytes become the token
    // and "4", and a lone byte gets no number. It has to be written before the next token, since a
    // number belongs to the token in front of it.
    auto flush = [&] {
        if (pending >= 1) writer.putNumber(pending);
        pending = 0;
    };
    int p = 0;
    while (p < length) {
        int entryIndex = -1;
        if (p % 4 == 0 && p < length - 3) {
            uint32_t word = wordAt(block, p);
            for (int e = 0; e < kReferenceLongs; ++e)
                if (table[size_t(e)].value == word) {
                    entryIndex = e;
                    break;
                }
            if (entryIndex >= 0) {
                flush();
                writer.put(static_cast<char>('q' + entryIndex));
                int repeats = 0;
                if (length - p >= 8) {
                    // With 20 bytes left there are 20 / 4 - 1 = 4 further words to compare, which
                    // keeps wordAt inside the block.
                    int wordsLeft = (length - p) / 4 - 1;
                    while (repeats < wordsLeft && wordAt(block, p + 4 * (repeats + 1)) == word) ++repeats;
                    if (repeats >= 1) writer.putNumber(repeats);
                }
                p += 4 * (repeats + 1);
                // An equal byte after the word must start a new token; counted as a run, its
                // number would be read as a repeat of the word.
                runByte = -1;
                continue;
            }
        }
        int v = block[p];
        if (v == runByte) {
            ++pending;
        } else {
            flush();
            if (letterOf[v] >= 0)
                writer.put(static_cast<char>(letterOf[v]));
            else
                writer.putNibbles(static_cast<uint8_t>(v));
            runByte = v;
        }
        ++p;
    }
    flush();
    // Taken before "=" is put, because put would add that character to the sum.
    int32_t checksum = writer.sum();
    writer.put('=');
    writer.putNumber(checksum);
    return writer.count();
}
