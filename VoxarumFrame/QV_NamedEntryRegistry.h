#pragma once
// The process-wide table of named value lists (menus such as "OscFXMenu"): engine code registers its lists while
// the program loads, the editor and the parameter code look them up by name afterwards.
//
// Entries live in a deque so that the pointers handed out stay valid while later lists are added. Registration
// happens during static initialisation or on the main thread; the audio thread never touches the registry.

#include <string>
#include <vector>

namespace QV_NamedEntryRegistry {

struct Item {
    int key;  // negative keys (the "-" separator is -1) stand for no value
    std::string name;
};

struct Entry {
    std::string qualifier;
    std::string name;
    std::vector<Item> items;  // in registration order
};

// Appends an entry with an empty qualifier and a copy of the items; the entry is never removed.
Entry* add(const std::string& name, const std::vector<Item>& items);
// The first entry with that name and qualifier; with an empty qualifier, or when none matches, the first entry
// with that name and an empty qualifier; null when there is neither.
Entry* find(const std::string& name, const std::string& qualifier);

}  // namespace QV_NamedEntryRegistry
