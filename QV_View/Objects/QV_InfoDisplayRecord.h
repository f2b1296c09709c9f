#pragma once
// What the editor's info display shows about the value being edited or hovered: the module it belongs to, a
// label, the value text and an optional second text. Every text is cut to 31 characters.
#include <optional>
#include <string>

#include "VoxarumFrame/Base/QV_STD_Text.h"

struct QV_InfoDisplayRecord {
    const void* source = nullptr;  // the module record the value belongs to
    char label[32] = {};
    char valueText[32] = {};
    char extraText[32] = {};
    bool active = false;
    bool hasExtra = false;

    void setLabel(const char* text) { QV_STD::strcpy32(label, text ? text : ""); }
    // Also removes the extra text.
    void setValueText(const std::string& text) {
        QV_STD::strcpy32(valueText, text.c_str());
        extraText[0] = 0;
        hasExtra = false;
    }
    // Without an extra text, one set earlier is removed.
    void setValueTexts(const std::string& value, const std::optional<std::string>& extra) {
        QV_STD::strcpy32(valueText, value.c_str());
        QV_STD::strcpy32(extraText, extra ? extra->c_str() : "");
        hasExtra = extra.has_value();
    }
    std::string getValueText() const { return valueText; }
    std::string getLabel() const { return label; }
    std::optional<std::string> getExtraText() const {
        return hasExtra ? std::optional<std::string>(extraText) : std::nullopt;
    }
    bool hasExtraText() const { return hasExtra; }
    // An empty value text with an extra text still has something to show.
    bool hasValueText() const { return valueText[0] != 0 || hasExtra; }
};
