/*
 * Tests in-process text editing from the inside out: first the text field's own rules for limits,
 * paste and keys, then the copying into a caller's buffer, and last the text input that opens a
 * field in place or a dialog over the editor. A view manager forwards its overrides to the text
 * input, and a client control records how each edit ended. An edit starts with a control, a buffer
 * with its length and an identifier. Keys and presses then go to the text input, which copies the
 * text back on a commit and reports the end to the client. The geometry rests on a 600 x 400 view.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/QV_View/Input/ControlFixtures.h"
#include "QV_View/Controls/Text/QV_FontControl.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Linux/QV_LinuxTextInput.h"
#include "tests/QV_View/Drawing/PixelFixtures.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace LinuxTextInputTests {

using namespace ControlFixtures;
using Platform::AppKit::InputEvent;
using Platform::AppKit::Key;
using TextKind = QV_LinuxTextField::Kind;
using KeyAnswer = QV_LinuxTextField::KeyAnswer;
namespace Mod = Platform::AppKit::PhysicalModifier;

namespace {

InputEvent textKey(Key key, uint32_t modifiers = 0, const char* text = "") {
    InputEvent event;
    event.kind = Platform::AppKit::EventKind::KeyPress;
    event.key = key;
    event.modifiers = modifiers;
    // The event holds its own copy of the text, so callers may pass a pointer to a temporary
    // string. The last byte of the array is left for the terminator.
    std::strncpy(event.text, text, sizeof(event.text) - 1);
    return event;
}
InputEvent typed(const char* text, uint32_t modifiers = 0) { return textKey(Key::Character, modifiers, text); }

// The in-process clipboard as a single string.
struct TextClipboard {
    // Empty means that nothing has been copied, which differs from holding an empty string.
    std::optional<std::string> held;
    // Both functions refer to this object, so it must outlive the access it hands out. The first
    // stores a copied text, the second supplies it for a paste.
    QV_LinuxTextField::Clipboard access() {
        return {[this](const std::string& text) { held = text; }, [this] { return held; }};
    }
};

// The Linux view manager's text-input overrides, forwarded to the text input as the real class does.
class TextInputViewMan : public ControlViewMan {
public:
    using ControlViewMan::ControlViewMan;
    void cancelTextInput() override { input.cancelTextInput(); }
    void confirmTextInput() override { input.confirmTextInput(); }
    void startTextInput(QV_ViewControl* control, int32_t length, char* buffer, uint64_t identifier,
                        bool multiLine) override {
        input.startTextInput(control, length, buffer, identifier, multiLine);
    }
    void startTextInputInplace(QV_ViewControl* control, int32_t length, char* buffer, uint64_t identifier) override {
        input.startTextInputInplace(control, length, buffer, identifier);
    }

    // Built with a reference to the view manager that contains it, so calls run both ways:
    // overrides go in, and the modal state and exclusion area come back.
    QV_LinuxTextInput input{*this};
};

// A text control with the seven colour slots the in-place field reads; it keeps the ends of its text inputs.
class FieldClient : public QV_FontControl {
public:
    // Registers seven colours without values. The tests address them by position in kSlots: 0 for
    // the background, 2 for the text and 6 for the caret.
    FieldClient(QV_ControlHost* host, const QV_Rect& bounds) : QV_FontControl(host, bounds) {
        initControl(0, 0, nullptr, 0, nullptr, 7, kSlots, 0, nullptr, false);
    }
    const char* getTypeName() const override { return "TextInput"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        // The data pointer carries the edit's identifier as a number and is never followed, so an
        // edit started with 9 and committed is noted as {0, 9}.
        if (type == QV_ControlMessage::kTextInputEnded) ended.push_back({argument, reinterpret_cast<uintptr_t>(data)});
        QV_FontControl::receiveMessage(sender, type, argument, data);
    }
    std::vector<std::pair<int32_t, uintptr_t>> ended;

private:
    // The order is what counts, since setColour takes an index into this list.
    static constexpr SlotName kSlots[] = {"back", "c1", "text", "c3", "c4", "c5", "caret"};
};

// A view manager with a root control over the whole view and one client at (20, 30), 100 x 16. The
// engine is declared first because the host is built on it, and the buffer of 16 bytes matches the
// length the tests pass.
struct TextEditor {
    FakeControlInterface engine;
    TextInputViewMan host{&engine};
    FieldClient* client = nullptr;
    char buffer[16] = "old";

    TextEditor() {
        auto* root = new TableControl(&host, {0, 0, 600, 400});
        host.setRootControl(root);
        client = new FieldClient(&host, {20, 30, 100, 16});
        root->addControl(client, QV_ViewControl::kAllLayers, false);
        // The text input needs the size of the view to centre its dialog.
        host.input.setViewFrame({0, 0, 600, 400});
    }
    // Sends one key for each byte, so it suits ASCII only: a two-byte character would arrive as
    // two broken halves.
    void type(const std::string& text) {
        for (char c : text) host.input.handleKey(typed(std::string(1, c).c_str()));
    }
};

// Vectors can be compared and printed by the test macros, which plain arrays cannot.
std::vector<float> rgba(const float (&c)[4]) { return {c[0], c[1], c[2], c[3]}; }
std::vector<float> box(const QV_Rect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

TEST(LinuxTextField, LimitsCountDecomposedBytesAndFieldsRefuseControlCharacters) {
    struct Case {
        const char* name;
        TextKind kind;
        // Counts bytes without the terminator, so a 32-byte buffer gives 31.
        int64_t maxLength;
        std::string piece;
        int accepted;  // pieces accepted before the next is refused
    };
    const std::string eAcute = "\xC3\xA9";  // 2 bytes composed, 3 decomposed
    // Ten e-acutes take 30 bytes when decomposed and an eleventh would need 33, although the
    // composed text is just 20 bytes long. Likewise "a\nb" fits ten times into the view, while a
    // field refuses it at once because of the line break.
    const Case cases[] = {
        {"31 ASCII in a 32-byte buffer", TextKind::Field, 31, "a", 31},
        {"10 e-acute in a 32-byte buffer", TextKind::Field, 31, eAcute, 10},
        {"line break into a field", TextKind::Field, 31, "a\nb", 0},
        {"line break into the view", TextKind::View, 31, "a\nb", 10},
        {"tab into a field", TextKind::Field, 31, "\t", 0},
        {"format character (zero-width space)", TextKind::Field, 31, "\xE2\x80\x8B", 0},
        {"private use", TextKind::Field, 31, "\xEE\x80\x80", 0},
        {"no UTF-8 form", TextKind::Field, 31, "\xFF", 0},
        {"unlimited view", TextKind::View, QV_LinuxTextField::kUnlimited, "abcd", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QV_LinuxTextField field(c.kind, {});
        field.setMaxLength(c.maxLength);
        for (int i = 0; i < c.accepted; ++i) ASSERT_TRUE(field.insertText(c.piece)) << i;
        const std::string before = field.getText();
        // An unlimited view has no next piece that must fail, so it skips this check.
        if (c.maxLength != QV_LinuxTextField::kUnlimited) { EXPECT_FALSE(field.insertText(c.piece)); }
        // A refused piece must leave the text exactly as it was, with no part of it inserted.
        EXPECT_EQ(field.getText(), before);
    }
}

TEST(LinuxTextField, PasteIsPlainTextRefusedWholeOrInsertedWhole) {
    TextClipboard clipboard;
    clipboard.held = "two\nlines";
    QV_LinuxTextField field(TextKind::Field, {});
    field.setMaxLength(31);
    field.setText("keep");
    // The shortcut counts as handled even though the paste is refused for its line break, so the
    // key does not travel on to the editor.
    EXPECT_EQ(field.handleKey(typed("v", Mod::kCtrl), clipboard.access()), KeyAnswer::Handled);
    EXPECT_EQ(field.getText(), "keep");

    QV_LinuxTextField view(TextKind::View, {});
    view.handleKey(typed("v", Mod::kCtrl), clipboard.access());
    EXPECT_EQ(view.getText(), "two\nlines");

    // A pasted text beyond the limit is refused as a whole, never cut.
    clipboard.held = "%s%n and more";
    // "keep" leaves 4 of the 8 bytes. The 13 bytes on the clipboard do not fit, while the next
    // text, "%s%n", fills the limit exactly and goes in literally.
    field.setMaxLength(8);
    field.handleKey(typed("v", Mod::kCtrl), clipboard.access());
    EXPECT_EQ(field.getText(), "keep");
    clipboard.held = "%s%n";
    field.handleKey(typed("v", Mod::kCtrl), clipboard.access());
    EXPECT_EQ(field.getText(), "keep%s%n");
}

TEST(LinuxTextField, ClipboardShortcutsNeedCommandAloneOrWithCapsLock) {
    struct Case {
        const char* name;
        InputEvent key;
        KeyAnswer answer;
        std::string text;
        std::optional<std::string> clipboard;
    };
    // The field holds "hello" with "ell" selected; the clipboard holds "X".
    const Case cases[] = {
        {"Ctrl-A selects all", typed("a", Mod::kCtrl), KeyAnswer::Handled, "hello", "X"},
        {"Ctrl-Caps-A", typed("A", Mod::kCtrl | Mod::kCapsLock), KeyAnswer::Handled, "hello", "X"},
        {"Ctrl-C as a control character", typed("\x03", Mod::kCtrl), KeyAnswer::Handled, "hello", "ell"},
        {"Ctrl-X", typed("x", Mod::kCtrl), KeyAnswer::Handled, "ho", "ell"},
        {"Ctrl-V", typed("v", Mod::kCtrl), KeyAnswer::Handled, "hXo", "X"},
        {"Ctrl-Shift-A is passed on", typed("A", Mod::kCtrl | Mod::kShift), KeyAnswer::PassedOn, "hello", "X"},
        {"Ctrl-Alt-V is passed on", typed("v", Mod::kCtrl | Mod::kAlt), KeyAnswer::PassedOn, "hello", "X"},
        {"other Ctrl keys are passed on", typed("q", Mod::kCtrl), KeyAnswer::PassedOn, "hello", "X"},
        {"plain v types", typed("v"), KeyAnswer::Handled, "hvo", "X"},
        {"backspace deletes the selection", textKey(Key::BackSpace), KeyAnswer::Handled, "ho", "X"},
    };
    // Each case gets a fresh field and clipboard, since cutting and typing change both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextClipboard clipboard;
        clipboard.held = "X";
        QV_LinuxTextField field(TextKind::Field, {});
        field.setText("hello");
        // The end is exclusive: positions 1 to 4 of "hello" select "ell".
        field.select(1, 4);
        // A key that is passed on must leave the text and the clipboard alone, which the next two
        // checks confirm.
        EXPECT_EQ(field.handleKey(c.key, clipboard.access()), c.answer);
        EXPECT_EQ(field.getText(), c.text);
        EXPECT_EQ(clipboard.held, c.clipboard);
    }
    QV_LinuxTextField field(TextKind::Field, {});
    field.setText("hello");
    // Selecting everything needs no clipboard, so an access without functions is enough here.
    field.handleKey(typed("a", Mod::kCtrl), {});
    EXPECT_EQ(field.getSelectionStart(), 0u);
    EXPECT_EQ(field.getSelectionEnd(), 5u);
    // Editing keys step over whole characters.
    field.setText("a\xC3\xA9");
    // The last character takes two bytes; removing just one of them would leave invalid UTF-8.
    field.handleKey(textKey(Key::BackSpace), {});
    EXPECT_EQ(field.getText(), "a");
}

TEST(LinuxTextField, TextViewKeysFollowItsAction) {
    struct Case {
        const char* name;
        // Whether the view has an action. With one, plain Return, Tab and Escape become answers
        // for the caller and leave the text alone; without one, Return is ordinary typing.
        bool action;
        InputEvent key;
        KeyAnswer answer;
        std::string text;
    };
    const Case cases[] = {
        {"Return sends the action", true, textKey(Key::Return), KeyAnswer::Return, ""},
        {"Shift-Return breaks the line", true, textKey(Key::Return, Mod::kShift), KeyAnswer::Handled, "\n"},
        {"Option-Return breaks the line", true, textKey(Key::Return, Mod::kAlt), KeyAnswer::Handled, "\n"},
        {"Tab moves on", true, textKey(Key::Tab), KeyAnswer::Tab, ""},
        {"Shift-Tab moves back", true, textKey(Key::Tab, Mod::kShift), KeyAnswer::Backtab, ""},
        {"Option-Tab types a tab", true, textKey(Key::Tab, Mod::kAlt), KeyAnswer::Handled, "\t"},
        {"Escape cancels", true, textKey(Key::Escape), KeyAnswer::Escape, ""},
        {"without action Return types", false, textKey(Key::Return), KeyAnswer::Handled, "\n"},
        {"without action Escape is passed on", false, textKey(Key::Escape), KeyAnswer::PassedOn, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QV_LinuxTextField view(TextKind::View, {});
        view.setHasAction(c.action);
        EXPECT_EQ(view.handleKey(c.key, {}), c.answer);
        EXPECT_EQ(view.getText(), c.text);
    }
}

TEST(LinuxTextInput, CommitCutsAtCodePointsBelowTheBufferLength) {
    struct Case {
        std::string text;
        // Counts the terminator, so a length of 4 stores at most three bytes.
        int32_t length;
        std::string stored;
    };
    const Case cases[] = {{"abcdef", 4, "abc"},
                          {"abc", 4, "abc"},
                          {"a\xC3\xA9", 3, "a"},  // the e-acute does not fit whole: nothing of it is kept
                          {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
                          {"x", 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[8];
        // The filler makes untouched bytes visible. The array is longer than the largest length
        // used, so the byte just past the length can be read.
        std::memset(buffer, 'Z', sizeof(buffer));
        QV_LinuxTextInput::commitInto(c.text, buffer, c.length);
        EXPECT_EQ(std::string(buffer), c.stored);
        // The rest of the buffer up to its length is set to zero, not just the one byte after the
        // text.
        for (int32_t i = int32_t(c.stored.size()); i < c.length; ++i) EXPECT_EQ(buffer[i], 0) << i;
        EXPECT_EQ(buffer[c.length], 'Z');  // nothing written past the buffer
    }
}

TEST(LinuxTextInput, InplaceFieldTakesTheControlsLook) {
    struct Case {
        int alignment;
        bool colours;
        int expectedAlignment;
    };
    // The last case shows that an alignment outside 0 to 2 falls back to 0.
    for (const Case& c : {Case{0, true, 0}, Case{1, false, 1}, Case{2, true, 2}, Case{3, false, 0}}) {
        SCOPED_TRACE(c.alignment);
        TextEditor editor;
        // The scale of 2 must be reflected in the field: the control at (20, 30), 100 x 16 gives a
        // field at (40, 60), 200 x 32, and the font size goes from 11 to 22.
        editor.host.setGUIScale(2.0f);
        editor.client->setFontSize(11.0f);
        editor.client->setFontAlignment(c.alignment);
        QV_Colour back, text, caret;
        // Packed colours hold red in the highest byte and alpha in the lowest. The alpha of 0x40
        // does not reach the field, whose background comes out fully transparent, whereas the text
        // keeps its alpha of 0x80 as 128/255.
        back.setPacked(0x10203040);
        text.setPacked(0xFF000080);
        caret.setPacked(0x00FF00FF);
        if (c.colours) {
            editor.client->setColour(&back, 0);
            editor.client->setColour(&text, 2);
            editor.client->setColour(&caret, 6);
        }
        editor.host.startTextInputInplace(editor.client, 16, editor.buffer, 9);
        QV_LinuxTextField* field = editor.host.input.getField();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(box(field->getFrame()), (std::vector<float>{40, 60, 200, 32}));
        EXPECT_EQ(field->getMaxLength(), 15);
        EXPECT_EQ(field->getText(), "old");
        const auto& style = editor.host.input.getInplaceStyle();
        EXPECT_EQ(style.fontSize, 22.0f);
        EXPECT_EQ(style.alignment, c.expectedAlignment);
        if (c.colours) {
            EXPECT_EQ(rgba(style.text), rgba({1.0f, 0.0f, 0.0f, 128 / 255.0f}));
            EXPECT_EQ(rgba(style.caret), rgba({0.0f, 1.0f, 0.0f, 1.0f}));
            EXPECT_EQ(rgba(style.background), rgba({0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 0.0f}));
        } else {
            // Without colours on the control the field falls back to black text on opaque white.
            EXPECT_EQ(rgba(style.text), rgba({0, 0, 0, 1}));
            EXPECT_EQ(rgba(style.caret), rgba({1, 1, 1, 1}));
            EXPECT_EQ(rgba(style.background), rgba({1, 1, 1, 1}));
        }
        EXPECT_TRUE(editor.host.isModal());
        // The mode is 1 for an edit in place, 2 for the single-line dialog and 0 when the view
        // manager should not act on keys for it.
        EXPECT_EQ(editor.host.getTextInputMode(), 1);
        editor.host.input.cancelTextInput();
        // The colours are declared after the editor and die before it, so the slots are cleared to
        // keep the client from being left with the address of a dead colour.
        editor.client->setColour(nullptr, 0);
        editor.client->setColour(nullptr, 2);
        editor.client->setColour(nullptr, 6);
    }
}

TEST(LinuxTextInput, InplaceEditEndsByReturnEscapeClickOrFocusLoss) {
    enum class End { Return, Tab, Escape, ClickElsewhere, ClickInside, FocusLoss };
    struct Case {
        const char* name;
        End end;
        // The code 0 alone does not mean that text was copied: a click elsewhere and a loss of
        // focus report it too, with the buffer unchanged. An empty list means that the edit is
        // still running.
        std::vector<std::pair<int32_t, uintptr_t>> ended;
        std::string buffer;
    };
    const Case cases[] = {
        {"Return commits", End::Return, {{0, 9}}, "oldnew"},
        {"Tab commits", End::Tab, {{0, 9}}, "oldnew"},
        {"Escape cancels", End::Escape, {{1, 9}}, "old"},
        {"a click elsewhere ends without copying", End::ClickElsewhere, {{0, 9}}, "old"},
        {"a click in the field keeps editing", End::ClickInside, {}, "old"},
        {"focus loss ends without copying", End::FocusLoss, {{0, 9}}, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextEditor editor;
        editor.host.startTextInputInplace(editor.client, 16, editor.buffer, 9);
        // In place, the caret starts behind the old text, so typing appends and gives "oldnew".
        editor.type("new");
        QV_LinuxTextInput& input = editor.host.input;
        switch (c.end) {
        case End::Return: EXPECT_TRUE(input.handleKey(textKey(Key::Return))); break;
        case End::Tab: EXPECT_TRUE(input.handleKey(textKey(Key::Tab))); break;
        case End::Escape: EXPECT_TRUE(input.handleKey(textKey(Key::Escape))); break;
        // Answering false lets the press go on to whatever lies under it, after the edit has
        // ended. The press inside, at (25, 35), is kept by the field.
        case End::ClickElsewhere: EXPECT_FALSE(input.handleMouseDown(300, 300)); break;
        case End::ClickInside: EXPECT_TRUE(input.handleMouseDown(25, 35)); break;
        case End::FocusLoss: input.handleFocusLost(); break;
        }
        EXPECT_EQ(editor.client->ended, c.ended);
        EXPECT_EQ(std::string(editor.buffer), c.buffer);
        EXPECT_EQ(input.isOpen(), c.ended.empty());
        EXPECT_EQ(editor.host.isModal(), c.ended.empty());
    }
}

TEST(LinuxTextInput, SingleLineDialogLoopsItsKeyViewsAndGivesTheEditorBackWhenClosed) {
    TextEditor editor;
    editor.host.startTextInput(editor.client, 16, editor.buffer, 4, false);
    QV_LinuxTextInput& input = editor.host.input;
    QV_LinuxTextInput::Dialog* dialog = input.getDialog();
    ASSERT_NE(dialog, nullptr);
    // 300 x 104 of content centred in the 600 x 400 editor, with the box's border and title around it.
    EXPECT_EQ(box(dialog->frame), (std::vector<float>{141, 135, 318, 130}));
    // The outer frame is what is centred: (600 - 318) / 2 = 141 and (400 - 130) / 2 = 135. The
    // content starts 9 further in on both axes.
    EXPECT_EQ(box(dialog->content), (std::vector<float>{150, 144, 300, 104}));
    EXPECT_EQ(dialog->title, "text input");
    ASSERT_NE(input.getTextField(), nullptr);
    // The field keeps 12 from the content's sides: 150 + 12 = 162 and 300 - 24 = 276.
    EXPECT_EQ(box(input.getTextField()->getFrame()), (std::vector<float>{162, 180, 276, 24}));
    EXPECT_EQ(input.getTextField()->getMaxLength(), 15);
    EXPECT_EQ(input.getTextField()->getTag(), 2);
    ASSERT_EQ(dialog->buttons.size(), 2u);
    // Apply ends at 438, also 12 from the content's right edge, and Cancel ends at 342, where
    // Apply begins.
    EXPECT_EQ(box(dialog->buttons[0].frame), (std::vector<float>{342, 216, 96, 24}));
    EXPECT_EQ(dialog->buttons[0].title, "Apply");
    EXPECT_EQ(dialog->buttons[0].tag, 2);
    EXPECT_EQ(box(dialog->buttons[1].frame), (std::vector<float>{246, 216, 96, 24}));
    EXPECT_EQ(dialog->buttons[1].title, "Cancel");
    EXPECT_EQ(dialog->buttons[1].tag, 1);
    ASSERT_EQ(dialog->labels.size(), 1u);
    EXPECT_EQ(box(dialog->labels[0].frame), (std::vector<float>{162, 156, 276, 20}));
    // While the dialog is open the whole editor is excluded from redraws; closing it must bring
    // this back to an empty rectangle.
    EXPECT_EQ(box(editor.host.getExclusionRect()), (std::vector<float>{0, 0, 600, 400}));
    EXPECT_EQ(editor.host.getTextInputMode(), 2);
    EXPECT_TRUE(editor.host.isModal());
    EXPECT_FALSE(input.editorHasFocus());

    // field -> Apply -> Cancel -> field.
    ASSERT_TRUE(input.isKeyLoopClosed());
    // The focus is either a text or a button index, where 0 is Apply and 1 is Cancel.
    EXPECT_EQ(input.getFocus()->text, input.getTextField());
    input.handleKey(textKey(Key::Tab));
    EXPECT_EQ(input.getFocus()->button, 0);
    input.handleKey(textKey(Key::Tab));
    EXPECT_EQ(input.getFocus()->button, 1);
    input.handleKey(textKey(Key::Tab));
    EXPECT_EQ(input.getFocus()->text, input.getTextField());
    // Going backwards from the field wraps round to the last button. The Tab after it returns to
    // the field, which the typing below needs.
    input.handleKey(textKey(Key::Tab, Mod::kShift));
    EXPECT_EQ(input.getFocus()->button, 1);
    input.handleKey(textKey(Key::Tab));

    // The field had its text selected on focus: typing replaces it, Return commits.
    editor.type("fresh");
    EXPECT_TRUE(input.handleKey(textKey(Key::Return)));
    EXPECT_EQ(std::string(editor.buffer), "fresh");
    EXPECT_EQ(editor.client->ended, (std::vector<std::pair<int32_t, uintptr_t>>{{0, 4}}));
    EXPECT_EQ(input.getDialog(), nullptr);
    EXPECT_EQ(box(editor.host.getExclusionRect()), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_FALSE(editor.host.isModal());
    EXPECT_EQ(editor.host.getTextInputMode(), 0);
    EXPECT_TRUE(input.editorHasFocus());
}

TEST(LinuxTextInput, DialogButtonsAndKeysThatReachTheViewManager) {
    struct Case {
        const char* name;
        bool multiLine;
        // Acts on the open dialog. Presses aim at the frames of the buttons: (350, 220) lies in
        // Apply and (250, 220) in Cancel, both 24 high from 216.
        std::function<void(TextEditor&)> act;
        std::vector<std::pair<int32_t, uintptr_t>> ended;
        std::string buffer;
    };
    const Case cases[] = {
        {"Apply commits the field", false, [](TextEditor& e) { e.host.input.handleMouseDown(350, 220); },
         {{0, 4}}, "oldab"},
        {"Cancel cancels", false, [](TextEditor& e) { e.host.input.handleMouseDown(250, 220); }, {{1, 4}}, "old"},
        {"Escape in the field cancels", false, [](TextEditor& e) { e.host.input.handleKey(textKey(Key::Escape)); },
         {{1, 4}}, "old"},
        {"Return at the view manager confirms", false,
         [](TextEditor& e) { e.host.handleKeyEvent(QV_Keys::kReturn, 0); }, {{0, 4}}, "oldab"},
        {"a click outside the box is refused", false, [](TextEditor& e) { e.host.input.handleMouseDown(5, 5); },
         {}, "old"},
        // The multi-line dialog leaves the text-input mode at 0: only its buttons end it.
        {"multi-line Return types a line break", true,
         [](TextEditor& e) {
             e.host.input.handleKey(textKey(Key::Return));
             e.host.handleKeyEvent(QV_Keys::kEscape, 0);
         },
         {}, "old"},
        {"multi-line Apply commits the cut text", true,
         [](TextEditor& e) {
             // The view accepts more than the buffer holds, and the commit cuts it: "old" and six
             // line breaks make 9 bytes, which leaves room for six of the ten digits within the
             // 15.
             for (int i = 0; i < 6; ++i) e.host.input.handleKey(textKey(Key::Return, Mod::kShift));
             e.type("0123456789");
             // The taller dialog has its buttons at 264, so Apply is pressed lower than in the
             // single-line cases.
             e.host.input.handleMouseDown(350, 270);
         },
         {{0, 4}}, "old\n\n\n\n\n\n012345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextEditor editor;
        editor.host.startTextInput(editor.client, 16, editor.buffer, 4, c.multiLine);
        QV_LinuxTextInput& input = editor.host.input;
        if (c.multiLine) {
            ASSERT_NE(input.getTextView(), nullptr);
            // The content is 200 high instead of 104, so the centred box starts higher, while the
            // side margins stay the same.
            EXPECT_EQ(box(input.getDialog()->content), (std::vector<float>{150, 96, 300, 200}));
            EXPECT_EQ(box(input.getTextView()->getFrame()), (std::vector<float>{162, 132, 276, 112}));
            EXPECT_EQ(input.getDialog()->buttons[0].frame.y, 264);
            EXPECT_EQ(editor.host.getTextInputMode(), 0);
            // Focus the view as a click would.
            input.handleMouseDown(200, 200);
            // Moves the caret to the end of the text, so that what is typed next follows "old".
            input.handleKey(textKey(Key::Down));
        } else {
            // The field opens with its text selected. Down drops the selection and puts the caret
            // at the end; without it "ab" would replace "old" instead of giving "oldab".
            input.handleKey(textKey(Key::Down));
            editor.type("ab");
        }
        c.act(editor);
        EXPECT_EQ(editor.client->ended, c.ended);
        EXPECT_EQ(std::string(editor.buffer), c.buffer);
        EXPECT_EQ(input.isOpen(), c.ended.empty());
    }
}

TEST(LinuxTextInput, DrawsTheDialogAndTheInplaceFieldOverTheEditor) {
    TextEditor editor;
    SoftwareContext context;
    fillContext(context, 600, 400);
    editor.host.startTextInput(editor.client, 16, editor.buffer, 4, false);
    editor.host.input.draw(context);
    // The order of drawing is fixed here too: title, label, field, then the buttons.
    EXPECT_EQ(context.drawnLines, (std::vector<std::string>{"text input", "text input", "old", "Apply", "Cancel"}));
    // This point is below the field, which ends at 204, and left of Cancel, which starts at 246,
    // so just the box's own grey can show.
    EXPECT_EQ(pixelAt(context, 200, 230), (Rgba{0xEC, 0xEC, 0xEC, 0xFF}));  // the box
    EXPECT_EQ(pixelAt(context, 300, 190), (Rgba{0xFF, 0xFF, 0xFF, 0xFF}));  // the field
    EXPECT_EQ(pixelAt(context, 100, 100), (Rgba{0, 0, 0, 0}));              // the editor beside the box
    // The dialog has to end before the same editor opens a field in place.
    editor.host.input.cancelTextInput();

    // The in-place field: the caret in white after the text, no background of its own over a coloured control.
    SoftwareContext field;
    fillContext(field, 600, 400);
    QV_Colour back;
    back.setPacked(0x204060FF);
    editor.client->setColour(&back, 0);
    editor.client->setFontAlignment(0);
    editor.host.startTextInputInplace(editor.client, 16, editor.buffer, 9);
    editor.host.input.draw(field);
    EXPECT_EQ(field.drawnLines, std::vector<std::string>{"old"});
    // The caret's place is the field's left edge at 20, the inset of 3 before the text and one
    // point for each of the three letters.
    EXPECT_EQ(pixelAt(field, 20 + 3 + 3, 38), (Rgba{0xFF, 0xFF, 0xFF, 0xFF}));
    // Right of the caret nothing has been painted, even though the control has a background
    // colour, so the control's own picture shows through.
    EXPECT_EQ(pixelAt(field, 60, 38), (Rgba{0, 0, 0, 0}));
    editor.host.input.cancelTextInput();
    editor.client->setColour(nullptr, 0);
}

TEST(LinuxTextInput, APressInATextPutsTheCaretAtTheNearestCharacter) {
    struct Case {
        int alignment;
        float x;
        size_t caret;
    };
    // "abcd" one point per byte in the field 20..120 (text from 23 when left-aligned, centred from 68).
    for (const Case& c : {Case{0, 23.4f, 0}, Case{0, 24.6f, 2}, Case{0, 60.0f, 4}, Case{1, 69.2f, 1}}) {
        SCOPED_TRACE(c.x);
        TextEditor editor;
        editor.client->setFontAlignment(c.alignment);
        std::strcpy(editor.buffer, "abcd");
        // Replaces real font widths by one point per byte, whatever the size, so that the expected
        // positions do not depend on a font.
        editor.host.input.setTextMeasure([](const std::string& text, float) { return float(text.size()); });
        editor.host.startTextInputInplace(editor.client, 16, editor.buffer, 9);
        EXPECT_TRUE(editor.host.input.handleMouseDown(c.x, 35));
        EXPECT_EQ(editor.host.input.getField()->getCaret(), c.caret);
        editor.host.input.cancelTextInput();
    }
}

}  // namespace LinuxTextInputTests
