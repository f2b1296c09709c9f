// The typed-property lines of the GUI script: writing the values that differ from their defaults, and reading
// one value back from its text.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>

#include "QV_View/Objects/QV_GuiObject.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
using Property = QV_View_Property;

// Defaults are floats for every kind; integers compare with the default cut towards zero.
int32_t truncatedDefault(const Property& property) {
    // Converting a float outside the range of int32_t is undefined in C++, so NaN and the limits
    // are handled before the cast. In between, 2.9 becomes 2 and -2.9 becomes -2.
    const float value = property.defaultValue;
    if (std::isnan(value)) return 0;
    if (value <= static_cast<float>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// The capacity a text property declares; 0 when it declares none.
size_t textCapacity(const Property& property) {
    // For a text property, max holds the buffer size in bytes, including the terminating zero:
    // 32.0 means 31 bytes of text. NaN fails the comparison and also gives 0.
    return property.max >= 1.0f ? static_cast<size_t>(property.max) : 0;
}

// A text value, never read past the buffer it declares.
std::string_view textValue(const Property& property) {
    const char* text = static_cast<const char*>(property.value);
    const size_t capacity = textCapacity(property);
    // Without a declared capacity the text must be zero-terminated, since nothing else ends the
    // read.
    return {text, capacity ? strnlen(text, capacity) : std::strlen(text)};
}

// The value as the script writes it; nothing when it equals the default.
bool formatValue(const Property& property, fmt::memory_buffer& out) {
    switch (property.kind) {
        case Property::kFloat: {
            const float value = *static_cast<const float*>(property.value);
            const float fallback = property.defaultValue;
            // NaN never counts as equal to the default, so such a value always gets a line.
            if (value == fallback && !std::isnan(value) && !std::isnan(fallback)) return false;
            // The step picks the precision: a step of 0.001 writes 0.12345 in full, while a step
            // of 0.01 or more writes 0.126 as 0.13.
            if (property.step < 0.01f) fmt::format_to(std::back_inserter(out), "{:.5f}", value);
            else fmt::format_to(std::back_inserter(out), "{:.2f}", value);
            return true;
        }
        case Property::kInteger: {
            const int32_t value = *static_cast<const int32_t*>(property.value);
            // The default is cut the same way as when reading back, so a default of 2.9 leaves out
            // the value 2.
            if (value == truncatedDefault(property)) return false;
            // A value outside its names table is written as its number rather than read past the table.
            if (property.names && value >= 0 && value < QV_countNames(property.names))
                fmt::format_to(std::back_inserter(out), "{}", static_cast<const char*>(property.names[value]));
            else fmt::format_to(std::back_inserter(out), "{}", value);
            return true;
        }
        case Property::kText:
            fmt::format_to(std::back_inserter(out), "{}", textValue(property));
            return true;
        case Property::kYesNo: {
            const bool value = *static_cast<const bool*>(property.value);
            // Only a default of exactly 1.0 means YES; any other number stands for NO.
            if (value == (property.defaultValue == 1.0f)) return false;
            fmt::format_to(std::back_inserter(out), "{}", value ? "YES" : "NO");
            return true;
        }
        default:
            return false;
    }
}

// The array behind out must have room for kMaxProperties descriptors. The clamp keeps the callers'
// loops inside it whatever count the object returns; a negative count becomes 0, so nothing is
// visited.
int fetchProperties(iView_PropertyInterface* object, Property* out) {
    const int count = object->getProperties(out);
    return std::clamp(count, 0, int(iView_PropertyInterface::kMaxProperties));
}

// Cuts at the last whole UTF-8 character that leaves room for the terminating zero.
void copyBounded(char* target, size_t capacity, const char* text) {
    // The capacity must be at least 1, because the terminating zero is always written. With
    // capacity 4 and the four bytes of "abé", length starts at 3, where text[3] is the second byte
    // of é. The loop steps back to 2, the start of that character, and "ab" is stored.
    size_t length = std::strlen(text);
    if (length >= capacity) {
        length = capacity - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    // memmove allows the text to overlap the target, as when a property is set from its own
    // buffer.
    std::memmove(target, text, length);
    target[length] = 0;
}
}  // namespace

// Asks the object for its descriptors, then formats each value through the address its descriptor
// holds, so the lines show the object's state at the time of the call. Null keys and names are
// written as empty text.
void QV_GuiObject::outputPropertyLines(FILE* file, iView_PropertyInterface* object, const char* lineKey,
                                       const char* ownerKey, const char* ownerName, int id) {
    if (!object) return;
    if (!lineKey) lineKey = "";
    if (!ownerKey) ownerKey = "";
    if (!ownerName) ownerName = "";
    Property properties[kMaxProperties];
    const int count = fetchProperties(object, properties);
    for (int i = 0; i < count; ++i) {
        const Property& property = properties[i];
        QV_STD::printMessage("%d %s Property %s", i, ownerName, property.name);
        // formatValue reads through this pointer without checking it, so a descriptor without a
        // value must be skipped here.
        if (!property.value) continue;
        fmt::memory_buffer value;
        if (!formatValue(property, value)) continue;
        // Without a file the loop still logs each property but writes nothing.
        if (!file) continue;
        fmt::memory_buffer line;
        // Each line brings its own leading newline, so the last one written is left without an
        // ending newline.
        fmt::format_to(std::back_inserter(line), "\n{} {}='{}' name='{}' id='{}' value='{}'", lineKey, ownerKey,
                       ownerName, static_cast<const char*>(property.name), id, std::string_view(value.data(), value.size()));
        std::fwrite(line.data(), 1, line.size(), file);
    }
}

// Finds the descriptor by name and writes straight through its value pointer into the object. No
// message is sent from here, so telling others about the change is up to the caller or the object.
void QV_GuiObject::setPropertyFromText(iView_PropertyInterface* object, const char* name, const char* text) {
    if (!object || !name || !text) return;
    Property properties[kMaxProperties];
    const int count = fetchProperties(object, properties);
    for (int i = 0; i < count; ++i) {
        Property& property = properties[i];
        if (std::strncmp(property.name, name, Property::kNameSize) != 0) continue;
        // The first descriptor with the name decides: without a value pointer the call ends here,
        // and a later one of the same name is not tried.
        if (!property.value) return;
        switch (property.kind) {
            case Property::kFloat:
                QV_STD::SScanf(text, "%f", static_cast<float*>(property.value));
                break;
            case Property::kInteger: {
                int32_t* value = static_cast<int32_t*>(property.value);
                if (!property.names) {
                    QV_STD::SScanf(text, "%d", value);
                    break;
                }
                *value = QV_indexOfName(property.names, text);
                // The index found for the name must lie within min and max, both included,
                // otherwise the default is stored. With a range of 0 to 3 and a default of 1.0,
                // index 5 ends as 1.
                const float asFloat = static_cast<float>(*value);
                if (asFloat < property.min || asFloat > property.max) *value = truncatedDefault(property);
                break;
            }
            case Property::kText: {
                QV_STD::printMessage("QV_View_Property::Property_string %s - %s", name, text);
                const size_t capacity = textCapacity(property);
                // The buffer's size is unknown here, so any copy could run past its end; the old
                // text stays.
                if (capacity == 0) {
                    QV_STD::printMessage("ERROR: text property %s declares no capacity, text ignored", name);
                    break;
                }
                // Script lines quote their values with "'": a text holding one could not be written back.
                if (std::strchr(text, '\'') != nullptr) {
                    QV_STD::printMessage("ERROR: text property %s refuses a text with a quote, text ignored", name);
                    break;
                }
                copyBounded(static_cast<char*>(property.value), capacity, text);
                break;
            }
            // The match is exact and case-sensitive: "YES" as formatValue writes it sets true, and
            // every other text, "yes" included, sets false.
            case Property::kYesNo:
                *static_cast<bool*>(property.value) = std::strcmp(text, "YES") == 0;
                break;
            default:
                break;
        }
        return;
    }
}
