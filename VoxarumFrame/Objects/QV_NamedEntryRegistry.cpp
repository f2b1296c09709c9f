/*
 * Keeps named lists of keyed items in one process-wide store and answers lookups by list name, key
 * or abbreviated text. Lists are appended during loading and then searched linearly in
 * registration order, so the first match wins. Stepping and mask building work on the items of a
 * list found this way.
 */
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"

#include <deque>

#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace {

// Made on first use, so that registrations from other files' load-time initialisers always find it. A deque
// keeps every entry where it is when later lists are added, so a pointer kept since loading stays good.
std::deque<QV_NamedEntryRegistry::Entry>& registry() {
    static std::deque<QV_NamedEntryRegistry::Entry> entries;
    return entries;
}

constexpr int kMaxScore = 63;
constexpr int kMaskBits = 128;

}  // namespace

QV_NamedEntryRegistry::Entry* QV_NamedEntryRegistry::add(const std::string& name, const std::vector<Item>& items) {
    // Duplicates are not rejected: a second list of the same name is stored, but `find` keeps
    // returning the first.
    registry().push_back(Entry{std::string(), name, items});
    return &registry().back();
}

QV_NamedEntryRegistry::Entry* QV_NamedEntryRegistry::find(const std::string& name, const std::string& qualifier) {
    auto& entries = registry();
    if (!qualifier.empty())
        for (Entry& e : entries)
            if (e.name == name && e.qualifier == qualifier) return &e;
    for (Entry& e : entries)
        if (e.name == name && e.qualifier.empty()) return &e;
    return nullptr;
}

void QV_NamedEntryRegistry::applyMask(const char* name, QV_ParameterInfo& parameter) {
    // The mask is switched on and cleared before the lookup, so an unknown list name leaves no
    // value allowed.
    parameter.hasAllowedValues = 1;
    for (uint32_t& word : parameter.allowedValues) word = 0;
    Entry* entry = find(name ? name : "", "");
    if (!entry) return;
    // Key 37 sets bit 5 of word 1. Keys outside 0 to 127 are skipped, as they would index past the
    // mask.
    for (const Item& item : entry->items)
        if (item.key >= 0 && item.key < kMaskBits) parameter.allowedValues[item.key / 32] |= 1u << (item.key % 32);
}

int QV_NamedEntryRegistry::Entry::indexOfKey(int key) const {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].key == key) return int(i);
    return -1;
}

QV_NamedEntryRegistry::Item* QV_NamedEntryRegistry::Entry::findByKey(int key) {
    const int i = indexOfKey(key);
    return i < 0 ? nullptr : &items[size_t(i)];
}

QV_NamedEntryRegistry::Item* QV_NamedEntryRegistry::Entry::findByName(const char* text) {
    if (!text) return nullptr;
    Item* best = nullptr;
    // One above the limit, so that a score of 63 can still win.
    int bestScore = kMaxScore + 1;
    for (Item& item : items) {
        const int score = QV_STD::equalsIgnoreCase(item.name.c_str(), text);
        // A lower score is better and anything below 1 is no match. The strict comparison keeps
        // the earlier item on a tie.
        if (score >= 1 && score < bestScore) {
            best = &item;
            bestScore = score;
        }
    }
    return best;
}

QV_NamedEntryRegistry::Item* QV_NamedEntryRegistry::Entry::next(int key) {
    const int at = indexOfKey(key);
    if (at < 0) return nullptr;
    // With keys 3, -1, 5 in the list, stepping on from 3 skips the separator and gives 5.
    for (size_t i = size_t(at) + 1; i < items.size(); ++i)
        if (items[i].key >= 0) return &items[i];
    return nullptr;
}

QV_NamedEntryRegistry::Item* QV_NamedEntryRegistry::Entry::previous(int key) {
    const int at = indexOfKey(key);
    // An unknown key gives -1, so the loop starts at -2 and ends at once with null.
    for (int i = at - 1; i >= 0; --i)
        if (items[size_t(i)].key >= 0) return &items[size_t(i)];
    return nullptr;
}

std::optional<QV_NamedEntryRegistry::Item> QV_NamedEntryRegistry::Entry::getItem(int key) {
    // Returns a copy, so changes to it do not reach the shared list.
    if (Item* item = findByKey(key)) return *item;
    return std::nullopt;
}
