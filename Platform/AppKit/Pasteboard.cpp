/*
 * Keeps pasteboard items whose values are either stored bytes or promises that a provider fulfils
 * when a type is read. The pasteboard itself holds a list of such items and a count that rises
 * when its contents change.
 */
#include "Platform/AppKit/Pasteboard.h"

#include <algorithm>

namespace Platform::AppKit {

namespace {
uint64_t gNextSerial = 1;
}  // namespace

PasteboardItem::PasteboardItem() : serial_(gNextSerial++) {}

// Overwriting keeps the type's place in the order, and bytes set over a promise mean the provider
// is no longer asked for that type.
void PasteboardItem::setString(const std::string& type, std::string value) {
    for (Value& held : values_)
        if (held.type == type) {
            held.bytes = std::move(value);
            return;
        }
    values_.push_back({type, std::move(value)});
}

// An item has one provider, so a second call also redirects types promised earlier. Bytes already
// held for a listed type are dropped.
void PasteboardItem::setProvider(const std::vector<std::string>& types, PasteboardProvider provider) {
    provider_ = std::move(provider);
    for (const std::string& type : types) {
        auto held = std::find_if(values_.begin(), values_.end(), [&](const Value& value) { return value.type == type; });
        if (held != values_.end())
            held->bytes.reset();
        else
            values_.push_back({type, std::nullopt});
    }
}

std::vector<std::string> PasteboardItem::types() const {
    std::vector<std::string> names;
    for (const Value& value : values_) names.push_back(value.type);
    return names;
}

std::optional<std::string> PasteboardItem::stringForType(const std::string& type) {
    for (const Value& value : values_) {
        if (value.type != type) continue;
        if (value.bytes) return value.bytes;
        // The provider may set values of this item while it answers: nothing of values_ is held across the call.
        PasteboardProvider provider = provider_;
        // The answer is not stored here; unless the provider sets the value itself, the next read
        // asks it again.
        return provider ? provider(*this, type) : std::nullopt;
    }
    return std::nullopt;
}

Pasteboard& Pasteboard::general() {
    static Pasteboard pasteboard;
    return pasteboard;
}

void Pasteboard::clearContents() {
    items_.clear();
    ++changeCount_;
}

bool Pasteboard::writeObjects(const std::vector<PasteboardItemPtr>& items) {
    // Checked before anything is added, so one null item leaves both the list and the count
    // unchanged.
    if (std::any_of(items.begin(), items.end(), [](const PasteboardItemPtr& item) { return !item; })) return false;
    items_.insert(items_.end(), items.begin(), items.end());
    ++changeCount_;
    return true;
}

}  // namespace Platform::AppKit
