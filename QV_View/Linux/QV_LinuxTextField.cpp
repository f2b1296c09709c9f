/*
 * Edits a UTF-8 string whose caret and selection are byte offsets, and decides what each key press
 * does to it. Typing, pasting, cutting and deleting all end in insertText, which asks
 * shouldChangeText first and then replaces the selection, so a deletion is the insertion of an
 * empty string. The selection is written in select alone, which keeps the offsets inside the text
 * and off the middle of a character. Keys that mean more than an edit come back from handleKey as
 * a KeyAnswer for the caller to act on.
 */
#include "QV_View/Linux/QV_LinuxTextField.h"

#include <algorithm>

#include "VoxarumFrame/Base/QV_STD_Unicode.h"

using Platform::AppKit::InputEvent;
using Platform::AppKit::Key;
namespace Modifier = Platform::AppKit::PhysicalModifier;

namespace {

bool textFieldIsContinuation(char byte) { return (uint8_t(byte) & 0xC0) == 0x80; }

// In "aé" (bytes 61 C3 A9) offset 3 steps to 2, finds a continuation byte there and goes on to 1,
// the start of é.
size_t textFieldPreviousStart(const std::string& text, size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && textFieldIsContinuation(text[at])) --at;
    return at;
}

size_t textFieldNextStart(const std::string& text, size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && textFieldIsContinuation(text[at])) ++at;
    return at;
}

// The letter of a shortcut key: the key's text, lower-cased, or the letter a control character stands for (the
// keyboard layer may deliver Ctrl-C as 0x03).
char textFieldShortcutLetter(const InputEvent& event) {
    // Text of more than one byte gives 0, which matches no shortcut.
    if (event.text[0] == 0 || event.text[1] != 0) return 0;
    const auto byte = uint8_t(event.text[0]);
    // 0x16 is 22, which gives 'a' + 21 = 'v'.
    if (byte >= 1 && byte <= 26) return char('a' + byte - 1);
    if (byte >= 'A' && byte <= 'Z') return char(byte - 'A' + 'a');
    return char(byte);
}

}  // namespace

void QV_LinuxTextField::setText(const std::string& text) {
    text_ = text;
    // The old offsets may lie beyond the end of the new text, so they are replaced at once.
    select(text_.size(), text_.size());
}

// An offset inside a character moves outwards: in "aé", select(2, 2) becomes 1 to 3 and covers the
// whole é. The arguments may come in either order: select(5, 2) selects 2 to 5 with the caret at 2
// and the anchor at 5.
void QV_LinuxTextField::select(size_t start, size_t end) {
    start = std::min(start, text_.size());
    end = std::min(end, text_.size());
    while (start > 0 && start < text_.size() && textFieldIsContinuation(text_[start])) --start;
    while (end < text_.size() && textFieldIsContinuation(text_[end])) ++end;
    selectionStart_ = std::min(start, end);
    selectionEnd_ = std::max(start, end);
    anchor_ = start;
    caret_ = end;
}

bool QV_LinuxTextField::shouldChangeText(size_t from, size_t to, const std::string& replacement) const {
    if (from > to || to > text_.size()) return false;
    // A text view skips these two checks, so line breaks and tabs can enter it.
    if (kind_ == Kind::Field) {
        // A replacement the normaliser rejects has no UTF-8 form.
        if (!replacement.empty() && QV_STD::decomposeUTF8(replacement.c_str()).empty()) return false;
        if (!QV_STD::hasNoControlCharacters(replacement.c_str(), long(replacement.size()))) return false;
    }
    std::string proposed = text_;
    proposed.replace(from, to - from, replacement);
    // An empty answer from decomposeUTF8 means failure below, so an empty result has to be
    // accepted before that test.
    if (proposed.empty()) return true;
    const std::string decomposed = QV_STD::decomposeUTF8(proposed.c_str());
    if (decomposed.empty()) return false;
    // The decomposed size counts: é is 2 bytes as one code point but 3 as e with a combining
    // accent, so a limit of 2 refuses it.
    return int64_t(decomposed.size()) <= maxLength_;
}

bool QV_LinuxTextField::insertText(const std::string& text) {
    if (!shouldChangeText(selectionStart_, selectionEnd_, text)) return false;
    text_.replace(selectionStart_, selectionEnd_ - selectionStart_, text);
    const size_t caret = selectionStart_ + text.size();
    select(caret, caret);
    return true;
}

void QV_LinuxTextField::cut(const Clipboard& clipboard) {
    if (selectionStart_ == selectionEnd_) return;
    // Copying comes first because insertText removes the selected text.
    copy(clipboard);
    insertText(std::string());
}

void QV_LinuxTextField::copy(const Clipboard& clipboard) const {
    if (selectionStart_ == selectionEnd_ || !clipboard.copy) return;
    clipboard.copy(text_.substr(selectionStart_, selectionEnd_ - selectionStart_));
}

void QV_LinuxTextField::paste(const Clipboard& clipboard) {
    if (!clipboard.paste) return;
    // Pasted text is plain text: it is inserted as it is, or refused whole by the same rules as typing.
    if (std::optional<std::string> text = clipboard.paste()) insertText(*text);
}

void QV_LinuxTextField::moveCaret(size_t to, bool extend) {
    if (extend) {
        // The anchor is the end that stays put while Shift moves the caret. With anchor 1, moving
        // the caret from 2 to 0 turns the selection 1 to 2 into 0 to 1.
        const size_t anchor = anchor_;
        select(anchor, to);
        anchor_ = anchor;
    } else {
        select(to, to);
    }
}

void QV_LinuxTextField::deleteBackward() {
    // Without a selection the code point before the caret is selected first; at offset 0 that
    // stays empty and nothing is removed. An accent stored as its own code point goes separately
    // from its letter.
    if (selectionStart_ == selectionEnd_) select(textFieldPreviousStart(text_, caret_), caret_);
    insertText(std::string());
}

void QV_LinuxTextField::deleteForward() {
    if (selectionStart_ == selectionEnd_) select(caret_, textFieldNextStart(text_, caret_));
    insertText(std::string());
}

bool QV_LinuxTextField::handleShortcut(const InputEvent& event, const Clipboard& clipboard, bool& handled) {
    // Command (Ctrl here) alone or with Caps Lock; any other modifier passes the key on.
    const uint32_t held = event.modifiers & ~Modifier::kSuper;
    if (held != Modifier::kCtrl && held != (Modifier::kCtrl | Modifier::kCapsLock)) return false;
    // The return value says the key was a shortcut combination, and handled says whether its
    // letter did something. Ctrl with an unknown letter therefore returns true with handled false,
    // and is passed on instead of typed.
    handled = true;
    switch (textFieldShortcutLetter(event)) {
    case 'x': cut(clipboard); return true;
    case 'c': copy(clipboard); return true;
    case 'v': paste(clipboard); return true;
    case 'a': selectAll(); return true;
    default: handled = false; return true;
    }
}

QV_LinuxTextField::KeyAnswer QV_LinuxTextField::handleKey(const InputEvent& event, const Clipboard& clipboard) {
    if (event.kind != Platform::AppKit::EventKind::KeyPress) return KeyAnswer::PassedOn;
    const bool shift = (event.modifiers & Modifier::kShift) != 0;
    const bool alt = (event.modifiers & Modifier::kAlt) != 0;
    const bool ctrl = (event.modifiers & Modifier::kCtrl) != 0;
    switch (event.key) {
    case Key::Character: {
        bool handled = false;
        if (handleShortcut(event, clipboard, handled)) return handled ? KeyAnswer::Handled : KeyAnswer::PassedOn;
        if (ctrl) return KeyAnswer::PassedOn;
        insertText(event.text);
        return KeyAnswer::Handled;
    }
    case Key::BackSpace: deleteBackward(); return KeyAnswer::Handled;
    case Key::Delete: deleteForward(); return KeyAnswer::Handled;
    case Key::Left:
        // Without Shift, a selection collapses to its left edge and the caret goes no further.
        moveCaret(shift || selectionStart_ == selectionEnd_ ? textFieldPreviousStart(text_, caret_) : selectionStart_,
                  shift);
        return KeyAnswer::Handled;
    case Key::Right:
        moveCaret(shift || selectionStart_ == selectionEnd_ ? textFieldNextStart(text_, caret_) : selectionEnd_, shift);
        return KeyAnswer::Handled;
    // Up and Down go to the start and end of the whole text, in a multi-line view too.
    case Key::Up: moveCaret(0, shift); return KeyAnswer::Handled;
    case Key::Down: moveCaret(text_.size(), shift); return KeyAnswer::Handled;
    case Key::Return:
        if (kind_ == Kind::View && (shift || alt || !hasAction_)) {
            insertText("\n");
            return KeyAnswer::Handled;
        }
        return KeyAnswer::Return;
    case Key::Tab:
        // Shift is not tested here, unlike for Return, since in a view with an action Shift-Tab
        // means Backtab.
        if (kind_ == Kind::View && (alt || !hasAction_)) {
            insertText("\t");
            return KeyAnswer::Handled;
        }
        return shift ? KeyAnswer::Backtab : KeyAnswer::Tab;
    case Key::Escape:
        if (kind_ == Kind::View && !hasAction_) return KeyAnswer::PassedOn;
        return KeyAnswer::Escape;
    default: return KeyAnswer::PassedOn;
    }
}
