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

// The records lie all over the heap: reading every name through its record made sorting a large library cost
// more than querying it. The names are copied side by side once and sorted there. std::sort takes the same steps
// for the same answers of its comparison, so the permutation is the one sorting the records would give, ties
// between equal names included.
void sortByLocalizedName(std::vector<RecordPointer>& records) {
    size_t total = 0;
    for (const RecordPointer& record : records) total += record->name.size();
    std::string names;
    names.reserve(total);
    struct Entry {
        std::string_view name;
        uint32_t index;
    };
    std::vector<Entry> entries;
    entries.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t start = names.size();
        names += records[i]->name;
        entries.push_back({std::string_view(names.data() + start, records[i]->name.size()), uint32_t(i)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return compareNamesLocalized(a.name, b.name) < 0; });
    std::vector<RecordPointer> sorted;
    sorted.reserve(records.size());
    for (const Entry& entry : entries) sorted.push_back(std::move(records[entry.index]));
    records = std::move(sorted);
}

}  // namespace

void sortPresetRecords(std::vector<RecordPointer>& records,
                       const std::function<bool(const RecordPointer&, const RecordPointer&)>& order) {
    if (!order) return;
    const NameOrder* plain = order.target<NameOrder>();
    if (plain && *plain == &byLocalizedName && records.size() <= UINT32_MAX)
        sortByLocalizedName(records);
    else
        std::sort(records.begin(), records.end(), order);
}

}  // namespace QV_Presets
