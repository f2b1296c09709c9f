#pragma once
// The view interface's module preset lists, with a stamp that changes whenever a list is added or removed: a
// control keeps the list it found by name until the stamp changes. Stamps come from one counter for the whole
// process, so a list kept from another interface is never taken for current.
#include <cstdint>
#include <memory>
#include <vector>

class ModulePresetList;

class ModulePresetLists {
public:
    using Lists = std::vector<std::unique_ptr<ModulePresetList>>;

    ModulePresetLists();
    void push_back(std::unique_ptr<ModulePresetList> list);
    void pop_back();
    bool empty() const { return lists_.empty(); }
    const std::unique_ptr<ModulePresetList>& back() const { return lists_.back(); }
    Lists::const_iterator begin() const { return lists_.begin(); }
    Lists::const_iterator end() const { return lists_.end(); }
    // Never zero.
    uint64_t stamp() const { return stamp_; }

private:
    Lists lists_;
    uint64_t stamp_;
};
