#pragma once
// The process-wide table of named value lists (menus such as "OscFXMenu" or "ModulationMenu"). Engine source
// files register their lists while the program loads; afterwards the table does not change and is read from any
// thread without a lock. Entries never move, so the pointers handed out stay valid for the program's run.

#include <optional>
#include <string>
#include <vector>

struct QV_ParameterInfo;

class QV_NamedEntryRegistry {
public:
    struct Item {
        int key = 0;  // negative: no value (a separator); stepping and masks skip it
        std::string name;
    };

    struct Entry {
        std::string qualifier;
        std::string name;
        std::vector<Item> items;

        Item* findByKey(int key);
        // The item whose name the text abbreviates best: same first letter, the other letters in order, the match
        // completing soonest (before index 64); the earliest item wins a tie.
        Item* findByName(const char* text);
        // The neighbours with a value of the first item with that key.
        Item* next(int key);
        Item* previous(int key);
        std::optional<Item> getItem(int key);

    private:
        int indexOfKey(int key) const;
    };

    // Appends a list with an empty qualifier; returns the new entry.
    static Entry* add(const std::string& name, const std::vector<Item>& items);
    // The first list of that name with that qualifier, else the first with an empty qualifier; null when none.
    static Entry* find(const std::string& name, const std::string& qualifier);
    // Puts the parameter's value mask in force with exactly the keys of the list (0..127) allowed.
    static void applyMask(const char* name, QV_ParameterInfo& parameter);

    // Registers a list once while the program loads: `static QV_NamedEntryRegistry::Registration r{...};`.
    struct Registration {
        Registration(const std::string& name, const std::vector<Item>& items) { add(name, items); }
    };
};
