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

// The attribute table, grouped by the statement that reads each entry; statements address attributes by entry, so
// equal names in different groups are separate entries.
enum QV_ScriptAttributeEntry : int {
    // CONTROL (inset and prototype are listed but read by no statement)
    kQV_Attr_Control_Type, kQV_Attr_Control_Name, kQV_Attr_Control_Bounds, kQV_Attr_Control_Parent,
    kQV_Attr_Control_LayerMask, kQV_Attr_Control_Inset, kQV_Attr_Control_Prototype,
    // PROPERTY
    kQV_Attr_Property_Control, kQV_Attr_Property_Name, kQV_Attr_Property_Id, kQV_Attr_Property_Value,
    // PARAMETER
    kQV_Attr_Parameter_Control, kQV_Attr_Parameter_Port, kQV_Attr_Parameter_Module, kQV_Attr_Parameter_Parameter,
    kQV_Attr_Parameter_ValueString,
    // LISTENER
    kQV_Attr_Listener_Control, kQV_Attr_Listener_Port, kQV_Attr_Listener_ListenTo, kQV_Attr_Listener_ExtPort,
    // STYLE
    kQV_Attr_Style_Control, kQV_Attr_Style_Style, kQV_Attr_Style_Id,
    // ADD_STYLE
    kQV_Attr_AddStyle_Of,
    // S_PROPERTY
    kQV_Attr_SProperty_Style, kQV_Attr_SProperty_Name, kQV_Attr_SProperty_Id, kQV_Attr_SProperty_Value,
    // GRAPHIC, then a file name no statement reads
    kQV_Attr_Graphic_Name, kQV_Attr_Graphic_Path, kQV_Attr_Graphic_Type, kQV_Attr_Graphic_Filename,
    // GR_PROPERTY (V_PROPERTY and the preference file read its name, id and value)
    kQV_Attr_GrProperty_Graphic, kQV_Attr_GrProperty_Name, kQV_Attr_GrProperty_Id, kQV_Attr_GrProperty_Value,
    // a name, id, value group no statement reads
    kQV_Attr_Spare_Name, kQV_Attr_Spare_Id, kQV_Attr_Spare_Value,
    // COLOUR
    kQV_Attr_Colour_Name, kQV_Attr_Colour_Rgba, kQV_Attr_Colour_Location,
    // COL_ELEMENT
    kQV_Attr_ColElement_Name, kQV_Attr_ColElement_Parent, kQV_Attr_ColElement_Rgba, kQV_Attr_ColElement_Location,
    // CURSOR
    kQV_Attr_Cursor_Name, kQV_Attr_Cursor_Graphic, kQV_Attr_Cursor_Hotspot, kQV_Attr_Cursor_Size,
    // DEFAULT
    kQV_Attr_Default_Type, kQV_Attr_Default_Property, kQV_Attr_Default_Id, kQV_Attr_Default_Value,
    // INCLUDE, ALTERNATIVE, THEME
    kQV_Attr_Include_Filename, kQV_Attr_Alternative_Filename, kQV_Attr_Alternative_Name, kQV_Attr_Theme_Name,
    kQV_ScriptAttr_Count
};

// The name, id and value a preference line or a V_PROPERTY line gives.
inline constexpr int kQV_ScriptAttr_PropertyName = kQV_Attr_GrProperty_Name;
inline constexpr int kQV_ScriptAttr_PropertyId = kQV_Attr_GrProperty_Id;
inline constexpr int kQV_ScriptAttr_PropertyValue = kQV_Attr_GrProperty_Value;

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
static_assert(kQV_ScriptAttr_Count == 58, "the attribute table has 58 entries");
