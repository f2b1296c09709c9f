#pragma once
// What the editor's info display shows about the value being edited or hovered: the module it belongs to, a
// label, the value text and an optional second text. Every text is cut to 31 characters.
#include <string>

#include "VoxarumFrame/QV_STD_Text.h"

struct QV_InfoDisplayRecord {
    const void* source = nullptr;  // the module record the value belongs to
    char label[32] = {};
    char valueText[32] = {};
    char extraText[32] = {};
    bool active = false;

    void setLabel(const char* text) { QV_STD::strcpy32(label, text ? text : ""); }
    // Also clears the extra text.
    void setValueText(const std::string& text) {
        QV_STD::strcpy32(valueText, text.c_str());
        extraText[0] = 0;
    }
    void setValueTexts(const std::string& value, const std::string& extra) {
        QV_STD::strcpy32(valueText, value.c_str());
        QV_STD::strcpy32(extraText, extra.c_str());
    }
};
