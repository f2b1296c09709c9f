#pragma once
// Named values of any type that travel with an object (clipboard items, archive readers and writers). Copying the
// owner copies every value.
#include <any>
#include <map>
#include <optional>
#include <string>

class QV_UserDataMixIn {
public:
    virtual ~QV_UserDataMixIn() = default;

    void setUserData(const std::string& key, std::any value) { userData_[key] = std::move(value); }
    const std::any* getUserData(const std::string& key) const {
        auto found = userData_.find(key);
        return found == userData_.end() ? nullptr : &found->second;
    }
    bool hasUserData(const std::string& key) const { return getUserData(key) != nullptr; }
    // The value as a T; std::bad_any_cast when the key is absent or holds another type.
    template <typename T>
    T getUserDataAs(const std::string& key) const {
        const std::any* value = getUserData(key);
        if (value == nullptr) throw std::bad_any_cast();
        return std::any_cast<T>(*value);
    }
    // No value when the key is absent or holds something other than a std::string.
    std::optional<std::string> getUserDataString(const std::string& key) const {
        const std::any* value = getUserData(key);
        if (value == nullptr) return std::nullopt;
        if (const auto* text = std::any_cast<std::string>(value)) return *text;
        return std::nullopt;
    }
    const std::map<std::string, std::any>& allUserData() const { return userData_; }

private:
    std::map<std::string, std::any> userData_;
};
