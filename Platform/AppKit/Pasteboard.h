#pragma once
// The process-wide pasteboard of the Linux editor: items that each hold values by type name (bytes: text, a
// file URL, data) and types promised to a provider that answers them when a reader asks. Every write (clearing
// included) raises the change count, so that readers can tell whether anybody wrote since they last looked.
// Another program's content arrives through the same writer calls. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Platform::AppKit {

class PasteboardItem;

// Answers a promised type of the item; none when it cannot.
using PasteboardProvider = std::function<std::optional<std::string>(PasteboardItem& item, const std::string& type)>;

class PasteboardItem {
public:
    PasteboardItem();
    // Sets the value of the type (replacing an earlier value or promise of it).
    void setString(const std::string& type, std::string value);
    // The provider answers the types when they are read.
    void setProvider(const std::vector<std::string>& types, PasteboardProvider provider);
    // The types in the order they were set.
    std::vector<std::string> types() const;
    // The same one by one, without copies: valid until the item changes (a provider may set values while it
    // answers, so a reader of an item with one takes copies).
    size_t typeCount() const { return values_.size(); }
    const std::string& typeAt(size_t index) const { return values_[index].type; }
    bool hasProvider() const { return bool(provider_); }
    // The value of the type; a promised type asks its provider.
    std::optional<std::string> stringForType(const std::string& type);
    // Unique in the process; tells the item apart from another one with the same content.
    uint64_t serial() const { return serial_; }

private:
    struct Value {
        std::string type;
        std::optional<std::string> bytes;  // none: promised
    };
    std::vector<Value> values_;
    PasteboardProvider provider_;
    uint64_t serial_;
};

using PasteboardItemPtr = std::shared_ptr<PasteboardItem>;

class Pasteboard {
public:
    static Pasteboard& general();

    uint64_t changeCount() const { return changeCount_; }
    // Removes every item.
    void clearContents();
    // Appends the items; false (nothing written) when one of them is missing.
    bool writeObjects(const std::vector<PasteboardItemPtr>& items);
    const std::vector<PasteboardItemPtr>& items() const { return items_; }

    // A window system's clipboard that other programs own is read in through this before a paste looks at the
    // pasteboard (the reader writes their content here, or leaves everything as it is); none by default.
    void setSystemReader(std::function<void()> reader) { systemReader_ = std::move(reader); }
    void readFromSystem() {
        if (systemReader_) systemReader_();
    }

private:
    std::vector<PasteboardItemPtr> items_;
    std::function<void()> systemReader_;
    uint64_t changeCount_ = 0;
};

}  // namespace Platform::AppKit
