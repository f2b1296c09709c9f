#include "QV_Files/Database/QV_PresetRecordOrder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "QV_Files/Database/QV_PresetListDatabase.h"

namespace QV_Presets {

namespace {

using RecordPointer = std::unique_ptr<PresetRecord>;
using NameOrder = bool (*)(const RecordPointer&, const RecordPointer&);

// A sort key for a plain ASCII name whose bytes compare as the name order compares the names: each character
// lowered and raised by one (so that no character reads as the zero padding of a short key), each run of digits as one token (a byte that
// stands for any digit against a character, then the count of its significant digits, the digits, and the count
// of its leading zeros); names whose keys are equal differ at most in case and the order takes their bytes. Writes
// the key at `key` (room for a byte a character and five more a run of digits) and returns its end; null, with the key
// unfinished, for a name the key cannot stand for (past ASCII: folding and composing decide).
char* writeNameKey(std::string_view name, char* key) {
    constexpr size_t maxCount = 0xffff;
    auto writeCount = [&](size_t count) {
        *key++ = char(count >> 8);
        *key++ = char(count & 0xff);
    };
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) return nullptr;
        if (c < '0' || c > '9') {
            *key++ = char((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) + 1);
            ++i;
            continue;
        }
        size_t value = i;
        while (value < name.size() && name[value] == '0') ++value;
        size_t end = value;
        while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
        if (end - value > maxCount || value - i > maxCount) return nullptr;
        *key++ = char('0' + 1);
        writeCount(end - value);
        key = std::copy(name.data() + value, name.data() + end, key);
        writeCount(value - i);
        i = end;
    }
    return key;
}

uint64_t leadingBytes(std::string_view key) {
    if (key.size() >= 8 && std::endian::native == std::endian::little) {
        uint64_t bytes;
        std::memcpy(&bytes, key.data(), 8);
        return __builtin_bswap64(bytes);
    }
    uint64_t bytes = 0;
    for (size_t i = 0; i < 8 && i < key.size(); ++i) bytes |= uint64_t(static_cast<unsigned char>(key[i])) << (56 - 8 * i);
    return bytes;
}

struct Entry {
    uint64_t leading;
    uint32_t offset;
    uint32_t length : 31, keyed : 1;
    uint32_t index;
};

// The eight key bytes from `from` on, zero-padded, and how many of them the key has.
struct KeyWord {
    uint64_t word;
    uint32_t bytes;
    uint32_t index;
};

// Orders words[begin, end) by word and then by bytes; any order of equal ones will do. Long runs (the first
// word of every name) take a byte-wise radix sort, whose cost grows with the count only.
void sortKeyWords(std::vector<KeyWord>& words, size_t begin, size_t end, std::vector<KeyWord>& spare) {
    auto byWord = [](const KeyWord& a, const KeyWord& b) { return a.word != b.word ? a.word < b.word : a.bytes < b.bytes; };
    if (end - begin < 256) {
        std::sort(words.begin() + ptrdiff_t(begin), words.begin() + ptrdiff_t(end), byWord);
        return;
    }
    spare.resize(end - begin);
    KeyWord* from = words.data() + begin;
    KeyWord* to = spare.data();
    const size_t count = end - begin;
    // Least significant first: the byte count, then the word's bytes from its last to its first.
    for (int digit = -1; digit < 8; ++digit) {
        auto digitOf = [digit](const KeyWord& w) {
            return digit < 0 ? size_t(w.bytes) : size_t((w.word >> (8 * digit)) & 0xff);
        };
        size_t offsets[256] = {};
        for (size_t i = 0; i < count; ++i) ++offsets[digitOf(from[i])];
        if (offsets[digitOf(from[0])] == count) continue;  // one value for all: nothing moves
        size_t sum = 0;
        for (size_t& offset : offsets) sum += std::exchange(offset, sum);
        for (size_t i = 0; i < count; ++i) to[offsets[digitOf(from[i])]++] = from[i];
        std::swap(from, to);
    }
    if (from != words.data() + begin) std::copy(from, from + count, words.data() + begin);
}

// Ranks keyed names so that comparing two ranks answers as comparing their keys and then their bytes (equal
// names share a rank): a sort by ranks then takes the steps of a sort by keys. Keys are ordered eight bytes at a
// time, each run of keys equal so far by its next eight bytes, and runs of equal keys by the names' bytes. A key
// that ends sorts before one it begins (its padding bytes are zeros, or it has fewer bytes in the word).
std::vector<uint32_t> rankKeyedNames(std::string_view keys, const std::vector<Entry>& entries,
                                     const std::vector<RecordPointer>& records) {
    auto wordAt = [&](uint32_t index, size_t from) {
        const Entry& entry = entries[index];
        const size_t rest = entry.length > from ? entry.length - from : 0;
        const std::string_view key(keys.data() + entry.offset + from, std::min<size_t>(rest, 8));
        return KeyWord{leadingBytes(key), uint32_t(key.size()), index};
    };
    std::vector<KeyWord> words(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) words[i] = wordAt(uint32_t(i), 0);
    std::vector<uint32_t> ranks(entries.size());
    uint32_t next = 0;
    // Runs still to order, the leftmost on top, so ranks are handed out in order.
    struct Run {
        size_t begin, end, from;
        bool equalKeys;
    };
    std::vector<Run> runs{{0, words.size(), 0, false}};
    std::vector<Run> found;
    std::vector<KeyWord> spare;
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        auto begin = words.begin() + ptrdiff_t(run.begin), end = words.begin() + ptrdiff_t(run.end);
        if (run.equalKeys) {
            std::sort(begin, end, [&](const KeyWord& a, const KeyWord& b) {
                return records[a.index]->name < records[b.index]->name;
            });
            for (auto at = begin; at != end; ++at) {
                if (at != begin && records[(at - 1)->index]->name < records[at->index]->name) ++next;
                ranks[at->index] = next;
            }
            ++next;
            continue;
        }
        if (run.from > 0)
            for (auto at = begin; at != end; ++at) *at = wordAt(at->index, run.from);
        sortKeyWords(words, run.begin, run.end, spare);
        found.clear();
        for (size_t first = run.begin; first < run.end;) {
            size_t last = first + 1;
            while (last < run.end && words[last].word == words[first].word && words[last].bytes == words[first].bytes)
                ++last;
            // Keys that go on past this word are ordered by the next; shorter ones end here, all equal.
            const bool goesOn = words[first].bytes == 8 && last - first > 1;
            found.push_back({first, last, run.from + 8, !goesOn});
            first = last;
        }
        runs.insert(runs.end(), found.rbegin(), found.rend());
    }
    return ranks;
}

// The records lie all over the heap: reading every name through its record made sorting a large library cost
// more than querying it. std::sort takes the same steps for the same answers of its comparison, so sorting small
// entries gives the permutation sorting the records would give, ties between equal names included. Plain ASCII
// names (nearly all) carry a key, side by side with the others, that answers every comparison between two of them
// as the name order does, in a byte comparison, mostly of their first eight bytes; other pairs read the names.
// Fresh memory costs a page fault per page, so the entries are small and the records are permuted in place.
// False, with the records untouched, when the keys do not fit the entries' offsets.
bool sortByLocalizedName(std::vector<RecordPointer>& records) {
    // A key takes a byte a character and five more a run of digits. Room for exactly that much: a larger block
    // changes how the allocator serves every later list (it raises its threshold for fresh mappings).
    size_t longest = 0;
    for (const RecordPointer& record : records) {
        const std::string& name = record->name;
        longest += name.size();
        for (size_t i = 0; i < name.size(); ++i)
            if (name[i] >= '0' && name[i] <= '9' && (i == 0 || name[i - 1] < '0' || name[i - 1] > '9')) longest += 5;
    }
    if (longest > INT32_MAX || records.size() > UINT32_MAX) return false;
    const std::unique_ptr<char[]> room = std::make_unique_for_overwrite<char[]>(longest + 1);
    char* written = room.get();
    std::vector<Entry> entries;
    entries.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        char* const end = writeNameKey(records[i]->name, written);
        const bool keyed = end != nullptr;
        const std::string_view key(written, keyed ? size_t(end - written) : 0);
        entries.push_back({leadingBytes(key), uint32_t(written - room.get()), uint32_t(key.size()), keyed, uint32_t(i)});
        if (keyed) written = end;
    }
    const std::string_view keys(room.get(), size_t(written - room.get()));
    // Comparing two ranks answers as the comparison below, so the sort takes the same steps; far cheaper than
    // comparing keys that share their first eight bytes (the words and numbers after a common first word).
    if (std::all_of(entries.begin(), entries.end(), [](const Entry& entry) { return entry.keyed; })) {
        const std::vector<uint32_t> ranks = rankKeyedNames(keys, entries, records);
        struct Ranked {
            uint32_t rank, index;
        };
        std::vector<Ranked> ranked(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) ranked[i] = {ranks[entries[i].index], entries[i].index};
        std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
        for (size_t i = 0; i < entries.size(); ++i) entries[i].index = ranked[i].index;
    } else std::sort(entries.begin(), entries.end(), [&keys, &records](const Entry& a, const Entry& b) {
        const std::string& nameA = records[a.index]->name;
        const std::string& nameB = records[b.index]->name;
        if (!a.keyed || !b.keyed) return compareNamesLocalized(nameA, nameB) < 0;
        if (a.leading != b.leading) return a.leading < b.leading;
        const int order = std::string_view(keys.data() + a.offset, a.length)
                              .compare(std::string_view(keys.data() + b.offset, b.length));
        return order != 0 ? order < 0 : nameA < nameB;
    });
    // Each place takes the record its entry names, one cycle of the permutation at a time.
    for (size_t start = 0; start < entries.size(); ++start) {
        if (entries[start].index == start) continue;
        RecordPointer held = std::move(records[start]);
        size_t at = start;
        while (entries[at].index != start) {
            const size_t from = entries[at].index;
            records[at] = std::move(records[from]);
            entries[at].index = uint32_t(at);
            at = from;
        }
        records[at] = std::move(held);
        entries[at].index = uint32_t(at);
    }
    return true;
}

}  // namespace

void sortPresetRecords(std::vector<RecordPointer>& records,
                       const std::function<bool(const RecordPointer&, const RecordPointer&)>& order) {
    if (!order) return;
    const NameOrder* plain = order.target<NameOrder>();
    if (!(plain && *plain == &byLocalizedName && sortByLocalizedName(records)))
        std::sort(records.begin(), records.end(), order);
}

}  // namespace QV_Presets
