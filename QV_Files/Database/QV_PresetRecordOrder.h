#pragma once
// Sorting the rows of a preset list.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "QV_Files/Database/QV_PresetRecord.h"

namespace QV_Presets {

// The sort keys of the browser's order by name of a list's names, written as its rows are read: each name is at
// hand then, where sorting afterwards would fetch every record from all over the heap again.
class PresetNameKeys {
public:
    PresetNameKeys();
    ~PresetNameKeys();
    PresetNameKeys(const PresetNameKeys&) = delete;
    PresetNameKeys& operator=(const PresetNameKeys&) = delete;

    // The key of the next name.
    void add(std::string_view name);
    // The order std::sort with byLocalizedName gives records of the names added: the i-th record in order is the
    // one whose name was added as from[i]. nameOf(k) gives back the k-th name added, which tells apart names with
    // equal keys and those that have none. Empty when the keys did not fit their room.
    std::vector<uint32_t> order(const std::function<std::string_view(uint32_t)>& nameOf);

private:
    std::unique_ptr<char[]> room_;
    size_t written_ = 0, capacity_ = 0;
    std::vector<uint32_t> offsets_;  // where each key begins
    std::vector<bool> keyed_;        // filled only once a name has no key
    bool fits_ = true;               // the offsets can hold every key
};

// Whether order is the browser's order by name.
bool ordersByLocalizedName(
    const std::function<bool(const std::unique_ptr<PresetRecord>&, const std::unique_ptr<PresetRecord>&)>& order);

// Sorts as std::sort does with `order`, to the same permutation; the browser's order by name takes a faster way.
void sortPresetRecords(std::vector<std::unique_ptr<PresetRecord>>& records,
                       const std::function<bool(const std::unique_ptr<PresetRecord>&,
                                                const std::unique_ptr<PresetRecord>&)>& order);

}  // namespace QV_Presets
