#pragma once
// Named values of any type that an object carries for its owners (clipboard items, archive readers and writers,
// controls). Reading a missing key or a value of another type raises boost::bad_any_cast.
#include <boost/any.hpp>

#include <map>
#include <optional>
#include <string>
#include <utility>

class QV_UserDataMixIn {
public:
    virtual ~QV_UserDataMixIn() = default;

    void setUserData(const std::string& key, boost::any value) { userData_[key] = std::move(value); }
    bool hasUserData(const std::string& key) const { return userData_.find(key) != userData_.end(); }

    template <typename T>
    T getUserData(const std::string& key) const {
        auto found = userData_.find(key);
        if (found == userData_.end()) throw boost::bad_any_cast();
        return boost::any_cast<T>(found->second);
    }

    // No value when the key is absent or holds something other than a text.
    std::optional<std::string> getUserDataString(const std::string& key) const {
        auto found = userData_.find(key);
        if (found == userData_.end()) return std::nullopt;
        if (const std::string* text = boost::any_cast<std::string>(&found->second)) return *text;
        return std::nullopt;
    }

    const std::map<std::string, boost::any>& userData() const { return userData_; }

private:
    std::map<std::string, boost::any> userData_;
};
