/*
 * Builds descriptors for live values of four kinds, turns those values into text and compares them
 * with their defaults. A descriptor holds only a pointer, so the value must outlive it, and
 * formatting and comparing read what it holds at that moment. The kind alone decides how the
 * untyped pointer is cast, so kind and value type must agree.
 */
#include "QV_View/Objects/QV_View_Property.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace {
// Fills what the factories have in common; the remaining fields keep the struct's defaults until
// the factory sets them.
QV_View_Property describe(int32_t kind, const char* name, void* value) {
    QV_View_Property property;
    property.kind = kind;
    QV_STD::strcpy32(property.name, name ? name : "");
    property.value = value;
    return property;
}
}  // namespace

QV_View_Property QV_View_Property::floatValue(const char* name, float* value, float min, float max,
                                              float defaultValue, float step) {
    QV_View_Property property = describe(kFloat, name, value);
    property.min = min;
    property.max = max;
    property.defaultValue = defaultValue;
    property.step = step;
    return property;
}

// Range and default are stored as floats, which cannot hold every whole number beyond 16777216
// exactly.
QV_View_Property QV_View_Property::integer(const char* name, int32_t* value, float min, float max,
                                           float defaultValue, const NameCell* names) {
    QV_View_Property property = describe(kInteger, name, value);
    property.names = names;
    property.min = min;
    property.max = max;
    property.defaultValue = defaultValue;
    property.step = 1.0f;
    return property;
}

QV_View_Property QV_View_Property::text(const char* name, char* buffer, size_t capacity) {
    QV_View_Property property = describe(kText, name, buffer);
    property.max = static_cast<float>(capacity);
    return property;
}

QV_View_Property QV_View_Property::yesNo(const char* name, bool* value, bool defaultYes) {
    QV_View_Property property = describe(kYesNo, name, value);
    property.max = 1.0f;
    property.defaultValue = defaultYes ? 1.0f : 0.0f;
    return property;
}

// Only a cell that starts with a zero character stops the count, so a table without one would be
// read past its end.
int QV_countNames(const QV_View_Property::NameCell* names) {
    int count = 0;
    if (names)
        while (names[count][0] != 0) ++count;
    return count;
}

// Names are tried before numbers. With the table "Off", "On" the text "On" gives 1, while "7"
// matches no name and gives 7: a number is not checked against the table's size.
int QV_indexOfName(const QV_View_Property::NameCell* names, const char* text) {
    if (!text) return -1;
    const int count = QV_countNames(names);
    for (int i = 0; i < count; ++i)
        if (std::strncmp(names[i], text, QV_View_Property::kNameSize) == 0) return i;

    const char* end = text + std::strlen(text);
    int number = 0;
    const auto [stop, error] = std::from_chars(text, end, number);
    // from_chars stops at the first character that doesn't fit, so "12px" is refused because stop
    // falls short of the end. Leading blanks and a leading '+' are refused as well.
    if (text == end || error != std::errc() || stop != end) return -1;
    return number;
}

void QV_View_Property::formatValue(const QV_View_Property& property, char* out, int size) {
    if (!out || size <= 0) return;
    // Ended up front, so a null value or an unknown kind leaves an empty text.
    out[0] = 0;
    if (!property.value) return;
    switch (property.kind) {
        case kFloat:
            std::snprintf(out, size_t(size), property.step < 0.01f ? "%.5f" : "%f",
                          double(*static_cast<const float*>(property.value)));
            break;
        case kInteger: {
            const int32_t value = *static_cast<const int32_t*>(property.value);
            // A value outside the table is written as a number: with three names, 1 prints the
            // second name and 5 prints "5", a form QV_indexOfName can read back.
            if (property.names && value >= 0 && value < QV_countNames(property.names))
                std::snprintf(out, size_t(size), "%.*s", kNameSize, property.names[value]);
            else std::snprintf(out, size_t(size), "%d", value);
            break;
        }
        case kText: {
            const size_t capacity = property.max >= 1.0f ? size_t(property.max) : 0;
            const char* text = static_cast<const char*>(property.value);
            // With a capacity, the read stays inside the buffer even if no zero ends it; with a
            // capacity of 0 the text must be zero-terminated.
            const int length = int(capacity ? strnlen(text, capacity) : std::strlen(text));
            std::snprintf(out, size_t(size), "%.*s", length, text);
            break;
        }
        case kYesNo:
            std::snprintf(out, size_t(size), "%s", *static_cast<const bool*>(property.value) ? "YES" : "NO");
            break;
        default:
            break;
    }
}

bool QV_View_Property::isChanged(const QV_View_Property& property) {
    if (!property.value) return false;
    switch (property.kind) {
        // An exact comparison without tolerance, so the smallest deviation counts as a change.
        case kFloat: return *static_cast<const float*>(property.value) != property.defaultValue;
        // The cast drops any fraction of the default, so 2.9 is compared as 2.
        case kInteger: return *static_cast<const int32_t*>(property.value) != int32_t(property.defaultValue);
        case kText: return static_cast<const char*>(property.value)[0] != 0;
        case kYesNo: return *static_cast<const bool*>(property.value) != (property.defaultValue == 1.0f);
        default: return false;
    }
}
