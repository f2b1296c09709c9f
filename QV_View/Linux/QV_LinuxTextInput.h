#pragma once
// The text input of the Linux editor: the in-place field laid over a control and the small "text input" dialog
// box centred over the editor, both drawn by the editor itself. The Linux view manager owns one and forwards its
// text-input operations, the keys and presses that arrive while an input is open, and the window's focus loss.
// The buffer, the length and the identifier of the open input stay in the portable view manager. GUI thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/AppKit/InputEvent.h"
#include "QV_View/Linux/QV_LinuxTextField.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"

class QV_Context;
class QV_ViewControl;
class QV_ViewMan;

class QV_LinuxTextInput {
public:
    // Where buildNativeDialog stores what it made for an item.
    enum class Slot { None, TextField, TextView, ApplyButton, CancelButton };
    // One entry of the list given to buildNativeDialog: type 0 ends the list; 1 the box (frame = its content
    // size); 2 and 3 a button; 4, 6 and 7 a text field and 5, 8, 9 and 10 a text view, each with a label; 11 a
    // label. Frames of the children are measured from the box's top left.
    struct DialogItem {
        int32_t type = 0;
        QV_Rect frame;
        std::string text;
        int32_t tag = 0;
        Slot out = Slot::None;
    };
    struct Button {
        QV_Rect frame;  // view points
        std::string title;
        int32_t tag = 0;
    };
    struct Label {
        QV_Rect frame;
        std::string text;
    };
    // The in-place field's look, taken from the control when the edit starts.
    struct InplaceStyle {
        std::string fontName = "LucidaGrande";
        float fontSize = 0.0f;               // the control's font size × GUI scale
        float text[4] = {0, 0, 0, 1};        // colour 2, else black
        float caret[4] = {1, 1, 1, 1};       // colour 6, else white
        float background[4] = {1, 1, 1, 1};  // colour 0 with alpha 0, else white
        int alignment = 0;                   // 0 left, 1 centred, 2 right
    };
    // The dialog box: its frame in view points (content plus the box's margins) and its children.
    struct Dialog {
        QV_Rect frame;
        QV_Rect content;
        std::string title;
        std::vector<Button> buttons;
        std::vector<Label> labels;
        std::vector<std::unique_ptr<QV_LinuxTextField>> texts;
    };
    // One stop of the key-view loop: a text or a button of the dialog.
    struct KeyView {
        QV_LinuxTextField* text = nullptr;
        int button = -1;
    };

    static constexpr int32_t kApplyTag = 2;
    static constexpr int32_t kCancelTag = 1;

    explicit QV_LinuxTextInput(QV_ViewMan& viewMan) : viewMan_(viewMan) {}
    ~QV_LinuxTextInput();
    QV_LinuxTextInput(const QV_LinuxTextInput&) = delete;
    QV_LinuxTextInput& operator=(const QV_LinuxTextInput&) = delete;

    // The editor view's frame in points (origin 0, 0); the dialog is centred in it and excludes it from redraws.
    void setViewFrame(const QV_Rect& frame) { viewFrame_ = frame; }
    // The width in view points of a text at a font size (view points); without one a click puts the caret at the
    // end of the text.
    using TextMeasure = std::function<float(const std::string& text, float fontSize)>;
    void setTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }
    // Where a text of that width starts in a field's frame (view points) with the alignment (0 left, 1 centred,
    // 2 right).
    static float textLeft(const QV_Rect& frame, float width, int alignment);
    static constexpr float kTextPadding = 3.0f;
    static constexpr float kDialogFontSize = 13.0f;

    // --- The view manager's operations.
    void startTextInputInplace(QV_ViewControl* control, int32_t length, char* buffer, uint64_t identifier);
    void startTextInput(QV_ViewControl* control, int32_t length, char* buffer, uint64_t identifier, bool multiLine);
    void cancelTextInput();
    void confirmTextInput();
    void commitTextInput();
    // The view manager's abortTextInput (control told, record cleared), then the field or dialog closed.
    void abortTextInput(bool cancelled);
    void buildNativeDialog(const std::vector<DialogItem>& items);
    void closeNativeDialog();
    // The action of a field or button: tag 2 commits, tag 1 cancels, other tags do nothing.
    void parseTextInput(int32_t tag);

    // --- Input while an input is open; each answers whether it took the event.
    bool handleKey(const Platform::AppKit::InputEvent& event);
    // A press in the editor (view points): in the field or the dialog it is the input's; elsewhere it ends an
    // in-place edit as not cancelled, without copying, and is passed on.
    bool handleMouseDown(float x, float y);
    // The window lost the keyboard focus: an in-place edit ends as not cancelled.
    void handleFocusLost();

    // Draws the open field or dialog over the editor; the context's units are view points × unitsPerPoint
    // (QV_LinuxTextInput_Drawing.cpp).
    void draw(QV_Context& context, float unitsPerPoint = 1.0f);
    // What the open field or dialog covers, in view points; empty when none is open.
    QV_Rect getArea() const;
    bool hasDialog() const { return dialog_ != nullptr; }

    // --- State, for drawing and for tests.
    bool isOpen() const { return field_ != nullptr || dialog_ != nullptr; }
    QV_LinuxTextField* getField() { return field_.get(); }
    const InplaceStyle& getInplaceStyle() const { return style_; }
    Dialog* getDialog() { return dialog_.get(); }
    QV_LinuxTextField* getTextField() { return textField_; }
    QV_LinuxTextField* getTextView() { return textView_; }
    const std::vector<KeyView>& getKeyViews() const { return keyViews_; }
    bool isKeyLoopClosed() const { return keyLoopClosed_; }
    bool isMultiLine() const { return multiLine_; }
    // The key view that has the keyboard; none: the editor view itself.
    const KeyView* getFocus() const { return focus_ < 0 ? nullptr : &keyViews_[size_t(focus_)]; }
    bool editorHasFocus() const { return focus_ < 0 && !field_; }
    QV_LinuxTextField::Clipboard clipboard();

    // Commits text into a buffer of length bytes (the terminating zero included): zeroes it, cuts the text at
    // code points until its UTF-8 form is shorter than the buffer, and copies it. Nothing for a length below 1.
    static void commitInto(const std::string& text, char* buffer, int32_t length);

private:
    void focusKeyView(int index);
    void addKeyView(KeyView view);
    QV_Rect childFrame(const QV_Rect& item) const;
    // Puts the caret of the text at the code point nearest to x (view points).
    void placeCaret(QV_LinuxTextField& text, float x, float fontSize, int alignment);

    QV_ViewMan& viewMan_;
    QV_Rect viewFrame_;
    TextMeasure measure_;
    std::unique_ptr<QV_LinuxTextField> field_;  // the in-place field
    InplaceStyle style_;
    std::unique_ptr<Dialog> dialog_;
    QV_LinuxTextField* textField_ = nullptr;    // the dialog's single-line field
    QV_LinuxTextField* textView_ = nullptr;     // the dialog's multi-line view
    int applyButton_ = -1;
    int cancelButton_ = -1;
    std::vector<KeyView> keyViews_;
    bool keyLoopClosed_ = false;
    int focus_ = -1;
    bool multiLine_ = false;
};
