#include "QV_Files/Database/QV_PresetRecordOrder.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "QV_Files/Database/QV_PresetListDatabase.h"

namespace QV_Presets {

namespace {

using RecordPointer = std::unique_ptr<PresetRecord>;
using NameOrder = bool (*)(const RecordPointer&, const RecordPointer&);

// A sort key for a plain ASCII name whose bytes compare as the name order compares the names: each character
// lowered and raised by one (so that no character reads as the zero padding of a short key), each run of digits as one token (a byte that
// stands for any digit against a character, then the count of its significant digits, the digits, and the count
// of its leading zeros); names whose keys are equal differ at most in case and the order takes their bytes. Returns
// false, with the key unfinished, for a name the key cannot stand for (past ASCII: folding and composing decide).
bool appendNameKey(std::string_view name, std::string& key) {
    constexpr size_t maxCount = 0xffff;
    auto appendCount = [&](size_t count) {
        key += char(count >> 8);
        key += char(count & 0xff);
    };
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) return false;
        if (c < '0' || c > '9') {
            key += char((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) + 1);
            ++i;
            continue;
        }
        size_t value = i;
        while (value < name.size() && name[value] == '0') ++value;
        size_t end = value;
        while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
        if (end - value > maxCount || value - i > maxCount) return false;
        key += char('0' + 1);
        appendCount(end - value);
        key.append(name.data() + value, end - value);
        appendCount(value - i);
        i = end;
    }
    return true;
}

uint64_t leadingBytes(std::string_view key) {
    uint64_t bytes = 0;
    for (size_t i = 0; i < 8 && i < key.size(); ++i) bytes |= uint64_t(static_cast<unsigned char>(key[i])) << (56 - 8 * i);
    return bytes;
}

// The records lie all over the heap: reading every name through its record made sorting a large library cost
// more than querying it. std::sort takes the same steps for the same answers of its comparison, so sorting small
// entries gives the permutation sorting the records would give, ties between equal names included. Plain ASCII
// names (nearly all) carry a key, side by side with the others, that answers every comparison between two of them
// as the name order does, in a byte comparison, mostly of their first eight bytes; other pairs read the names.
// Fresh memory costs a page fault per page, so the entries are small and the records are permuted in place.
// False, with the records untouched, when the keys do not fit the entries' offsets.
bool sortByLocalizedName(std::vector<RecordPointer>& records) {
    // A key takes at most five bytes a character (a run of one digit).
    size_t longest = 0, names = 0;
    for (const RecordPointer& record : records) {
        longest += 5 * record->name.size();
        names += record->name.size();
    }
    if (longest > INT32_MAX || records.size() > UINT32_MAX) return false;
    std::string keys;
    keys.reserve(names + 8 * records.size());
    struct Entry {
        uint64_t leading;
        uint32_t offset;
        uint32_t length : 31, keyed : 1;
        uint32_t index;
    };
    std::vector<Entry> entries;
    entries.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t offset = keys.size();
        const bool keyed = appendNameKey(records[i]->name, keys);
        if (!keyed) keys.resize(offset);
        const std::string_view key(keys.data() + offset, keys.size() - offset);
        entries.push_back({leadingBytes(key), uint32_t(offset), uint32_t(key.size()), keyed, uint32_t(i)});
    }
    std::sort(entries.begin(), entries.end(), [&keys, &records](const Entry& a, const Entry& b) {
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
