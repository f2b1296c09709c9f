#pragma once
// Sorting the rows of a preset list.
#include <functional>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "QV_Files/Database/QV_PresetRecord.h"

namespace QV_Presets {

using PresetRecordOrder =
    std::function<bool(const std::unique_ptr<PresetRecord>&, const std::unique_ptr<PresetRecord>&)>;

// The sort keys of the browser's order by name of a list's records, written as its rows are read: each name is at
// hand then, where the sort would fetch every record from all over the heap again.
class PresetNameKeys {
public:
    PresetNameKeys();
    ~PresetNameKeys();
    PresetNameKeys(const PresetNameKeys&) = delete;
    PresetNameKeys& operator=(const PresetNameKeys&) = delete;

    // The key of the next record's name.
    void add(std::string_view name);

private:
    friend bool sortByKeys(std::vector<std::unique_ptr<PresetRecord>>& records, PresetNameKeys& keys);
    size_t count() const { return offsets_.size(); }
    bool fits() const { return fits_; }
    std::string_view keys() const { return {room_.get(), written_}; }

    std::unique_ptr<char[]> room_;
    size_t written_ = 0, capacity_ = 0;
    std::vector<uint32_t> offsets_;  // where each key begins
    std::vector<bool> keyed_;        // filled only once a name has no key
    std::string names_;              // the names back to back, for telling apart names whose keys are equal
    std::vector<uint32_t> nameOffsets_;
    bool fits_ = true;               // the offsets can hold every key
};

// Whether order is the browser's order by name.
bool ordersByLocalizedName(const PresetRecordOrder& order);

// Sorts as std::sort does with `order`, to the same permutation; the browser's order by name takes a faster way,
// with the keys of the records' names in their order when given.
void sortPresetRecords(std::vector<std::unique_ptr<PresetRecord>>& records, const PresetRecordOrder& order,
                       PresetNameKeys* keys = nullptr);

}  // namespace QV_Presets
