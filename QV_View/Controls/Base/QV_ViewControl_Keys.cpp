// Keyboard control of a control's value through its key port: typed numbers and value names, stepping with plus
// and minus, reset with Delete, and copy and paste of the value as text. The typed entry is shared by every
// control of the process, as only one control has the keyboard at a time.
#include <cmath>
#include <cstring>
#include <string>
#include <optional>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"

namespace {

// The typed entry: at most ten characters in a buffer of 16 bytes.
constexpr size_t kTypedCapacity = 16;
// Ten characters leave room in the buffer for the closing zero.
constexpr size_t kTypedMaxLength = 10;
// Pasted text is untrusted: it is cut to this many characters before it is looked up or read.
constexpr size_t kPasteMaxLength = 30;

// The text counts only while gTypingEntry is true. The flag is cleared at each key event and set
// again by the keys that extend or keep the entry, so any other key ends it.
char gTypedEntry[kTypedCapacity] = {};
bool gTypingEntry = false;


// Accepts both cases of the letter, since Shift or Caps Lock may change the character: for 'v' the
// second test is against 'V'.
bool isCommandKey(int character, uint32_t modifiers, char letter) {
    return (modifiers & QV_Keys::kCommand) != 0 && (character == letter || character == letter - 'a' + 'A');
}

size_t typedLength() { return std::strlen(gTypedEntry); }

// A character beyond the tenth is dropped without notice and the entry stays as it was.
void appendTyped(char c) {
    const size_t length = typedLength();
    if (length >= kTypedMaxLength) return;
    gTypedEntry[length] = c;
    gTypedEntry[length + 1] = 0;
}

std::string cutPastedText(std::string text) {
    if (text.size() > kPasteMaxLength) text.resize(kPasteMaxLength);
    return text;
}

// The first value name that starts with the prefix; -1 when none.
int findNameWithPrefix(const std::vector<std::string>& names, const char* prefix) {
    const size_t length = std::strlen(prefix);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].compare(0, length, prefix) == 0) return int(i);
    return -1;
}

// Pasting needs the whole name, while typing is content with a prefix.
int findName(const std::vector<std::string>& names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    return -1;
}

}  // namespace

const char* QV_ViewControl::getTypedEntry() { return gTypedEntry; }

// Only the flag is dropped; the text itself is emptied when the next key event arrives.
void QV_ViewControl::clearTypedEntry() { gTypingEntry = false; }

// Pushes a step only when none is open and then marks it open, so a run of key presses shares one
// undo step. It has to come before setKeyValue, while the old value still stands.
void QV_ViewControl::addKeyUndoOnce() {
    if (!host_) return;
    if (!host_->undoSteps().isUndoStepOpen()) pushParameterUndo(keyPort_);
    host_->undoSteps().setUndoStepOpen(true);
}

void QV_ViewControl::setKeyValue(float value) { ParameterValueSet(keyPort_, &value); }

void QV_ViewControl::showTypedEntry(const char* label, const char* text) {
    if (QV_InfoDisplayRecord* record = host_ ? host_->getInfoDisplayRecord(0) : nullptr) {
        record->setLabel(label);
        record->setValueText(text);
        host_->postInfoDisplayRecord(0, true);
    }
    redraw();
}

bool QV_ViewControl::handleKeyEvent(int character, uint32_t modifiers) {
    // An entry survives only if the previous key set the flag. After "1" the flag is on, so "2"
    // makes "12"; Return leaves it off, so the next digit starts from nothing.
    if (!gTypingEntry) gTypedEntry[0] = 0;
    gTypingEntry = false;
    QV_STD::printMessage("inCharCode %d (%X)", character, unsigned(character));
    if (character == ' ' || numPorts_ == 0) return false;
    // The handlers below read ports_[keyPort_].parameter without a test of their own and rely on
    // this one.
    const QV_ParameterInfo* parameter = keyPort_ < numPorts_ ? ports_[keyPort_].parameter : nullptr;
    if (!parameter || (parameter->flags & QV_ParamFlag::k_displayOnly) != 0) return false;

    if (parameter->style == QV_ParamStyle::k_target) return handleSelectorKey(character, modifiers);
    if (parameter->style != QV_ParamStyle::k_integer && parameter->style != QV_ParamStyle::k_float) return false;
    // Value names come first, then stepping through allowed values for plus and minus; the
    // remaining keys of an integer port are handled as for a plain number.
    if (parameter->style == QV_ParamStyle::k_integer) {
        const std::vector<std::string>* names = getValueNames(keyPort_);
        if (names && !names->empty()) return handleNamedValueKey(character, modifiers, *names);
        if ((parameter->flags & QV_ParamFlag::k_modSource) != 0 && (character == '+' || character == '-'))
            return handleAllowedValueStep(character);
    }
    return handleNumericKey(character, modifiers);
}

// The port's value is the ParamID of another parameter, held as a float, and -1 stands for no
// selection. Copy and paste turn it into text as "module:name" and back.
bool QV_ViewControl::handleSelectorKey(int character, uint32_t modifiers) {
    QV_View_Interface* engine = host_ ? host_->getViewInterface() : nullptr;
    if (character == QV_Keys::kDelete) {
        addKeyUndoOnce();
        setKeyValue(-1.0f);
        return true;
    }
    if (isCommandKey(character, modifiers, 'v')) {
        const std::optional<std::string> pasted = host_ ? host_->pasteText() : std::nullopt;
        // The paste key counts as handled even when there is nothing to paste, so it is not passed
        // on.
        if (!pasted || !engine) return true;
        const std::string text = cutPastedText(*pasted);
        // A leading ':' separates nothing: the module name needs at least one character.
        const size_t colon = text.size() > 1 ? text.find(':', 1) : std::string::npos;
        if (colon == std::string::npos) return true;
        // "LFO:Rate" splits into "LFO" and "Rate". The split is at the first colon after the first
        // character, so further colons stay in the parameter name.
        const std::string module = text.substr(0, colon);
        const std::string name = text.substr(colon + 1);
        if (const QV_ParameterInfo* found = engine->findParameter(module.c_str(), name.c_str())) {
            addKeyUndoOnce();
            setKeyValue(float(found->ParamID));
        }
        return true;
    }
    if (isCommandKey(character, modifiers, 'c')) {
        const void* current = getParameterValue(keyPort_);
        if (!current || !engine) {
            QV_STD::printMessage("value is NULL");
            return true;
        }
        const int selected = int(std::lround(*static_cast<const float*>(current)));
        if (selected < 1) {
            // host_ needs no test here, because engine was obtained from it and is not null.
            host_->copyText("none");
            return true;
        }
        const QV_ParameterInfo* source = engine->getParameterInfo(selected);
        if (!source) {
            QV_STD::printMessage("Ouch! Param == nullptr");
            return true;
        }
        const QV_ModuleInfo* module = engine->getModuleInfo(source->moduleID);
        if (!module) {
            QV_STD::printMessage("Ouch! ModuleInfo == nullptr");
            return true;
        }
        // This is the form the paste branch splits again at the colon.
        host_->copyText(std::string(module->shortName) + ":" + source->shortName);
        return true;
    }
    return false;
}

bool QV_ViewControl::handleNamedValueKey(int character, uint32_t modifiers, const std::vector<std::string>& names) {
    const QV_ParameterInfo& parameter = *ports_[keyPort_].parameter;
    if (isCommandKey(character, modifiers, 'c')) {
        const void* current = getParameterValue(keyPort_);
        // The value is an index into the names, rounded to the nearest whole number. A missing
        // value becomes -1 and fails the range test below.
        const long selected = current ? std::lround(*static_cast<const float*>(current)) : -1;
        if (selected < 0 || size_t(selected) >= names.size()) {
            QV_STD::printMessage("can't get value for this control");
            return true;
        }
        if (host_) host_->copyText(names[size_t(selected)]);
        return true;
    }
    if (isCommandKey(character, modifiers, 'v')) {
        const std::optional<std::string> pasted = host_ ? host_->pasteText() : std::nullopt;
        const int found = pasted ? findName(names, cutPastedText(*pasted)) : -1;
        if (found >= 0) {
            addKeyUndoOnce();
            setKeyValue(float(found));
        }
        return true;
    }
    if (character == QV_Keys::kReturn || character == QV_Keys::kEnter) {
        // With nothing typed, Return is left to the caller.
        if (gTypedEntry[0] == 0) return false;
        // The first match in list order wins: among "Saw", "Sine" and "Square", "S" picks "Saw"
        // and "Sq" picks "Square".
        const int found = findNameWithPrefix(names, gTypedEntry);
        if (found >= 0) {
            addKeyUndoOnce();
            // The list may hold more names than the parameter's range allows, so the index is
            // limited to that range.
            setKeyValue(std::clamp(float(found), parameter.minValue, parameter.maxValue));
        }
        gTypingEntry = false;
        return true;
    }
    if (character < 33 || character > 127) return false;

    const bool empty = gTypedEntry[0] == 0;
    if (character == '-' || character == '+') {
        QV_STD::printMessage("oh the char! - %d -> '%s'", character, gTypedEntry);
        // A sign steps the value only while no name is being typed.
        if (empty) return stepKeyValue(character == '+', modifiers);
        // Signs do not belong into a name: the entry goes on unchanged.
        gTypingEntry = true;
        return true;
    }
    appendTyped(char(character));
    gTypingEntry = true;
    QV_STD::printMessage("oh the char! - %d -> '%s'", character, gTypedEntry);
    int found = findNameWithPrefix(names, gTypedEntry);
    // With "Saw" and "Noise", typing "Sa" and then "N" gives "SaN", which matches nothing, so the
    // entry becomes "N" and finds "Noise". A single character needs no second try, as it would be
    // the same entry again.
    if (found < 0 && typedLength() > 1) {
        // No name goes on like this: the key starts a new entry.
        gTypedEntry[0] = char(character);
        gTypedEntry[1] = 0;
        found = findNameWithPrefix(names, gTypedEntry);
    }
    // This only previews the match; the value changes when Return is pressed.
    showTypedEntry("Value", found >= 0 ? names[size_t(found)].c_str() : "?!?");
    return true;
}

bool QV_ViewControl::handleAllowedValueStep(int character) {
    const QV_ParameterInfo& parameter = *ports_[keyPort_].parameter;
    const void* current = getParameterValue(keyPort_);
    if (!current) {
        QV_STD::printMessage("value is NULL");
        return false;
    }
    const int direction = character == '+' ? 1 : -1;
    // The allowed values are bits in words of 32: value 37 is bit 5 of word 1. With such a list,
    // 128 and above are never allowed, which also keeps the index inside four words. Negative
    // values must not get here, and the loop below returns before testing one.
    const auto allowed = [&parameter](long v) {
        return !parameter.hasAllowedValues || (v < 128 && ((parameter.allowedValues[v / 32] >> (v % 32)) & 1u) != 0);
    };
    long value = std::lround(*static_cast<const float*>(current));
    // Walks past values that are not allowed: with 0, 3 and 7 allowed, plus at 3 goes through 4, 5
    // and 6 to 7. Running off either end returns false and leaves the value alone, which also
    // guarantees that the loop ends.
    do {
        value += direction;
        if (value < 0 || float(value) > parameter.maxValue) return false;
    } while (!allowed(value));
    setKeyValue(float(value));
    return true;
}

bool QV_ViewControl::handleNumericKey(int character, uint32_t modifiers) {
    const QV_ParameterInfo& parameter = *ports_[keyPort_].parameter;
    if (isCommandKey(character, modifiers, 'c')) {
        const void* current = getParameterValue(keyPort_);
        if (!current) {
            QV_STD::printMessage("can't get value for this control");
            return true;
        }
        char text[64];
        QV_STD::snprintf(text, sizeof text, "%f", double(*static_cast<const float*>(current)));
        if (host_) host_->copyText(text);
        return true;
    }
    if (isCommandKey(character, modifiers, 'v')) {
        const std::optional<std::string> pasted = host_ ? host_->pasteText() : std::nullopt;
        float value = 0.0f;
        // Reads the number at the start of the text, so "12 dB" gives 12. Text without one changes
        // nothing and opens no undo step.
        if (pasted && std::sscanf(cutPastedText(*pasted).c_str(), "%f", &value) == 1) {
            // The engine's own rounding keeps what reaches it in range.
            addKeyUndoOnce();
            setKeyValue(value);
        }
        return true;
    }
    if ((character >= '0' && character <= '9') || character == '.' || character == ',') {
        // A typed comma is stored as a point, so "1,5" becomes "1.5".
        appendTyped(character == ',' ? '.' : char(character));
        gTypingEntry = true;
        showTypedEntry("Number", gTypedEntry);
        return true;
    }
    const size_t length = typedLength();
    // Minus toggles the sign of a started entry, but steps the value down when nothing is typed.
    if (character == '-') {
        if (length == 0) return stepKeyValue(false, modifiers);
        if (gTypedEntry[0] == '-') {
            // Moving length bytes takes the closing zero along: "-12" has length 3, and the bytes
            // moved are '1', '2' and the zero.
            std::memmove(gTypedEntry, gTypedEntry + 1, length);
        } else if (length < kTypedMaxLength) {
            // Here the zero is moved by the extra byte, turning "12" into "-12". An entry of ten
            // characters has no room for the sign and stays unsigned.
            std::memmove(gTypedEntry + 1, gTypedEntry, length + 1);
            gTypedEntry[0] = '-';
        }
        gTypingEntry = true;
        showTypedEntry("Number", gTypedEntry);
        return true;
    }
    if (character == '+') {
        // Plus only takes away a minus sign. On an unsigned entry it steps the parameter's current
        // value, not the typed number, and the entry ends because the flag stays off.
        if (length > 1 && gTypedEntry[0] == '-') {
            std::memmove(gTypedEntry, gTypedEntry + 1, length);
            gTypingEntry = true;
            showTypedEntry("Number", gTypedEntry);
            return true;
        }
        return stepKeyValue(true, modifiers);
    }
    if (character == QV_Keys::kReturn || character == QV_Keys::kEnter) {
        if (length == 0) return false;
        float value = 0.0f;
        bool read = false;
        // An integer port reads only whole digits, so "3.7" gives 3, while a float port takes 3.7.
        if (parameter.style == QV_ParamStyle::k_integer) {
            int whole = 0;
            read = std::sscanf(gTypedEntry, "%d", &whole) == 1;
            value = float(whole);
        } else {
            read = std::sscanf(gTypedEntry, "%f", &value) == 1;
        }
        // An entry that is no number, such as a lone ".", is consumed without touching the value
        // or the undo steps.
        if (!read) return true;
        addKeyUndoOnce();
        // Typed numbers are limited to the range: 200 on a port from 0 to 127 sets 127.
        setKeyValue(std::clamp(value, parameter.minValue, parameter.maxValue));
        return true;
    }
    if (character == QV_Keys::kDelete) {
        addKeyUndoOnce();
        setKeyValue(parameter.defaultValue);
        return true;
    }
    return false;
}

bool QV_ViewControl::stepKeyValue(bool up, uint32_t modifiers) {
    const QV_ParameterInfo& parameter = *ports_[keyPort_].parameter;
    const void* current = getParameterValue(keyPort_);
    if (!current) {
        QV_STD::printMessage("value is NULL");
        return false;
    }
    float value = *static_cast<const float*>(current);
    if (parameter.style == QV_ParamStyle::k_integer) {
        // The cast cuts off any fraction before the step, so 3.9 goes up to 4, not to 4.9. The
        // modifier keys have no effect on integer ports.
        value = float(int(value) + (up ? 1 : -1));
    } else {
        float step = 1.0f;
        if ((modifiers & QV_Keys::kOption) != 0) step = 10.0f;
        // Tested after Option, so with both keys held the fine step of 0.01 wins.
        if ((modifiers & QV_Keys::kShift) != 0) step = 0.01f;
        value += up ? step : -step;
    }
    // Only the limit in the direction of the step is applied: 95 plus 10 with a maximum of 100
    // stops at 100.
    value = up ? std::min(value, parameter.maxValue) : std::max(value, parameter.minValue);
    addKeyUndoOnce();
    setKeyValue(value);
    return true;
}
