// How the text input looks: the in-place field over its control, and the dialog box with its labels, texts and
// buttons. Drawn last, over the editor; everything is laid out in view points and drawn in the context's units.
#include <string>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Linux/QV_LinuxTextInput.h"

namespace {

// The packed colours hold red in the top byte and alpha in the lowest. The text ink exists twice,
// here as 0x1E1E1EFF and as floats in the dialog branch of draw, so a new ink has to go into both.
constexpr uint32_t kTextInputBoxFill = 0xECECECFF;
constexpr uint32_t kTextInputBoxBorder = 0x9A9A9AFF;
constexpr uint32_t kTextInputFieldFill = 0xFFFFFFFF;
constexpr uint32_t kTextInputInk = 0x1E1E1EFF;
constexpr uint32_t kTextInputSelection = 0xB3D7FFFF;
constexpr uint32_t kTextInputFocusRing = 0x3B82F6FF;
constexpr uint32_t kTextInputButtonFill = 0xFAFAFAFF;
constexpr float kTextInputPadding = QV_LinuxTextInput::kTextPadding;
constexpr float kTextInputDialogFontSize = QV_LinuxTextInput::kDialogFontSize;

// The text, its selection and, while it has the keyboard, its caret; single-line texts in one line, views
// wrapped.
QV_Rect textInputScaled(const QV_Rect& r, float k) { return {r.x * k, r.y * k, r.w * k, r.h * k}; }

// Draws one text inside its frame, for the in-place field as well as the dialog's texts. The
// caller sets the font size beforehand, because the widths measured here for alignment, selection
// and caret depend on the context's current font. The arrays ink and caret each hold four floats:
// red, green, blue and alpha.
void drawEditableText(QV_Context& context, const QV_LinuxTextField& text, float k, int alignment, const float* ink,
                      const float* caret, bool focused) {
    const QV_Rect frame = textInputScaled(text.getFrame(), k);
    const QV_Rect inner{frame.x + kTextInputPadding, frame.y, frame.w - 2 * kTextInputPadding, frame.h};
    const std::string& value = text.getText();
    context.saveState();
    // The clip keeps text longer than the frame from running over its surroundings. It lasts until
    // restoreState, so each way out of this function has to call that.
    context.setClipRect(frame);
    if (text.getKind() == QV_LinuxTextField::Kind::View) {
        context.setColour(ink[0], ink[1], ink[2], ink[3]);
        // The wrapped block is inset on all four sides: with the padding of 3, a frame 100 high
        // leaves 94 for the text.
        const QV_Rect block{inner.x, inner.y + kTextInputPadding, inner.w, inner.h - 2 * kTextInputPadding};
        context.drawTextBlock(value.c_str(), &block, 0, kTextInputDialogFontSize * k * 1.25f);
        context.restoreState();
        return;
    }
    const float width = context.getTextWidth(value);
    const float left = QV_LinuxTextInput::textLeft(frame, width, alignment);
    // Selection and caret positions are byte offsets into the UTF-8 string, since substr takes
    // them directly. Equal start and end mean that nothing is selected.
    if (text.getSelectionStart() != text.getSelectionEnd()) {
        const float from = context.getTextWidth(value.substr(0, text.getSelectionStart()));
        const float to = context.getTextWidth(value.substr(0, text.getSelectionEnd()));
        context.setColour(kTextInputSelection);
        // The band spans the difference between two prefix widths and is filled before the text,
        // so the glyphs stay visible on top. A frame 22 high gets a band 18 high.
        context.fillRect({left + from, frame.y + 2, to - from, frame.h - 4});
    }
    context.setColour(ink[0], ink[1], ink[2], ink[3]);
    const QV_Rect line{left, frame.y, width + 1, frame.h};
    // The third argument stays 0 whatever the alignment, because left already accounts for it.
    context.drawText(value.c_str(), &line, 0, 1);
    if (focused) {
        // The caret stands after the width of the text before it, so position 0 puts it at left.
        // In a frame 22 high it is 16 high and one unit wide.
        const float at = left + context.getTextWidth(value.substr(0, text.getCaret()));
        context.setColour(caret[0], caret[1], caret[2], caret[3]);
        context.fillRect({at, frame.y + 3, 1, frame.h - 6});
    }
    context.restoreState();
}

}  // namespace

// Paints either the in-place field or the dialog, never both in one call, and nothing when neither
// is open. Stored frames are in view points and are multiplied by k just before use: with k = 2, a
// field at x 10 and 50 wide is painted at 20 and 100 wide.
void QV_LinuxTextInput::draw(QV_Context& context, float unitsPerPoint) {
    const float k = unitsPerPoint;
    if (field_) {
        const InplaceStyle& style = style_;
        context.setColour(style.background[0], style.background[1], style.background[2], style.background[3]);
        context.fillRect(textInputScaled(field_->getFrame(), k));
        // A style without a font size leaves the context's current size in force.
        if (style.fontSize > 0) context.setFontSize(style.fontSize * k);
        drawEditableText(context, *field_, k, style.alignment, style.text, style.caret, true);
        return;
    }
    if (!dialog_) return;
    static constexpr float kInk[4] = {0x1E / 255.0f, 0x1E / 255.0f, 0x1E / 255.0f, 1.0f};
    const Dialog& dialog = *dialog_;
    const QV_Rect box = textInputScaled(dialog.frame, k);
    const QV_Rect content = textInputScaled(dialog.content, k);
    context.setFontSize(kTextInputDialogFontSize * k);
    context.setColour(kTextInputBoxFill);
    context.fillRect(box);
    context.setColour(kTextInputBoxBorder);
    context.strokeRect(box, 1.0f);
    // The title sits in the box's bottom margin.
    const QV_Rect title{box.x, content.y + content.h, box.w, box.y + box.h - content.y - content.h};
    // This ink also serves the labels below, which set no colour of their own.
    context.setColour(kTextInputInk);
    context.drawText(dialog.title.c_str(), &title, 1, 1);
    for (const Label& label : dialog.labels) {
        const QV_Rect frame = textInputScaled(label.frame, k);
        context.drawText(label.text.c_str(), &frame, 0, 1);
    }
    // Null when the editor view itself has the keyboard; then no text or button gets a ring and no
    // caret is drawn.
    const KeyView* focus = getFocus();
    for (const auto& text : dialog.texts) {
        const QV_Rect frame = textInputScaled(text->getFrame(), k);
        context.setColour(kTextInputFieldFill);
        context.fillRect(frame);
        // A text is matched by its address, so a key view that stands for a button, whose text is
        // null, matches none.
        const bool focused = focus && focus->text == text.get();
        context.setColour(focused ? kTextInputFocusRing : kTextInputBoxBorder);
        context.strokeRect(frame, focused ? 2.0f : 1.0f);
        drawEditableText(context, *text, k, 0, kInk, kInk, focused);
    }
    for (size_t i = 0; i < dialog.buttons.size(); ++i) {
        const Button& button = dialog.buttons[i];
        const QV_Rect frame = textInputScaled(button.frame, k);
        // Buttons are matched by their index in the dialog's list. A key view that stands for a
        // text keeps -1 here and so matches no button.
        const bool focused = focus && focus->button == int(i);
        context.setColour(kTextInputButtonFill);
        context.fillRect(frame);
        context.setColour(focused ? kTextInputFocusRing : kTextInputBoxBorder);
        context.strokeRect(frame, focused ? 2.0f : 1.0f);
        context.setColour(kTextInputInk);
        context.drawText(button.title.c_str(), &frame, 1, 1);
    }
}

QV_Rect QV_LinuxTextInput::getArea() const {
    // A little more than the frame, for the focus ring and the caret at the edges.
    const QV_Rect frame = dialog_ ? dialog_->frame : field_ ? field_->getFrame() : QV_Rect{};
    // Without this test, a closed input would report a 4 by 4 area at (-2, -2) instead of an empty
    // one.
    if (frame.w <= 0.0f || frame.h <= 0.0f) return {};
    // Two points are added on each side: a frame at (10, 10) sized 100 by 20 gives (8, 8) sized
    // 104 by 24.
    return {frame.x - 2.0f, frame.y - 2.0f, frame.w + 4.0f, frame.h + 4.0f};
}
