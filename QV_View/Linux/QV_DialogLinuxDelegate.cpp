/*
 * Keeps an in-memory model of one dialog and ends it when a control is used. The add methods build
 * views and entries, show() closes the focus chain, and keys, presses and scripted answers then
 * change that model, asking for a redraw after each change. Every path that ends the dialog runs
 * through handleAction(), which collects the values, closes the dialog and calls the callback
 * last. That call may delete the delegate, so its callers return afterwards without touching a
 * member.
 */
#include "QV_View/Linux/QV_DialogLinuxDelegate.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "Platform/AppKit/NativeWindow.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Dialogs/QV_Dialog.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Dialog::Impl {

namespace {

constexpr unsigned int kBackTab = 25;
constexpr unsigned int kSpace = 32;

// The editor view's frame in points: the window's size, else the root control at the GUI scale.
QV_Rect dialogEditorFrame(QV_ViewMan* viewMan) {
    // Without a view manager the frame is an empty rectangle. The window's size is used unscaled,
    // while the root control's size is multiplied by the GUI scale: a root of 800 by 600 at scale
    // 1.5 gives 1200 by 900.
    if (!viewMan) return {};
    if (auto* linuxViewMan = dynamic_cast<QV_Linux_ViewMan*>(viewMan)) {
        if (Platform::AppKit::NativeWindow* window = linuxViewMan->getWindow()) {
            const auto size = window->size();
            return {0.0f, 0.0f, float(size.width), float(size.height)};
        }
    }
    const QV_ViewControl* root = viewMan->getRootViewControl();
    const float scale = viewMan->getGUIScale();
    return root ? QV_Rect{0.0f, 0.0f, root->getRect().w * scale, root->getRect().h * scale} : QV_Rect{};
}

bool isTextKind(ControlType kind) {
    return kind == ControlType::TextInput || kind == ControlType::MultilineTextInput;
}

// These are the kinds that can hold the focus without owning a text field; handleKeyEvent() gives
// them the rules for space and Tab.
bool isPushKind(ControlType kind) { return kind == ControlType::Button || kind == ControlType::CheckBox; }

// The key codes of Latin-1 characters arrive sign-extended from a byte.
std::string characterText(unsigned int character) {
    unsigned int code = character;
    // An é (0xE9) held in a signed byte arrives as 0xFFFFFFE9; masking brings it back to 0xE9
    // before the range check below, which refuses everything above 0xFF.
    if (code >= 0xFFFFFF80u) code &= 0xFFu;
    // Control codes of both ranges give an empty string, which handleFieldKey() takes as "nothing
    // to type".
    if (code < 32 || code == 127 || (code >= 0x80 && code < 0xA0) || code > 0xFF) return {};
    std::string text;
    if (code < 0x80) {
        text.push_back(char(code));
    } else {
        // Two UTF-8 bytes cover the rest of Latin-1: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 =
        // 0xA9.
        text.push_back(char(0xC0 | (code >> 6)));
        text.push_back(char(0x80 | (code & 0x3F)));
    }
    return text;
}

// The right and bottom edges are outside, so two views that share an edge never both contain a
// point: x = 10 with w = 20 covers 10 up to, but not including, 30.
bool containsPoint(const QV_Rect& rect, float x, float y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.w && y < rect.y + rect.h;
}

template <typename... Args>
void logDelegate(fmt::format_string<Args...> format, Args&&... args) {
    QV_STD::printText(fmt::format(format, std::forward<Args>(args)...).c_str());
}

}  // namespace

// The metrics are in points at scale 1, matching texts measured at a fixed size; the GUI scale
// enters only when draw() multiplies by its factor.
LinuxDelegate::LinuxDelegate(QV_ViewMan* viewMan, Callback callback) : Delegate(std::move(callback)), viewMan_(viewMan) {
    metrics_.defaultPadding = {2.0f, 2.0f, 2.0f, 2.0f};
    metrics_.defaultVAlign = int32_t(Alignment::Center);
    metrics_.defaultHAlign = int32_t(Alignment::Center);
    metrics_.unused = 32.0f;
    metrics_.rootPadding = {16.0f, 16.0f, 16.0f, 16.0f};
    metrics_.scale = 1.0f;
    // The frame is read once, at construction.
    editorFrame = dialogEditorFrame(viewMan);
}

// Touches no view manager: it may be destroyed while the view manager itself is.
LinuxDelegate::~LinuxDelegate() = default;

void LinuxDelegate::createRoot(const QV_Rect& rect, const std::string& text) {
    (void)text;
    // The rectangle is in editor points, and its origin is the zero point of all view rectangles:
    // draw() adds it and handlePress() subtracts it. The dialog's text is not kept.
    rootRect_ = rect;
}

QV_Rect LinuxDelegate::measure(const std::string& text, float extraWidth, float height) {
    // The context exists only to measure text, so one pixel is enough; it is made on first use and
    // kept for later calls.
    if (!measureContext_) {
        measureContext_ = std::make_unique<QV_CG_Context>(1, 1);
        measureContext_->setFontSize(kFontSize);
    }
    const float width = measureContext_->getTextWidth(text);
    // Rounding up before adding the margin keeps a fractional width from cutting the last glyph: a
    // button text 40.3 wide gives 41 + 28 = 69.
    return {0.0f, 0.0f, std::ceil(width) + extraWidth, height};
}

QV_Rect LinuxDelegate::measureLabel(const std::string& text) { return measure(text, 4.0f, 16.0f); }
QV_Rect LinuxDelegate::measureButton(const std::string& text) { return measure(text, 28.0f, 24.0f); }
// The 22 points beside the text make room for the mark and its gaps; draw() starts the caption 20
// points from the left edge, so a change there must be matched here.
QV_Rect LinuxDelegate::measureCheckBox(const std::string& text) { return measure(text, 22.0f, 18.0f); }
QV_Rect LinuxDelegate::measureTextInput(const std::string& text) { return measure(text, 8.0f, 22.0f); }
// Multi-line and scrollable texts take their size from stretching or from "Width" and "Height".
QV_Rect LinuxDelegate::measureMultilineTextInput(const std::string& text) {
    (void)text;
    return {};
}
QV_Rect LinuxDelegate::measureScrollableText(const std::string& text) {
    (void)text;
    return {};
}

LinuxDelegate::View* LinuxDelegate::addView(ControlType kind, const QV_Rect& rect, const std::string& title,
                                            const std::string& tag) {
    auto view = std::make_unique<View>();
    view->kind = kind;
    view->rect = rect;
    view->title = title;
    view->tag = tag;
    // Views are held by pointer so that the raw View pointers in the entries, the focus chain and
    // the tab order stay valid when the vector grows.
    views_.push_back(std::move(view));
    return views_.back().get();
}

void LinuxDelegate::addLabel(const QV_Rect& rect, const std::string& text) {
    addView(ControlType::Label, rect, text, {});
}

void LinuxDelegate::addButton(const QV_Rect& rect, const std::string& text, const std::string& action,
                              bool isDefault, std::optional<int> tabIndex) {
    View* button = addView(ControlType::Button, rect, text, {});
    // A button has an action but no key, so collectValues() passes over it. handleKeyEvent() also
    // relies on the action being set to tell a button from a check box.
    entries_.push_back({ControlType::Button, button, std::nullopt, action});
    if (isDefault) {
        // A second default is reported but still takes the place of the first.
        if (defaultView_) QV_STD::printMessage("ERROR: More than one view has default flag.");
        defaultView_ = button;
    }
    addToKeyViewLoop(button, tabIndex);
}

void LinuxDelegate::addCheckBox(const QV_Rect& rect, const std::string& value, const std::string& tag,
                                const std::string& text, std::optional<int> tabIndex) {
    View* box = addView(ControlType::CheckBox, rect, text, tag);
    // Only the exact text "true" checks the box; anything else, an empty value included, leaves it
    // unchecked.
    box->checked = value == "true";
    // The missing action makes space toggle the box instead of ending the dialog. The suffix keeps
    // its key apart from that of a text field with the same tag: "a" gives "aValue" here and
    // "aText" there.
    entries_.push_back({ControlType::CheckBox, box, tag + "Value", std::nullopt});
    addToKeyViewLoop(box, tabIndex);
}

void LinuxDelegate::addTextInput(const QV_Rect& rect, const std::string& text, const std::string& tag,
                                 int maxTextSize, std::optional<std::string> action, bool isDefault,
                                 std::optional<int> tabIndex) {
    View* input = addView(ControlType::TextInput, rect, {}, tag);
    input->field = std::make_unique<QV_LinuxTextField>(QV_LinuxTextField::Kind::Field, rect);
    // The limit is one less than the given size, so 64 allows 63; zero or a negative size falls
    // back to the general bound. It is set before the initial text goes in.
    input->field->setMaxLength(maxTextSize > 0 ? int64_t(maxTextSize) - 1 : kUnlimitedTextBytes);
    input->field->setHasAction(true);
    if (!text.empty()) input->field->setText(text);
    // The action may be absent; handleAction() then borrows the action of the default control.
    entries_.push_back({ControlType::TextInput, input, tag + "Text", std::move(action)});
    if (isDefault) {
        if (defaultView_) QV_STD::printMessage("ERROR(Dialog): More than one view has default flag.");
        defaultView_ = input;
    }
    addToKeyViewLoop(input, tabIndex);
}

void LinuxDelegate::addMultilineTextInput(const QV_Rect& rect, const std::string& text, const std::string& tag,
                                          int maxTextSize, std::optional<std::string> action, bool isDefault,
                                          std::optional<int> tabIndex) {
    View* input = addView(ControlType::MultilineTextInput, rect, {}, tag);
    // Apart from the field's kind this follows addTextInput(); the view's kind is what later lets
    // Shift+Return and Option+Tab insert characters.
    input->field = std::make_unique<QV_LinuxTextField>(QV_LinuxTextField::Kind::View, rect);
    input->field->setMaxLength(maxTextSize > 0 ? int64_t(maxTextSize) - 1 : kUnlimitedTextBytes);
    input->field->setHasAction(true);
    if (!text.empty()) input->field->setText(text);
    entries_.push_back({ControlType::MultilineTextInput, input, tag + "Text", std::move(action)});
    if (isDefault) {
        if (defaultView_) QV_STD::printMessage("ERROR(Dialog): More than one view has default flag.");
        defaultView_ = input;
    }
    addToKeyViewLoop(input, tabIndex);
}

void LinuxDelegate::addScrollableText(const QV_Rect& rect, const std::string& text) {
    // The text is stored as the view's title, and there is no entry, so it can neither take the
    // focus nor yield a value.
    addView(ControlType::ScrollableText, rect, text, {});
}

void LinuxDelegate::addToKeyViewLoop(View* view, std::optional<int> tabIndex) {
    if (tabIndex) {
        // Indexed views are only recorded here and linked in show(), since they may be added in
        // any order. A repeated index replaces the earlier view, which then has no place in the
        // tab order.
        tabOrder_[*tabIndex] = view;
        return;
    }
    // Views without an index are linked at once in order of creation; the chain stays open until
    // show() joins its end to its start.
    if (!firstView_) firstView_ = view;
    if (lastView_) lastView_->nextKeyView = view;
    lastView_ = view;
}

void LinuxDelegate::show() {
    shown_ = true;
    // A single indexed view is enough to make the tab order decide; the chain of unindexed views
    // is then neither closed nor given the focus.
    if (!tabOrder_.empty()) {
        View* previous = nullptr;
        int index = 0;
        // Indices must run from 0 without a gap, because the walk stops at the first one missing:
        // with 0, 1 and 3, the loop is 0, 1, 0 and view 3 stays unlinked.
        for (auto at = tabOrder_.find(index); at != tabOrder_.end(); at = tabOrder_.find(++index)) {
            if (previous) previous->nextKeyView = at->second;
            previous = at->second;
        }
        auto first = tabOrder_.find(0);
        // Without index 0 nothing is linked or focused. With it, the walk above ran at least once,
        // so previous is not null.
        if (first != tabOrder_.end()) {
            previous->nextKeyView = first->second;
            focus(first->second);
        }
    } else if (firstView_) {
        // The two pointers are set together, so a first view implies a last one. A lone view
        // becomes its own successor.
        lastView_->nextKeyView = firstView_;
        focus(firstView_);
    }
    refresh();
}

void LinuxDelegate::focus(View* view) {
    focus_ = view;
    if (view && view->field) {
        // A field gets the caret behind its last byte with nothing selected, so typing appends to
        // the text. A null view just clears the focus.
        const size_t end = view->field->getText().size();
        view->field->select(end, end);
    }
}

LinuxDelegate::View* LinuxDelegate::previousKeyView(const View* view) const {
    // The chain has forward links only, so going back means searching for the view that points
    // here. In a closed loop the first view thus leads back to the last.
    for (const auto& candidate : views_)
        if (candidate->nextKeyView == view) return candidate.get();
    return nullptr;
}

void LinuxDelegate::refresh() {
    if (viewMan_) viewMan_->redrawAll();
}

// Labels and scrollable texts have no entry and give null. The pointer leads into a vector, so it
// must not be kept across another add call.
LinuxDelegate::ViewEntry* LinuxDelegate::entryOf(const View* view) {
    for (ViewEntry& entry : entries_)
        if (entry.view == view) return &entry;
    return nullptr;
}

LinuxDelegate::View* LinuxDelegate::findByTag(const std::string& tag) const {
    // Untagged views are skipped, so an empty tag finds nothing; of several views with one tag,
    // the first created wins.
    for (const auto& view : views_)
        if (!view->tag.empty() && view->tag == tag) return view.get();
    return nullptr;
}

bool LinuxDelegate::handleKeyEvent(unsigned int character, unsigned int modifiers) {
    View* focused = focus_;
    if (focused && focused->field) return handleFieldKey(*focused, character, modifiers);
    // With no push control or field in focus, only Return and Escape have an effect. The result is
    // false even when they end the dialog, so false does not tell a caller that this delegate
    // still exists.
    if (!focused || !isPushKind(focused->kind)) {
        // A default button answers Return wherever the focus is, as its key equivalent would.
        if (character == unsigned(QV_Keys::kReturn) && defaultView_ && defaultView_->kind == ControlType::Button)
            handleAction(defaultView_);
        else if (character == unsigned(QV_Keys::kEscape))
            cancelOperation();
        return false;
    }
    switch (character) {
    case unsigned(QV_Keys::kTab):
        if (modifiers & QV_Keys::kOption) return false;
        if (modifiers & QV_Keys::kShift) {
            if (View* previous = previousKeyView(focused)) focus(previous);
        } else if (focused->nextKeyView) {
            focus(focused->nextKeyView);
        }
        refresh();
        return true;
    case unsigned(QV_Keys::kReturn):
        // Return goes to the default control even when another button has the focus; space is the
        // key that uses the focused one.
        if (defaultView_) handleAction(defaultView_);
        return false;
    case kBackTab:
        if (!(modifiers & QV_Keys::kShift)) return false;
        if (View* previous = previousKeyView(focused)) focus(previous);
        refresh();
        return true;
    case unsigned(QV_Keys::kEscape): cancelOperation(); return false;
    case kSpace: {
        ViewEntry* entry = entryOf(focused);
        // An entry with an action is a button and may end the dialog, after which only the
        // constant result is returned. An entry without one is a check box and just flips.
        if (entry && entry->action) {
            handleAction(focused);
        } else if (entry) {
            focused->checked = !focused->checked;
            refresh();
        }
        return true;
    }
    default: return false;
    }
}

bool LinuxDelegate::handleFieldKey(View& view, unsigned int character, unsigned int modifiers) {
    QV_LinuxTextField& field = *view.field;
    const bool multiLine = view.kind == ControlType::MultilineTextInput;
    const bool shift = (modifiers & QV_Keys::kShift) != 0;
    const std::string& text = field.getText();
    switch (character) {
    case unsigned(QV_Keys::kReturn):
        // Shift+Return is the only Return that adds a line; in every other case it uses the
        // field's action, as handleAction() decides.
        if (multiLine && shift) {
            field.insertText("\n");
            refresh();
            return true;
        }
        handleAction(&view);
        return true;
    case unsigned(QV_Keys::kTab):
    case kBackTab:
        // This test comes before the Shift test, so Option+Tab in a multi-line field types a tab
        // even with Shift held.
        if (multiLine && character == unsigned(QV_Keys::kTab) && (modifiers & QV_Keys::kOption)) {
            field.insertText("\t");
        } else if (shift || character == kBackTab) {
            if (View* previous = previousKeyView(&view)) focus(previous);
        } else if (view.nextKeyView) {
            focus(view.nextKeyView);
        }
        refresh();
        return true;
    case unsigned(QV_Keys::kEscape): cancelOperation(); return false;
    case unsigned(QV_Keys::kDelete): {
        // With nothing selected, the character before the caret is selected first, so one
        // replacement by empty text serves both cases.
        if (field.getSelectionStart() == field.getSelectionEnd()) {
            size_t from = field.getCaret();
            if (from == 0) return true;
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so the walk goes back to its
            // first byte. In "aé" (61 C3 A9) with the caret at 3, it passes A9 and stops at 1, and
            // both bytes of é go together.
            do --from;
            while (from > 0 && (uint8_t(text[from]) & 0xC0) == 0x80);
            field.select(from, field.getCaret());
        }
        field.insertText(std::string());
        refresh();
        return true;
    }
    case unsigned(QV_Keys::kLeft):
    case unsigned(QV_Keys::kRight): {
        // Caret positions are byte offsets, but an arrow moves by whole UTF-8 characters: in "aé",
        // Left goes from 3 to 1 and Right from 1 to 3. Selecting an empty range also drops any
        // selection.
        size_t at = field.getCaret();
        if (character == unsigned(QV_Keys::kLeft)) {
            while (at > 0) {
                --at;
                if ((uint8_t(text[at]) & 0xC0) != 0x80) break;
            }
        } else if (at < text.size()) {
            ++at;
            while (at < text.size() && (uint8_t(text[at]) & 0xC0) == 0x80) ++at;
        }
        field.select(at, at);
        refresh();
        return true;
    }
    // Up and Down jump to the start and end of the whole text, in multi-line fields too.
    case unsigned(QV_Keys::kUp): field.select(0, 0); refresh(); return true;
    case unsigned(QV_Keys::kDown): field.select(text.size(), text.size()); refresh(); return true;
    default: break;
    }
    // Checked before typing so that a letter held with Command or Control is never inserted, even
    // when it is no known shortcut.
    if (modifiers & (QV_Keys::kCommand | QV_Keys::kControl)) return handleFieldShortcut(field, character);
    const std::string typed = characterText(character);
    if (typed.empty()) return false;
    field.insertText(typed);
    refresh();
    return true;
}

bool LinuxDelegate::handleFieldShortcut(QV_LinuxTextField& field, unsigned int character) {
    // The editor's clipboard, as in the editor's own text fields: pasted text obeys the field's limit like typing.
    QV_LinuxTextField::Clipboard clipboard;
    // The closures hold the view manager rather than this delegate. Without a view manager both
    // stay empty.
    if (QV_ViewMan* viewMan = viewMan_) {
        clipboard.copy = [viewMan](const std::string& text) { viewMan->copyText(text); };
        clipboard.paste = [viewMan] { return viewMan->pasteText(); };
    }
    // Setting bit 0x20 folds capitals onto small letters, so 'V' (0x56) matches 'v' (0x76).
    switch (character | 0x20u) {
    case 'x': field.cut(clipboard); break;
    case 'c': field.copy(clipboard); break;
    case 'v': field.paste(clipboard); break;
    case 'a': field.selectAll(); break;
    default: return false;
    }
    refresh();
    return true;
}

bool LinuxDelegate::typeText(const std::string& text) {
    if (!focus_ || !focus_->field) return false;
    // The field itself decides whether the text is accepted; its answer is passed on, and the
    // redraw follows either way.
    const bool inserted = focus_->field->insertText(text);
    refresh();
    return inserted;
}

void LinuxDelegate::handleAction(View* view) {
    ViewEntry* entry = entryOf(view);
    if (!entry) return;
    // Copied, because the entry belongs to this delegate and the action is still needed after
    // closing.
    std::optional<std::string> action = entry->action;
    if (!action) {
        ViewEntry* fallback = defaultView_ ? entryOf(defaultView_) : nullptr;
        // A text field without an action borrows the default control's, so Return in it acts like
        // the default button. A check box, or a field with no such default, leaves the dialog
        // open.
        if (isTextKind(entry->kind) && fallback && fallback->action) action = fallback->action;
        else return;
    }
    // Everything the callback needs is a local: closing the dialog deletes this delegate.
    const std::map<std::string, std::string> values = collectValues();
    // Taking the callback out and clearing the member means that a second call cannot run it
    // again.
    Callback ending = std::move(callback);
    callback = nullptr;
    // Cleared before the redraw, so that draw() no longer paints the dialog.
    shown_ = false;
    refresh();
    QV_ViewMan* viewMan = viewMan_;
    // Closes only if this delegate is still the view manager's open dialog. From here on just the
    // locals may be used, which is why the view manager was copied as well.
    if (viewMan && openDialog(viewMan) == this) closeDialog(viewMan);
    if (ending) ending(*action, values);
}

void LinuxDelegate::cancelOperation() {
    for (const ViewEntry& entry : entries_) {
        // An entry without an action compares unequal to both words. If "No" is the default and
        // there is no other match, Escape does nothing.
        if (entry.view && (entry.action == "Cancel" || entry.action == "No") && entry.view != defaultView_) {
            handleAction(entry.view);
            // Leaves at once, since the entries being walked may have gone with the delegate.
            return;
        }
    }
}

std::map<std::string, std::string> LinuxDelegate::collectValues() const {
    std::map<std::string, std::string> values;
    for (const ViewEntry& entry : entries_) {
        if (!entry.key) continue;
        // A repeated key is reported, and the later control's value replaces the earlier one.
        if (values.count(*entry.key)) logDelegate("ERROR(Dialog): tag '{}' is given in more than one control.", *entry.key);
        std::string value;
        if (entry.kind == ControlType::CheckBox) value = entry.view->checked ? "true" : "false";
        else if (entry.view->field) value = entry.view->field->getText();
        static const std::string kLineSeparator = "\xE2\x80\xA8";
        // Each three-byte U+2028 line separator becomes one newline. The search resumes at the
        // same offset, where the newline now stands, so two separators in a row are both found.
        for (size_t at = value.find(kLineSeparator); at != std::string::npos; at = value.find(kLineSeparator, at))
            value.replace(at, kLineSeparator.size(), 1, '\n');
        values[*entry.key] = std::move(value);
    }
    return values;
}

bool LinuxDelegate::handlePress(float x, float y) {
    if (!shown_ || !containsPoint(rootRect_, x, y)) return false;
    const float localX = x - rootRect_.x;
    const float localY = y - rootRect_.y;
    // The first view created that contains the point takes the press, even a label that does
    // nothing with it.
    for (const auto& owned : views_) {
        View* view = owned.get();
        if (!containsPoint(view->rect, localX, localY)) continue;
        if (view->field) {
            focus(view);
            refresh();
        } else if (view->kind == ControlType::CheckBox) {
            focus(view);
            view->checked = !view->checked;
            refresh();
        } else if (view->kind == ControlType::Button) {
            // A pressed button acts without taking the focus first. The loop must not go on after
            // this call, because the views may be gone.
            handleAction(view);
        }
        return true;
    }
    // A press on the box's empty area still counts as handled, so the caller can keep it from the
    // controls underneath.
    return true;
}

bool LinuxDelegate::setText(const std::string& tag, const std::string& text) {
    View* view = findByTag(tag);
    if (!view || !view->field) return false;
    QV_LinuxTextField& field = *view->field;
    // Selecting everything first turns the insertion into a replacement of the whole text.
    field.selectAll();
    const bool replaced = field.insertText(text);
    refresh();
    return replaced;
}

bool LinuxDelegate::press(const std::string& title) {
    for (const auto& view : views_) {
        // The title must match exactly, and the first such button is used.
        if (view->kind == ControlType::Button && view->title == title) {
            handleAction(view.get());
            return true;
        }
    }
    return false;
}

bool LinuxDelegate::toggle(const std::string& tag) {
    View* view = findByTag(tag);
    if (!view || view->kind != ControlType::CheckBox) return false;
    // Unlike a mouse press, this leaves the focus where it is.
    view->checked = !view->checked;
    refresh();
    return true;
}

std::string LinuxDelegate::focusedTag() const {
    if (!focus_) return {};
    return focus_->tag.empty() ? focus_->title : focus_->tag;
}

std::vector<std::string> LinuxDelegate::keyLoop() const {
    std::vector<std::string> names;
    std::vector<const View*> seen;
    for (const View* view = focus_; view; view = view->nextKeyView) {
        names.push_back(view->tag.empty() ? view->title : view->tag);
        // Tested after the name is added, so a closed loop shows its first name twice: A to B to A
        // gives A, B, A. It also stops the walk, which would otherwise never end.
        if (std::find(seen.begin(), seen.end(), view) != seen.end()) break;
        seen.push_back(view);
    }
    return names;
}

// Every dialog of the editor is one it draws itself.
std::unique_ptr<Delegate> createDelegate(QV_ViewMan* viewMan, const Callback& callback) {
    // The delegate gets its own copy of the callback, so taking it out at the end leaves the
    // caller's untouched.
    return std::make_unique<LinuxDelegate>(viewMan, callback);
}

}  // namespace QV_Dialog::Impl
