#pragma once
// A named value that knows the other values of its list (its siblings) and can find one of them by name. The
// preference items and the NKS key definitions are lists of this kind: a current setting is a pointer to one value
// object, and choosing a setting by text means finding the sibling of that name.
//
// Threads: the sibling list is filled on the first findValue of each object; do that on one thread (the host's
// main thread) before other threads read the objects. After that the objects are only read.

#include <string>
#include <vector>

class SmartEnum {
public:
    explicit SmartEnum(const std::string& name);
    // Copies keep the name, the sibling list and the filled flag: list-building code copies values as it grows.
    SmartEnum(const SmartEnum&) = default;
    SmartEnum& operator=(const SmartEnum&) = default;
    virtual ~SmartEnum();

    // The first sibling whose name has exactly these bytes (same length, case-sensitive), or null. Fills the
    // sibling list on first use.
    virtual SmartEnum* findValue(const std::string& name);
    // Overrides append every value of the list, in list order, with addValue.
    virtual void fillValues() = 0;

    // Appends one sibling; no duplicate check, the filled flag stays as it is.
    void addValue(SmartEnum* value);

    const std::string& getName() const { return name_; }
    const std::vector<SmartEnum*>& getValues() const { return values_; }
    bool isFilled() const { return filled_; }

protected:
    // For lists that are complete when built: a later findValue must not append the siblings a second time.
    void markFilled() { filled_ = true; }

private:
    std::string name_;
    std::vector<SmartEnum*> values_;  // not owned
    bool filled_ = false;
};
