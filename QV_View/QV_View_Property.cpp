/*
 * Builds the records through which a control publishes its attributes, and translates between the
 * names of a choice and its number. The builders share describe for kind, name and address, then
 * add range, default and step. A record points at the control's own variable instead of holding a
 * value, so it must not outlive the control.
 */
#include "QV_View/QV_View_Property.h"

#include <charconv>
#include <cstring>

#include "VoxarumFrame/QV_STD_Text.h"

namespace {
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

QV_View_Property QV_View_Property::integer(const char* name, int32_t* value, float min, float max,
                                           float defaultValue, const NameCell* names) {
    QV_View_Property property = describe(kInteger, name, value);
    // Only the pointer is kept, so the name table must live as long as the record.
    property.names = names;
    property.min = min;
    property.max = max;
    property.defaultValue = defaultValue;
    property.step = 1.0f;
    return property;
}

QV_View_Property QV_View_Property::text(const char* name, char* buffer, size_t capacity) {
    QV_View_Property property = describe(kText, name, buffer);
    // For text, max carries the buffer size instead of a value limit.
    property.max = static_cast<float>(capacity);
    return property;
}

QV_View_Property QV_View_Property::yesNo(const char* name, bool* value, bool defaultYes) {
    QV_View_Property property = describe(kYesNo, name, value);
    property.max = 1.0f;
    property.defaultValue = defaultYes ? 1.0f : 0.0f;
    return property;
}

// The table ends at its first empty name: "Off", "On", "" counts 2. A null table counts 0.
int QV_countNames(const QV_View_Property::NameCell* names) {
    int count = 0;
    if (names)
        while (names[count][0] != 0) ++count;
    return count;
}

// Names win over numbers, so an entry called "3" is found by its position.
int QV_indexOfName(const QV_View_Property::NameCell* names, const char* text) {
    if (!text) return -1;
    const int count = QV_countNames(names);
    for (int i = 0; i < count; ++i)
        if (std::strncmp(names[i], text, QV_View_Property::kNameSize) == 0) return i;

    const char* end = text + std::strlen(text);
    int number = 0;
    const auto [stop, error] = std::from_chars(text, end, number);
    // The number must fill the whole text: "7" gives 7, while "7a" and an empty text give -1. The
    // result is not compared with the table's size, so the caller must check the range.
    if (text == end || error != std::errc() || stop != end) return -1;
    return number;
}
