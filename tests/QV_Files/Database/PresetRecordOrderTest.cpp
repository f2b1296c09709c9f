#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Database/QV_PresetRecordOrder.h"

namespace {

using QV_Presets::PresetRecord;
using Records = std::vector<std::unique_ptr<PresetRecord>>;

Records shuffledRecords(size_t count, unsigned seed) {
    // Few distinct names, so most have twins whose order only the sort's own steps decide.
    static const char* const names[] = {"Pad 2",   "pad 2",  "Pad 10", "Pad 010",  "Bass",     "bass",  "Lead",
                                        "Straße",  "Strasse", "Ｐａｄ 1", "Pae\xCC\x81", "Paf",   "Pad 1\xC2\xB2",
                                        "A\xff",   "",        "Glass 7 b", "Glass 007 a"};
    std::mt19937 random(seed);
    Records records;
    for (size_t i = 0; i < count; ++i) {
        auto record = std::make_unique<PresetRecord>();
        record->id = int64_t(i);
        record->name = names[random() % std::size(names)];
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<int64_t> ids(const Records& records) {
    std::vector<int64_t> result;
    for (const auto& record : records) result.push_back(record->id);
    return result;
}

}  // namespace

TEST(PresetRecordOrder, TheBrowsersOrderGivesTheSamePermutationAsSortingTheRecords) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Records expected = shuffledRecords(5000, seed), actual = shuffledRecords(5000, seed);
        std::sort(expected.begin(), expected.end(), QV_Presets::byLocalizedName);
        QV_Presets::sortPresetRecords(actual, QV_Presets::byLocalizedName);
        ASSERT_EQ(ids(actual), ids(expected)) << "seed " << seed;
    }
}

TEST(PresetRecordOrder, AnyOtherOrderIsSortedAsGivenAndNoneLeavesTheRows) {
    Records records = shuffledRecords(100, 4);
    QV_Presets::sortPresetRecords(records, [](const auto& a, const auto& b) { return a->id > b->id; });
    EXPECT_EQ(records.front()->id, 99);
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), [](const auto& a, const auto& b) { return a->id > b->id; }));
    QV_Presets::sortPresetRecords(records, {});
    EXPECT_EQ(records.front()->id, 99);
}
