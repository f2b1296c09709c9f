#pragma once
// A small bounded dictionary of texts that travels as one line: entries in key order as key>value, separated by
// ':'. Inside keys and values '>' is written "\>" and ':' "\:"; a backslash itself is not escaped, so a text
// ending in '\' does not survive a round trip (its separator reads as escaped). The line is stored in patches,
// so its form must not change.
#include <map>
#include <string>
#include <vector>

class QV_KeyValueList {
public:
    explicit QV_KeyValueList(int maxEntries) : maxEntries_(maxEntries) {}

    // Replaces the value of an existing key; a new key beyond the limit is logged and dropped.
    void add(const std::string& key, const std::string& value);
    void remove(const std::string& key) { entries_.erase(key); }
    void clear() { entries_.clear(); }
    bool contains(const std::string& key) const { return entries_.count(key) != 0; }
    // Empty when the key is absent.
    std::string get(const std::string& key) const;
    bool containsValue(const std::string& value) const;
    // The first key in key order holding the value; empty when none does.
    std::string findKeyByValue(const std::string& value) const;
    std::vector<std::string> getKeys() const;
    size_t size() const { return entries_.size(); }

    std::string toString() const;
    // Replaces the content. Malformed entries are logged and skipped; parsing never stops early.
    void fromString(std::string text);

private:
    std::map<std::string, std::string> entries_;
    int maxEntries_;
};
