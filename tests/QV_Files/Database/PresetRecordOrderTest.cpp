#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Database/QV_PresetRecordOrder.h"

namespace {

using QV_Presets::PresetRecord;
using Records = std::vector<std::unique_ptr<PresetRecord>>;

// Few distinct names, so most have twins whose order only the sort's own steps decide.
const std::vector<std::string> foldedNames = {"Pad 2",   "pad 2",  "Pad 10", "Pad 010",  "Bass",     "bass",  "Lead",
                                              "Straße",  "Strasse", "Ｐａｄ 1", "Pae\xCC\x81", "Paf",   "Pad 1\xC2\xB2",
                                              "A\xff",   "",        "Glass 7 b", "Glass 007 a"};
// Plain ASCII names that differ late, in digit runs (length, value, leading zeros), against signs on either side of
// the digits and letters, in case only, as prefixes of each other; with a few folded ones among them.
const std::vector<std::string> plainNames = {
    "Warm Pad 12",  "warm pad 12", "Warm Pad 012", "Warm Pad 2",  "Warm Pad 2 b", "Warm Pad 2b",  "Warm Pad 20",
    "Warm Pad",     "Warm Pad ",   "Warm Pads",    "Warm Pad-1",  "Warm Pad:1",   "Warm Pad_1",   "Warm Pad~1",
    "a1b",          "a10",         "a01b",         "a1",          "a",            "A",            "0",
    "00",           "000001",      "1",            "Bright 99999999999999999999", "Bright 100000000000000000000",
    "Bright Pluck", "bright pluck 3", "Bright\tPluck", "Ｗarm Pad 12", "Warm Pad 1\xC2\xB2", "Warm Pad 1"};

// Only plain ASCII: such lists are ordered through ranks of their keys, word by word. Names alike for more than
// eight key bytes (and runs of them), keys ending on and just past a word's end, digit runs whose counts give zero
// bytes, and case-only twins.
const std::vector<std::string> asciiNames = {
    "Warm Pad 12",      "warm pad 12",      "Warm Pad 012",     "Warm Pad 2",       "Warm Pad 2 b",
    "Warm Pad 20",      "Warm Pad",         "Warm Pa",          "Warm Pad ",        "Warm Pads",
    "Bright string 45", "Bright string 5",  "bright String 45", "Bright string 045", "Bright strings",
    "Bright string",    "Bright strin",     "Bright st",        "Bright s",         "Bright",
    "Glass Bell Long Release Soft 7",       "Glass Bell Long Release Soft 07",      "Glass Bell Long Release Soft",
    "glass bell long release soft 7 B",     "Glass Bell Long Release Soft 70",      "abcdefgh",
    "abcdefghi",        "ABCDEFGH",         "abcdefg",          "0",                "00",
    "",                 "1 2 3 4 5 6 7 8 9", "1 2 3 4 5 6 7 8 10", "a\x7f",          "a~"};

Records shuffledRecords(size_t count, unsigned seed, const std::vector<std::string>& names) {
    std::mt19937 random(seed);
    Records records;
    for (size_t i = 0; i < count; ++i) {
        auto record = std::make_unique<PresetRecord>();
        record->id = int64_t(i);
        record->name = names[random() % names.size()];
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
    for (const auto* names : {&foldedNames, &plainNames, &asciiNames}) {
        // Long runs of alike keys are ordered by a radix sort, short ones by comparisons.
        for (size_t count : {size_t(5000), size_t(200)}) {
            for (unsigned seed : {1u, 2u, 3u}) {
                Records expected = shuffledRecords(count, seed, *names), actual = shuffledRecords(count, seed, *names);
                std::sort(expected.begin(), expected.end(), QV_Presets::byLocalizedName);
                QV_Presets::sortPresetRecords(actual, QV_Presets::byLocalizedName);
                ASSERT_EQ(ids(actual), ids(expected)) << "seed " << seed << ", " << count << " records";
            }
        }
    }
}

TEST(PresetRecordOrder, AnyOtherOrderIsSortedAsGivenAndNoneLeavesTheRows) {
    Records records = shuffledRecords(100, 4, foldedNames);
    QV_Presets::sortPresetRecords(records, [](const auto& a, const auto& b) { return a->id > b->id; });
    EXPECT_EQ(records.front()->id, 99);
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), [](const auto& a, const auto& b) { return a->id > b->id; }));
    QV_Presets::sortPresetRecords(records, {});
    EXPECT_EQ(records.front()->id, 99);
}
