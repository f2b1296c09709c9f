/*
 * Runs the editor's text entry in one of two forms: a field laid over a control, held in field_,
 * or a modal box with a text and two buttons, held in dialog_. Opening either one first ends an
 * input still open, then registers the new one with viewMan_ and builds its texts. Keys and
 * presses go to the open form, and the Apply and Cancel tags lead through parseTextInput to
 * commitTextInput or abortTextInput. A commit copies the text into the caller's buffer and then
 * ends as an abort that was not cancelled. closeNativeDialog resets the state of both forms.
 */
#include "QV_View/Linux/QV_LinuxTextInput.h"

#include <algorithm>
#include <cstring>

#include "QV_View/Controls/Text/QV_FontControl.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"

using Platform::AppKit::InputEvent;
using Platform::AppKit::Key;

namespace {

using TextInputKeyAnswer = QV_LinuxTextField::KeyAnswer;

// The right and bottom edges are outside, so touching frames do not both match: Cancel spans 96 to
// 192 in the box, and a press at exactly 192 belongs to Apply.
bool textInputContains(const QV_Rect& rect, float x, float y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.w && y < rect.y + rect.h;
}

// The colour must not be null; callers test the pointer first.
void textInputCopyColour(const QV_Colour* colour, float (&into)[4]) {
    into[0] = colour->getRed();
    into[1] = colour->getGreen();
    into[2] = colour->getBlue();
    into[3] = colour->getAlpha();
}

// The dialog box's margins around its content: the border and, below the content, the title.
constexpr float kTextInputMarginX = 9.0f;
constexpr float kTextInputMarginTop = 9.0f;
constexpr float kTextInputExtraWidth = 18.0f;
constexpr float kTextInputExtraHeight = 26.0f;
// A text's label sits 4 points above it and is 20 points high.
constexpr float kTextInputLabelGap = 4.0f;
constexpr float kTextInputLabelHeight = 20.0f;

}  // namespace

QV_LinuxTextInput::~QV_LinuxTextInput() = default;

// Both functions capture this, so the returned value must not outlive the text input.
QV_LinuxTextField::Clipboard QV_LinuxTextInput::clipboard() {
    QV_LinuxTextField::Clipboard clipboard;
    clipboard.copy = [this](const std::string& text) { viewMan_.copyText(text); };
    clipboard.paste = [this]() { return viewMan_.pasteText(); };
    return clipboard;
}

// Fills the whole buffer with zeros, then copies as many whole characters as leave room for at
// least one zero. A null buffer or a length below 1 is left alone.
void QV_LinuxTextInput::commitInto(const std::string& text, char* buffer, int32_t length) {
    if (!buffer || length < 1) return;
    std::memset(buffer, 0, size_t(length));
    // Cut at code-point starts (never inside a character), one code point at a time, until the text and its
    // terminating zero fit.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((uint8_t(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    size_t kept = text.size();
    if (kept >= size_t(length)) {
        // No character starts before the byte with its own index, so length - 1 is the highest
        // start worth trying; the loop below then steps back. For "héé" the starts are 0, 1 and 3:
        // length 4 keeps 3 bytes, "hé", while length 3 tries 3, which is too long, and steps back
        // to 1, "h".
        size_t count = starts.empty() ? 0 : std::min(starts.size() - 1, size_t(length) - 1);
        kept = count < starts.size() ? starts[count] : 0;
        while (kept >= size_t(length) && count > 0) kept = starts[--count];
        // Reached when even the first start lies too far in, as with text that begins with
        // continuation bytes; nothing is copied then.
        if (kept >= size_t(length)) kept = 0;
    }
    std::memcpy(buffer, text.data(), kept);
}

// --- Opening.

void QV_LinuxTextInput::startTextInputInplace(QV_ViewControl* control, int32_t length, char* buffer,
                                              uint64_t identifier) {
    // One input at a time: an earlier one ends as not cancelled, so its control is not left waiting.
    if (isOpen()) abortTextInput(false);
    // The qualified name calls QV_ViewMan's own version directly, even if the object's class
    // overrides it.
    viewMan_.QV_ViewMan::startTextInput(control, length, buffer, identifier);
    viewMan_.setModal(true);
    multiLine_ = false;
    viewMan_.setTextInputMode(1);

    // The control's rectangle is scaled and then moved to the view's origin. With origin (10, 20)
    // and scale 1.5, the rectangle 40, 10, 100, 20 becomes 70, 35, 150, 30.
    const float scale = viewMan_.getGUIScale();
    const vecT<float> origin = viewMan_.localToGlobal({0.0f, 0.0f});
    const QV_Rect bounds = control ? control->getRect() : QV_Rect{};
    field_ = std::make_unique<QV_LinuxTextField>(
        QV_LinuxTextField::Kind::Field,
        QV_Rect{origin.x + bounds.x * scale, origin.y + bounds.y * scale, bounds.w * scale, bounds.h * scale});
    // One byte of the buffer is kept for the terminating zero.
    field_->setMaxLength(length - 1);
    field_->setTag(0);

    style_ = InplaceStyle{};
    // A null control or one without a font gives a null pointer here, and the default style stays.
    auto* fontControl = dynamic_cast<QV_FontControl*>(control);
    if (fontControl) {
        style_.fontSize = fontControl->getFontSize() * scale;
        const int alignment = fontControl->getFontAlignment();
        // Values other than 1 and 2 become 0, which textLeft places at the left.
        style_.alignment = alignment == 1 || alignment == 2 ? alignment : 0;
    }
    // Gives null for a missing control or an index it has no colour for, so the style's default
    // remains.
    auto colour = [control](int index) -> const QV_Colour* {
        return control && index < control->getNumColours() ? control->getColour(index) : nullptr;
    };
    if (const QV_Colour* text = colour(2)) textInputCopyColour(text, style_.text);
    if (const QV_Colour* caret = colour(6)) textInputCopyColour(caret, style_.caret);
    if (const QV_Colour* back = colour(0)) {
        // The control's own drawing stays visible under the field.
        textInputCopyColour(back, style_.background);
        style_.background[3] = 0.0f;
    }
    // strnlen stops at the buffer's length, so a buffer without a terminating zero is not read
    // past its end; a negative length counts as 0.
    field_->setText(buffer ? std::string(buffer, strnlen(buffer, size_t(std::max(length, 0)))) : std::string());
}

void QV_LinuxTextInput::startTextInput(QV_ViewControl* control, int32_t length, char* buffer, uint64_t identifier,
                                       bool multiLine) {
    if (isOpen()) abortTextInput(false);
    viewMan_.QV_ViewMan::startTextInput(control, length, buffer, identifier, multiLine);
    multiLine_ = multiLine;
    const std::string text = buffer ? std::string(buffer, strnlen(buffer, size_t(std::max(length, 0)))) : "";
    if (multiLine) {
        buildNativeDialog({{1, {0, 0, 300, 200}, "text input", 0, Slot::None},
                           {5, {12, 36, 276, 112}, "text input", 0, Slot::TextView},
                           {2, {192, 168, 96, 24}, "Apply", kApplyTag, Slot::ApplyButton},
                           {3, {96, 168, 96, 24}, "Cancel", kCancelTag, Slot::CancelButton},
                           {}});
        if (textView_) textView_->setText(text);
        // The multi-line dialog leaves the text-input mode as it was.
    } else {
        buildNativeDialog({{1, {0, 0, 300, 104}, "text input", 0, Slot::None},
                           {4, {12, 36, 276, 24}, "text input", kApplyTag, Slot::TextField},
                           {2, {192, 72, 96, 24}, "Apply", kApplyTag, Slot::ApplyButton},
                           {3, {96, 72, 96, 24}, "Cancel", kCancelTag, Slot::CancelButton},
                           {}});
        // This has to follow buildNativeDialog, which begins with closeNativeDialog and so sets
        // the mode to 0.
        viewMan_.setTextInputMode(2);
        if (textField_) {
            // The focus is set after the text, because focusKeyView selects all of what the field
            // holds and typing then replaces it.
            textField_->setText(text);
            for (size_t i = 0; i < keyViews_.size(); ++i)
                if (keyViews_[i].text == textField_) focusKeyView(int(i));
        }
    }
}

// --- The dialog box.

QV_Rect QV_LinuxTextInput::childFrame(const QV_Rect& item) const {
    // Item frames are relative to the content area, so dialog_ must exist when this is called.
    const QV_Rect& content = dialog_->content;
    return {content.x + item.x, content.y + item.y, item.w, item.h};
}

void QV_LinuxTextInput::addKeyView(KeyView view) {
    keyViews_.push_back(view);
    // The loop stays open while views are being added; buildNativeDialog closes it at the end.
    keyLoopClosed_ = false;
}

// Builds the box from a list that ends at an item of type 0. Type 1 is the box itself and must
// come before its children, which are skipped without it. Types 2 and 3 are buttons, 4, 6 and 7
// fields, 5 and 8 to 10 text views, and 11 a label; higher types are ignored. The order of the
// items is also the Tab order.
void QV_LinuxTextInput::buildNativeDialog(const std::vector<DialogItem>& items) {
    closeNativeDialog();
    // closeNativeDialog has just switched modal off, so it is switched on after that call.
    viewMan_.setModal(true);
    for (const DialogItem& item : items) {
        if (item.type == 0) break;
        if (item.type > 11) continue;
        if (item.type == 1) {
            // Centred over the editor, which is not redrawn under it while it is open.
            const QV_Rect& view = viewFrame_;
            dialog_ = std::make_unique<Dialog>();
            // The margins are taken off so that the outer box is centred. In an 800 by 600 view,
            // content of 300 by 104 gives a frame at 241, 235 of 318 by 130, whose middle is 400,
            // 300, and content at 250, 244.
            dialog_->frame = {(view.w - item.frame.w) * 0.5f - kTextInputMarginX,
                              (view.h - item.frame.h) * 0.5f - kTextInputExtraHeight * 0.5f,
                              item.frame.w + kTextInputExtraWidth, item.frame.h + kTextInputExtraHeight};
            dialog_->content = {dialog_->frame.x + kTextInputMarginX, dialog_->frame.y + kTextInputMarginTop, item.frame.w,
                                item.frame.h};
            dialog_->title = item.text;
            viewMan_.setExclusionRect(view);
            keyViews_.clear();
            focus_ = -1;
            continue;
        }
        // Children need the box to live in.
        if (!dialog_) continue;
        const QV_Rect frame = childFrame(item.frame);
        const bool isField = item.type == 4 || item.type == 6 || item.type == 7;
        const bool isView = item.type == 5 || (item.type >= 8 && item.type <= 10);
        if (item.type == 2 || item.type == 3) {
            dialog_->buttons.push_back({frame, item.text, item.tag});
            // Buttons are referred to by index, which stays right when the vector grows and moves
            // its elements.
            const int index = int(dialog_->buttons.size()) - 1;
            if (item.out == Slot::ApplyButton) applyButton_ = index;
            if (item.out == Slot::CancelButton) cancelButton_ = index;
            addKeyView({nullptr, index});
        } else if (isField || isView) {
            auto text = std::make_unique<QV_LinuxTextField>(
                isField ? QV_LinuxTextField::Kind::Field : QV_LinuxTextField::Kind::View, frame);
            // The text view has no limit while typing; the commit cuts its text.
            if (isField) text->setMaxLength(int64_t(viewMan_.getTextInputLength()) - 1);
            text->setTag(item.tag);
            dialog_->labels.push_back({{frame.x, frame.y - kTextInputLabelGap - kTextInputLabelHeight, frame.w, kTextInputLabelHeight}, item.text});
            // These plain pointers stay valid when the unique_ptr moves into texts, since the
            // object itself does not move. The box owns it, so they must be cleared when the box
            // goes.
            if (item.out == Slot::TextField) textField_ = text.get();
            if (item.out == Slot::TextView) textView_ = text.get();
            addKeyView({text.get(), -1});
            dialog_->texts.push_back(std::move(text));
        } else if (item.type == 11) {
            dialog_->labels.push_back({frame, item.text});
        }
    }
    // Tab from the last key view goes back to the first.
    keyLoopClosed_ = keyViews_.size() > 1;
}

// Closes whichever form is open and also runs harmlessly as a reset when none is, as at the start
// of buildNativeDialog.
void QV_LinuxTextInput::closeNativeDialog() {
    viewMan_.setTextInputMode(0);
    if (dialog_) {
        dialog_.reset();
        viewMan_.setExclusionRect(QV_Rect{});
        // What the box covered is painted again.
        viewMan_.invalidateView();
    } else {
        field_.reset();
    }
    viewMan_.setModal(false);
    // The keyboard goes back to the editor view.
    focus_ = -1;
    // Both pointed into the box's texts, which are gone by now.
    textField_ = nullptr;
    textView_ = nullptr;
    applyButton_ = -1;
    cancelButton_ = -1;
    keyViews_.clear();
    keyLoopClosed_ = false;
}

void QV_LinuxTextInput::focusKeyView(int index) {
    if (keyViews_.empty()) {
        focus_ = -1;
        return;
    }
    const int count = int(keyViews_.size());
    if (index < 0 || index >= count) {
        if (!keyLoopClosed_) return;
        // The remainder of a negative number is negative in C++, so count is added before the
        // second one. With three key views, 3 becomes 0 and -1 becomes 2. While the loop is open,
        // an index out of range leaves the focus where it is.
        index = (index % count + count) % count;
    }
    focus_ = index;
    if (QV_LinuxTextField* text = keyViews_[size_t(index)].text) text->selectAll();
}

// --- Ending.

void QV_LinuxTextInput::commitTextInput() {
    // The in-place field comes first; textField_ belongs to the single-line box.
    QV_LinuxTextField* source = multiLine_ ? textView_ : (field_ ? field_.get() : textField_);
    char* buffer = viewMan_.getTextInputBuffer();
    // The text is copied before the abort, which destroys the field or box that holds it.
    if (source && buffer) commitInto(source->getText(), buffer, viewMan_.getTextInputLength());
    abortTextInput(false);
}

void QV_LinuxTextInput::abortTextInput(bool cancelled) {
    // The view manager hears of the end while the field or box still exists; the close comes
    // second.
    viewMan_.abortTextInput(cancelled);
    closeNativeDialog();
}

void QV_LinuxTextInput::cancelTextInput() {
    // Mode 1 is set for the in-place field and mode 2 for the single-line box; in other modes this
    // does nothing.
    const int32_t mode = viewMan_.getTextInputMode();
    if (mode == 1 || mode == 2) abortTextInput(true);
}

void QV_LinuxTextInput::confirmTextInput() {
    const int32_t mode = viewMan_.getTextInputMode();
    if (mode == 1 || mode == 2) commitTextInput();
}

// Tags other than the two known ones are ignored.
void QV_LinuxTextInput::parseTextInput(int32_t tag) {
    if (tag == kApplyTag) commitTextInput();
    else if (tag == kCancelTag) abortTextInput(true);
}

// --- Input.

bool QV_LinuxTextInput::handleKey(const InputEvent& event) {
    if (field_) {
        switch (field_->handleKey(event, clipboard())) {
        case TextInputKeyAnswer::PassedOn: return false;
        case TextInputKeyAnswer::Handled: return true;
        // With a single field there is no other key view to go to, so Tab and Shift-Tab commit
        // just as Return does.
        case TextInputKeyAnswer::Return:
        case TextInputKeyAnswer::Tab:
        case TextInputKeyAnswer::Backtab: parseTextInput(kApplyTag); return true;
        case TextInputKeyAnswer::Escape: parseTextInput(kCancelTag); return true;
        }
        return false;
    }
    if (!dialog_ || focus_ < 0) return false;
    // A copy, because ending the input below clears keyViews_.
    const KeyView view = keyViews_[size_t(focus_)];
    TextInputKeyAnswer answer = TextInputKeyAnswer::PassedOn;
    if (view.text) {
        answer = view.text->handleKey(event, clipboard());
    } else if (event.kind == Platform::AppKit::EventKind::KeyPress) {
        // Return and Space press the focused button and leave here, so the Return answer further
        // down comes from a text and view.text is not null there.
        if (event.key == Key::Return || (event.key == Key::Character && std::strcmp(event.text, " ") == 0)) {
            parseTextInput(dialog_->buttons[size_t(view.button)].tag);
            return true;
        }
        if (event.key == Key::Tab)
            answer = (event.modifiers & Platform::AppKit::PhysicalModifier::kShift) ? TextInputKeyAnswer::Backtab
                                                                                   : TextInputKeyAnswer::Tab;
        if (event.key == Key::Escape) answer = TextInputKeyAnswer::Escape;
    }
    switch (answer) {
    case TextInputKeyAnswer::PassedOn: return false;
    case TextInputKeyAnswer::Handled: return true;
    // The tag decides what Return does: the single-line field carries the Apply tag and commits,
    // while a text with tag 0 matches neither action.
    case TextInputKeyAnswer::Return: parseTextInput(view.text->getTag()); return true;
    case TextInputKeyAnswer::Tab: focusKeyView(focus_ + 1); return true;
    case TextInputKeyAnswer::Backtab: focusKeyView(focus_ - 1); return true;
    case TextInputKeyAnswer::Escape: cancelTextInput(); return true;
    }
    return false;
}

bool QV_LinuxTextInput::handleMouseDown(float x, float y) {
    if (dialog_) {
        // A press outside the box is not taken and leaves the box open.
        if (!textInputContains(dialog_->frame, x, y)) return false;
        for (const Button& button : dialog_->buttons)
            if (textInputContains(button.frame, x, y)) {
                // parseTextInput may destroy the box and its buttons, so the loop must be left
                // right after it.
                parseTextInput(button.tag);
                return true;
            }
        for (size_t i = 0; i < keyViews_.size(); ++i)
            if (keyViews_[i].text && textInputContains(keyViews_[i].text->getFrame(), x, y)) {
                // The focus is set directly, since focusKeyView would select the whole text where
                // a click should place the caret.
                focus_ = int(i);
                placeCaret(*keyViews_[i].text, x, kDialogFontSize, 0);
            }
        // Presses on the box's empty parts are taken too, so they do not reach what lies beneath.
        return true;
    }
    if (!field_) return false;
    if (textInputContains(field_->getFrame(), x, y)) {
        placeCaret(*field_, x, style_.fontSize, style_.alignment);
        return true;
    }
    // A press elsewhere ends the edit without copying: the control keeps its text and hears "not cancelled".
    abortTextInput(false);
    // False although the edit ended, so the press can still act on what was hit.
    return false;
}

// Alignment 1 puts half of the free space on the left and 2 all of it. For text wider than the
// inner width that space is negative, so the text starts further left than the padding.
float QV_LinuxTextInput::textLeft(const QV_Rect& frame, float width, int alignment) {
    const float inner = frame.w - 2 * kTextPadding;
    if (alignment == 1) return frame.x + kTextPadding + (inner - width) * 0.5f;
    if (alignment == 2) return frame.x + kTextPadding + inner - width;
    return frame.x + kTextPadding;
}

void QV_LinuxTextInput::placeCaret(QV_LinuxTextField& text, float x, float fontSize, int alignment) {
    const std::string& value = text.getText();
    // Without a measuring function, or in a multi-line view, the caret goes to the end.
    if (!measure_ || text.getKind() != QV_LinuxTextField::Kind::Field) {
        text.select(value.size(), value.size());
        return;
    }
    const float left = textLeft(text.getFrame(), measure_(value, fontSize), alignment);
    size_t best = 0;
    float previous = 0.0f;
    // Tries the end of each character in turn. With the text's left edge at 0 and characters 10
    // wide, a click at 14 passes the first middle at 5, stops at the second at 15 and puts the
    // caret after the first character.
    for (size_t at = 1; at <= value.size(); ++at) {
        // Offsets inside a character are skipped, so no partial character is measured.
        if (at < value.size() && (uint8_t(value[at]) & 0xC0) == 0x80) continue;
        const float width = measure_(value.substr(0, at), fontSize);
        // The caret goes before the character whose middle lies right of the click.
        if (left + (previous + width) * 0.5f > x) break;
        best = at;
        previous = width;
    }
    text.select(best, best);
}

void QV_LinuxTextInput::handleFocusLost() {
    // The in-place edit ends without copying its text; a dialog box stays open when the focus
    // goes.
    if (field_ && !dialog_) abortTextInput(false);
}
