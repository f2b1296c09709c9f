#include "QV_Files/Database/QV_PresetRecordOrder.h"

#include <algorithm>
#include <initializer_list>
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

// A record's place in the name order, next to its index: equal names share a rank.
struct Ranked {
    uint32_t rank, index;
};

// Ranks keyed names so that comparing two ranks answers as comparing their keys and then their bytes (equal
// names share a rank): a sort by ranks then takes the steps of a sort by keys. `offsets` holds where each key
// begins in `keys`, and one more where the last ends. The names are first dealt out by their keys' first bytes;
// each such group is then ordered on its own, in words of eight key bytes, so that no buffer of words for the whole
// list is ever needed: each run of keys equal so far by its next eight bytes, and runs of equal keys by the names'
// bytes. A key that ends sorts before one it begins (its padding bytes are zeros, or it has fewer bytes in the
// word). Writes ranked[i] = {rank, i}.
template <typename NameOf>
void rankKeyedNames(std::string_view keys, const std::vector<uint32_t>& offsets, NameOf&& nameOf,
                    std::vector<Ranked>& ranked) {
    auto wordAt = [&](uint32_t index, size_t from) {
        const size_t length = offsets[index + 1] - offsets[index];
        const size_t rest = length > from ? length - from : 0;
        const std::string_view key(keys.data() + offsets[index] + from, std::min<size_t>(rest, 8));
        return KeyWord{leadingBytes(key), uint32_t(key.size()), index};
    };
    const size_t count = offsets.size() - 1;
    // The first word's top byte: the key's first byte, or zero for an empty key.
    auto firstByte = [&](size_t index) {
        return offsets[index + 1] > offsets[index] ? size_t(static_cast<unsigned char>(keys[offsets[index]])) : 0;
    };
    size_t starts[257] = {};
    for (size_t i = 0; i < count; ++i) ++starts[firstByte(i) + 1];
    for (size_t b = 0; b < 256; ++b) starts[b + 1] += starts[b];
    // Until every rank is known, the index fields hold the records dealt out by group and the rank fields are
    // written as ranks are found; neither is read for anything else.
    {
        size_t next[256];
        std::copy(starts, starts + 256, next);
        for (size_t i = 0; i < count; ++i) ranked[next[firstByte(i)]++].index = uint32_t(i);
    }
    uint32_t next = 0;
    struct Run {
        size_t begin, end, from;
        bool equalKeys;
    };
    std::vector<Run> runs, found;
    std::vector<KeyWord> words, spare;
    size_t largest = 0;
    for (size_t group = 0; group < 256; ++group) largest = std::max(largest, starts[group + 1] - starts[group]);
    words.reserve(largest);
    for (size_t group = 0; group < 256; ++group) {
        if (starts[group + 1] == starts[group]) continue;
        words.clear();
        for (size_t at = starts[group]; at < starts[group + 1]; ++at) words.push_back(wordAt(ranked[at].index, 0));
        // Runs still to order, the leftmost on top, so ranks are handed out in order.
        runs.push_back({0, words.size(), 0, false});
        while (!runs.empty()) {
            const Run run = runs.back();
            runs.pop_back();
            auto begin = words.begin() + ptrdiff_t(run.begin), end = words.begin() + ptrdiff_t(run.end);
            if (run.equalKeys) {
                std::sort(begin, end, [&](const KeyWord& a, const KeyWord& b) {
                    return nameOf(a.index) < nameOf(b.index);
                });
                for (auto at = begin; at != end; ++at) {
                    if (at != begin && nameOf((at - 1)->index) < nameOf(at->index)) ++next;
                    ranked[at->index].rank = next;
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
                while (last < run.end && words[last].word == words[first].word &&
                       words[last].bytes == words[first].bytes)
                    ++last;
                // Keys that go on past this word are ordered by the next; shorter ones end here, all equal.
                const bool goesOn = words[first].bytes == 8 && last - first > 1;
                found.push_back({first, last, run.from + 8, !goesOn});
                first = last;
            }
            runs.insert(runs.end(), found.rbegin(), found.rend());
        }
    }
    for (size_t i = 0; i < count; ++i) ranked[i].index = uint32_t(i);
}

// Lists with names the keys cannot stand for: entries are sorted by comparisons, keys where both have one.
template <typename NameOf>
void sortMixedNames(size_t count, std::string_view keys, const std::vector<uint32_t>& offsets,
                    const std::vector<bool>& keyed, NameOf&& nameOf, std::vector<Entry>& entries) {
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string_view key = keyed[i] ? keys.substr(offsets[i], offsets[i + 1] - offsets[i]) : std::string_view();
        entries.push_back({leadingBytes(key), offsets[i], uint32_t(key.size()), keyed[i], uint32_t(i)});
    }
    std::sort(entries.begin(), entries.end(), [&keys, &nameOf](const Entry& a, const Entry& b) {
        if (!a.keyed || !b.keyed) return compareNamesLocalized(nameOf(a.index), nameOf(b.index)) < 0;
        if (a.leading != b.leading) return a.leading < b.leading;
        const int order = std::string_view(keys.data() + a.offset, a.length)
                              .compare(std::string_view(keys.data() + b.offset, b.length));
        return order != 0 ? order < 0 : nameOf(a.index) < nameOf(b.index);
    });
}

// Puts each record at the place `from` gives it (from(i) is the index of the record that goes to i), one cycle of
// the permutation at a time; `from` is set to the identity on the way.
template <typename Source>
void permuteRecords(std::vector<RecordPointer>& records, Source&& from) {
    for (size_t start = 0; start < records.size(); ++start) {
        if (from(start) == start) continue;
        RecordPointer held = std::move(records[start]);
        size_t at = start;
        while (from(at) != start) {
            const size_t source = from(at);
            records[at] = std::move(records[source]);
            from(at) = uint32_t(at);
            at = source;
        }
        records[at] = std::move(held);
        from(at) = uint32_t(at);
    }
}

}  // namespace

// The records lie all over the heap: reading every name through its record made sorting a large library cost
// more than querying it. std::sort takes the same steps for the same answers of its comparison, so sorting small
// entries gives the permutation sorting the records would give, ties between equal names included. Plain ASCII
// names (nearly all) carry a key that answers every comparison between two of them as the name order does, in a
// byte comparison; a list of such names is sorted by ranks of the keys, other lists by comparisons. The keys lie
// back to back with only their offsets beside them.
std::vector<uint32_t> PresetNameKeys::order(const std::function<std::string_view(uint32_t)>& nameOf) {
    std::vector<uint32_t> from;
    if (!fits_) return from;
    const size_t count = offsets_.size();
    const std::string_view keys(room_.get(), written_);
    offsets_.push_back(uint32_t(written_));
    if (!keyed_.empty()) {
        std::vector<Entry> entries;
        sortMixedNames(count, keys, offsets_, keyed_, nameOf, entries);
        from.reserve(count);
        for (const Entry& entry : entries) from.push_back(entry.index);
    } else {
        // Comparing two ranks answers as comparing the keys and then the names, so the sort takes the same steps;
        // far cheaper than comparing keys that share their first eight bytes (the words and numbers after a common
        // first word).
        std::vector<Ranked> ranked(count);
        rankKeyedNames(keys, offsets_, nameOf, ranked);
        std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
        from.reserve(count);
        for (const Ranked& entry : ranked) from.push_back(entry.index);
    }
    offsets_.pop_back();
    return from;
}

PresetNameKeys::PresetNameKeys() = default;
PresetNameKeys::~PresetNameKeys() = default;

void PresetNameKeys::add(std::string_view name) {
    if (!fits_) return;
    // A key takes a byte a character and five more a run of digits: at most this much.
    const size_t most = name.size() + 5 * ((name.size() + 1) / 2);
    if (written_ + most > INT32_MAX || offsets_.size() >= UINT32_MAX) {
        fits_ = false;
        return;
    }
    if (written_ + most > capacity_) {
        // The room doubles: a list's rows come in without their count.
        const size_t capacity = std::max({2 * capacity_, written_ + most, size_t(64 * 1024)});
        std::unique_ptr<char[]> room = std::make_unique_for_overwrite<char[]>(capacity);
        std::copy(room_.get(), room_.get() + written_, room.get());
        room_ = std::move(room);
        capacity_ = capacity;
    }
    offsets_.push_back(uint32_t(written_));
    char* const end = writeNameKey(name, room_.get() + written_);
    if (end) {
        written_ = size_t(end - room_.get());
        if (!keyed_.empty()) keyed_.push_back(true);
    } else {
        if (keyed_.empty()) keyed_.assign(offsets_.size() - 1, true);
        keyed_.push_back(false);
    }
}

bool ordersByLocalizedName(const std::function<bool(const RecordPointer&, const RecordPointer&)>& order) {
    const NameOrder* plain = order ? order.target<NameOrder>() : nullptr;
    return plain && *plain == &byLocalizedName;
}

void sortPresetRecords(std::vector<RecordPointer>& records,
                       const std::function<bool(const RecordPointer&, const RecordPointer&)>& order) {
    if (!order) return;
    if (ordersByLocalizedName(order)) {
        PresetNameKeys keys;
        for (const RecordPointer& record : records) keys.add(record->name);
        std::vector<uint32_t> from = keys.order([&records](uint32_t i) { return std::string_view(records[i]->name); });
        if (!from.empty() || records.empty()) {
            permuteRecords(records, [&from](size_t at) -> uint32_t& { return from[at]; });
            return;
        }
    }
    std::sort(records.begin(), records.end(), order);
}

}  // namespace QV_Presets
