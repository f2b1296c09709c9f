#pragma once
// An editable text that the editor draws itself (X11 has no text widget): the single-line field of an in-place
// edit or of the text dialog, or the multi-line text view of the dialog. It keeps the text, the caret and the
// selection, refuses edits that would break its byte limit, and turns key events into edits or into the answers
// the text input acts on (commit, cancel, move to another key view). GUI thread only.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "Platform/AppKit/InputEvent.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"

class QV_LinuxTextField {
public:
    enum class Kind { Field, View };
    // What a key meant beyond editing the text.
    enum class KeyAnswer {
        PassedOn,  // not a key for the text: the editor may use it
        Handled,   // edited, moved the caret, or refused silently
        Return,    // the field's action (or the view's, when it has one)
        Tab,
        Backtab,
        Escape,
    };
    // The editor's in-process clipboard as the text sees it.
    struct Clipboard {
        std::function<void(const std::string&)> copy;
        std::function<std::optional<std::string>()> paste;
    };

    static constexpr int64_t kUnlimited = std::numeric_limits<int64_t>::max();

    QV_LinuxTextField(Kind kind, const QV_Rect& frame) : kind_(kind), frame_(frame) {}

    Kind getKind() const { return kind_; }
    const QV_Rect& getFrame() const { return frame_; }
    void setFrame(const QV_Rect& frame) { frame_ = frame; }
    int64_t getMaxLength() const { return maxLength_; }
    void setMaxLength(int64_t length) { maxLength_ = length; }
    int32_t getTag() const { return tag_; }
    void setTag(int32_t tag) { tag_ = tag; }
    // A text view with an action sends it on Return and moves between key views on Tab; without, both keys type.
    bool hasAction() const { return hasAction_; }
    void setHasAction(bool on) { hasAction_ = on; }

    // Sets the text as the program's own value (no limit check) and puts the caret at its end.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    // Byte offsets into the text, always on code-point starts; start <= end.
    size_t getSelectionStart() const { return selectionStart_; }
    size_t getSelectionEnd() const { return selectionEnd_; }
    size_t getCaret() const { return caret_; }
    void select(size_t start, size_t end);
    void selectAll() { select(0, text_.size()); }

    // Whether replacing the bytes [from, to) with the replacement is allowed: a field refuses text without a valid
    // UTF-8 form or with line or paragraph separators, control, format, surrogate or private-use characters; both
    // refuse a result whose decomposed (NFD) UTF-8 form is longer than maxLength.
    bool shouldChangeText(size_t from, size_t to, const std::string& replacement) const;
    // Replaces the selection when allowed; false (nothing changed) otherwise.
    bool insertText(const std::string& text);

    void cut(const Clipboard& clipboard);
    void copy(const Clipboard& clipboard) const;
    void paste(const Clipboard& clipboard);

    KeyAnswer handleKey(const Platform::AppKit::InputEvent& event, const Clipboard& clipboard);

private:
    bool handleShortcut(const Platform::AppKit::InputEvent& event, const Clipboard& clipboard, bool& handled);
    void moveCaret(size_t to, bool extend);
    void deleteBackward();
    void deleteForward();

    Kind kind_;
    QV_Rect frame_;
    int64_t maxLength_ = kUnlimited;
    int32_t tag_ = 0;
    bool hasAction_ = false;
    std::string text_;
    size_t selectionStart_ = 0;
    size_t selectionEnd_ = 0;
    size_t caret_ = 0;
    size_t anchor_ = 0;
};
