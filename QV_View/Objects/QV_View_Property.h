#pragma once
// Typed properties: the settings an editor object exposes to the GUI script and the inspector, each described
// by one descriptor that points at the live value. The object fills a caller's array with its descriptors; the
// script writer and reader (QV_GuiObject::outputPropertyLines / setPropertyFromText) work only through them.

#include <cstddef>
#include <cstdint>

struct QV_View_Property {
    static constexpr int kNameSize = 32;
    using NameCell = char[kNameSize];

    enum Kind : int32_t { kFloat = 0, kInteger = 1, kText = 2, kYesNo = 3 };

    int32_t kind = kFloat;
    char name[kNameSize] = {};
    // kInteger only: the value names, ended by an empty name; the value is an index into them. Null for plain
    // integers.
    const NameCell* names = nullptr;
    // float, int32_t, char buffer or bool, by kind.
    void* value = nullptr;
    // Range of integer kinds. For kText, `max` is the capacity of the value buffer in bytes (zero included):
    // a text read from a script is cut to fit it.
    float min = 0.0f;
    float max = 0.0f;
    // For every kind; a yes/no default counts as yes when it is 1.
    float defaultValue = 0.0f;
    // Resolution of floats: below 0.01 they are written with five decimals instead of two.
    float step = 0.0f;

    static QV_View_Property floatValue(const char* name, float* value, float min, float max, float defaultValue,
                                       float step);
    static QV_View_Property integer(const char* name, int32_t* value, float min, float max, float defaultValue,
                                    const NameCell* names = nullptr);
    static QV_View_Property text(const char* name, char* buffer, size_t capacity);
    template <size_t N>
    static QV_View_Property text(const char* name, char (&buffer)[N]) {
        return text(name, buffer, N);
    }
    static QV_View_Property yesNo(const char* name, bool* value, bool defaultYes);

    // The value as a style of a saved script holds it, cut to size - 1 characters: floats with five decimals when
    // the step is below 0.01 and six otherwise, integers by their name when they have names, YES or NO.
    static void formatValue(const QV_View_Property& property, char* out, int size);
    // Whether the value differs from the default (a text: whether it is not empty).
    static bool isChanged(const QV_View_Property& property);
};

// The single operation every editor object and graphic-stack element offers to the script writer and reader.
class iView_PropertyInterface {
public:
    // Callers provide room for this many descriptors; no object declares more.
    static constexpr int kMaxProperties = 100;

    virtual ~iView_PropertyInterface() = default;
    // Overrides fill `out` with the object's descriptors and return their count.
    virtual int getProperties(QV_View_Property* out) = 0;
};

// Index of the entry equal to the text in a table ended by an empty name; without a match (or without a table)
// the text read as a whole decimal number; -1 when it is not one.
int QV_indexOfName(const QV_View_Property::NameCell* names, const char* text);
// Number of entries before the empty name; 0 for a null table.
int QV_countNames(const QV_View_Property::NameCell* names);
