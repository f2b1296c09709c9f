#pragma once
// One tokenized statement of the editor's script syntax, which the preference file shares. The tokenizer and the
// attribute look-up are the parts the preference reader relies on; the editor's script reader builds on them.
//
// Syntax: outside single quotes, blanks, tabs and "=" separate tokens (a run counts as one); a quote toggles
// quoting and is not kept; inside quotes those separators become blanks; "//" ends the line and "/*" ... "*/" is
// skipped, inside quotes too. So "name='a b'" and "name=b" are both the pair (name, value).

#include <cstdint>

// Kinds of attribute value.
enum QV_ScriptAttributeKind : int32_t {
    kQV_ScriptAttr_IntegerList = 0,
    kQV_ScriptAttr_UnsignedList = 1,
    kQV_ScriptAttr_FloatList = 2,
    kQV_ScriptAttr_Text = 3,
    kQV_ScriptAttr_HexList = 4,
};

struct QV_ScriptAttribute {
    char name[36];
    int32_t kind;
};

// Entries of the attribute table that the property statement reads; statements address attributes by entry.
enum QV_ScriptAttributeEntry : int {
    kQV_ScriptAttr_PropertyName = 0,
    kQV_ScriptAttr_PropertyId = 1,
    kQV_ScriptAttr_PropertyValue = 2,
    kQV_ScriptAttr_Count
};

extern const QV_ScriptAttribute kQV_ScriptAttributes[kQV_ScriptAttr_Count];

struct QV_ScriptLine {
    static constexpr int kTokenTextSize = 1024;
    static constexpr int kValueCopySize = 128;
    static constexpr int kMaxValues = 16;
    static constexpr int kMaxTokens = 32;

    // Tokens one after the other, each ended by a zero.
    char tokenText[kTokenTextSize];
    // The copy of a numeric value while it is split and converted.
    char valueCopy[kValueCopySize];
    float floatValues[kMaxValues];
    int32_t intValues[kMaxValues];
    uint32_t hexValues[kMaxValues];
    // Token boundaries found in the line; entry k of the table starts the token after the k-th boundary.
    int32_t separatorCount;
    const char* tokens[kMaxTokens];

    QV_ScriptLine() { clear(); }
    // Forgets the tokens and zeroes the value arrays, so that an attribute a statement lacks reads as 0.
    void clear();

    // Reads one statement from text[*position] up to the end of its line (or length) into line and leaves
    // *position after the line end. Returns the number of characters stored.
    static int tokenize(int* position, const char* text, int length, QV_ScriptLine* line);

    // The value token of the attribute entry, or null. *found: 0 when missing, 1 for a text, else the number of
    // blank-separated numbers, which land in the value array of the attribute's kind from index 0 on.
    static const char* getAttribute(QV_ScriptLine* line, int attribute, int* found);
};
