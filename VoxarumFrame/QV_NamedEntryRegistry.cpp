#include "VoxarumFrame/QV_NamedEntryRegistry.h"

#include <deque>

namespace QV_NamedEntryRegistry {
namespace {
// Built on first use, so registrations from other files' static initialisers find it ready.
std::deque<Entry>& entries() {
    static std::deque<Entry> registry;
    return registry;
}

Entry* firstWith(const std::string& name, const std::string& qualifier) {
    for (Entry& entry : entries())
        if (entry.name == name && entry.qualifier == qualifier) return &entry;
    return nullptr;
}
}  // namespace

Entry* add(const std::string& name, const std::vector<Item>& items) {
    entries().push_back(Entry{std::string(), name, items});
    return &entries().back();
}

Entry* find(const std::string& name, const std::string& qualifier) {
    if (!qualifier.empty())
        if (Entry* entry = firstWith(name, qualifier)) return entry;
    return firstWith(name, std::string());
}

}  // namespace QV_NamedEntryRegistry
