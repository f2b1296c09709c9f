#pragma once
// Sorting the rows of a preset list.
#include <functional>
#include <memory>
#include <vector>

#include "QV_Files/Database/QV_PresetRecord.h"

namespace QV_Presets {

// Sorts as std::sort does with `order`, to the same permutation; the browser's order by name takes a faster way.
void sortPresetRecords(std::vector<std::unique_ptr<PresetRecord>>& records,
                       const std::function<bool(const std::unique_ptr<PresetRecord>&,
                                                const std::unique_ptr<PresetRecord>&)>& order);

}  // namespace QV_Presets
