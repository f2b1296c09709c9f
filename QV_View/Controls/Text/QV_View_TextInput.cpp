/*
 * Shows one string, `text`, and edits it in place. A click, a double click or the Return key ends
 * up in beginEdit, which lends editBuffer_ to the host; the host's end message leads to
 * finishEdit, which commits the buffer, tells the delegate and writes parameter 0 when one is
 * bound. Changes from the other side arrive through setParameterValue or a preset message and go
 * through takeParameterText. displayText and displayReplacement cache shortened copies for
 * drawing, so code that changes `text` or the replacement must clear the matching cache.
 * focusAfterEdit remembers from beginEdit that the control wants the focus back.
 */
#include "QV_View/Controls/Text/QV_View_TextInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"

namespace {
constexpr int32_t kTextInputStyles[] = {1540};
const QV_PortDescriptor kTextInputPorts[] = {{0, "Text", 1, kTextInputStyles}};
const QV_ViewControl::SlotName kTextInputColours[] = {"Background",   "Background disabled",     "Text",
                                                      "Text disabled", "Text not set",           "Text not set & disabled",
                                                      "Cursor Color"};
const QV_ViewControl::SlotName kTextInputGraphics[] = {"Background", "Background disabled"};
const QV_View_Property::NameCell kTextInputTruncationNames[] = {"none", "left", ""};
// These are slot indices for getColour and must keep the order of kTextInputColours. The seventh
// slot, the cursor colour, has no enumerator because nothing here looks it up.
enum TextInputColour { kTextInputBackground, kTextInputBackgroundDisabled, kTextInputText, kTextInputTextDisabled, kTextInputTextNotSet, kTextInputTextNotSetDisabled };
constexpr int kTextInputReturnKey = 13;
}  // namespace

QV_ViewControl* QV_View_TextInput::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_TextInput(host, bounds);
}

QV_View_TextInput::QV_View_TextInput(QV_ControlHost* host, const QV_Rect& bounds) : QV_FontControl(host, bounds) {
    setNumberedName("TextInput");
    text.reserve(size_t(kDefaultLimit));
    initControl(0, 1, kTextInputPorts, 0, nullptr, 7, kTextInputColours, 2, kTextInputGraphics, false);
    if (getColour(kTextInputText)) setColour(controlHost().drawingResources().findColour("black"), kTextInputText);
}

// One object may serve in several delegate roles, so all three pointers are compared instead of
// stopping at the first match.
void QV_View_TextInput::forgetDelegate(const QV_ControlDelegateBase* gone) {
    QV_clearDelegateIf(delegate, gone);
    QV_clearDelegateIf(menuDelegate, gone);
    QV_clearDelegateIf(mouseDelegate, gone);
}

// A port record can exist with no parameter attached, so both are tested before the control counts
// as bound.
bool QV_View_TextInput::hasParameter() {
    QV_ParameterPort* record = getPort(0);
    return record && record->parameter;
}

// Only the shown string changes here: the delegate is not told and parameter 0 is not written. A
// pending focus request is acted on but left set, since finishEdit is what ends it.
void QV_View_TextInput::setText(const std::string& value) {
    displayText.clear();
    text = value;
    redraw();
    if (focusAfterEdit) controlHost().setMouseControl(this, false);
}

void QV_View_TextInput::clearText() {
    displayText.clear();
    text.clear();
    redraw();
}

// The cut leaves room for the terminating zero, so 63 bytes of a longer value are kept. Clearing
// the cache makes the next draw shorten the new replacement instead of showing the old one.
void QV_View_TextInput::setEmptyStringReplacement(const char* value) {
    QV_copyTextCut(emptyStringReplacement, value, kReplacementSize - 1);
    displayReplacement.clear();
    redraw();
}

// A non-zero maxLength is taken as it stands, even when the text is longer. Otherwise the limit
// grows with the text so that opening the editor never cuts it: 300 bytes give 301, while 10 bytes
// give the default 256.
int32_t QV_View_TextInput::editLimit() const {
    if (maxLength != 0) return maxLength;
    return std::max(kDefaultLimit, int32_t(text.size()) + 1);
}

void QV_View_TextInput::beginEdit() {
    if (controlHost().isKeyControlOn()) focusAfterEdit = true;
    editing = true;
    // A negative maxLength would become a huge size_t below; the floor of 1 leaves room for just
    // the terminating zero.
    const int32_t limit = std::max(editLimit(), int32_t(1));
    // The host receives a raw pointer into this vector, so it is a member and has to keep its
    // storage until the end message arrives.
    editBuffer_.assign(size_t(limit), '\0');
    QV_copyTextCut(editBuffer_.data(), text.c_str(), size_t(limit - 1));
    controlHost().startTextInputInplace(this, limit, editBuffer_.data(), 0);
}

// Reached from receiveMessage when the host reports the end of the edit. An aborted edit leaves
// `text` as it was, because the buffer is simply not read.
void QV_View_TextInput::finishEdit(bool aborted) {
    editing = false;
    if (!aborted && !editBuffer_.empty()) {
        // The editor writes a terminated text into the buffer; the zero at its end bounds it in any case.
        editBuffer_.back() = '\0';
        text = editBuffer_.data();
        displayText.clear();
    }
    // The delegate hears of aborted edits too, and it runs before the parameter is written.
    if (delegate) delegate->textInputFinished(this, &text, aborted);
    // With no parameter the edit ends here, and the focus request is dropped without being acted
    // on.
    if (!hasParameter()) {
        focusAfterEdit = false;
        redraw();
        return;
    }
    // The parameter write may come back through setParameterValue, where takeParameterText
    // replaces `text`. The copy keeps the bytes being sent valid during the call, and afterwards
    // it puts the edited string back.
    std::string copy = text;
    // For a text parameter the float pointer really carries the characters of a zero-terminated
    // string.
    ParameterValueSet(0, reinterpret_cast<float*>(copy.data()));
    displayText.clear();
    text = copy;
    redraw();
    if (focusAfterEdit) controlHost().setMouseControl(this, false);
    focusAfterEdit = false;
}

void QV_View_TextInput::takeParameterText() {
    const auto* value = static_cast<const char*>(getParameterValue(0));
    displayText.clear();
    // A null value shows as the empty text, since a std::string must not be built from a null
    // pointer.
    text = value ? value : "";
    redraw();
    if (focusAfterEdit) controlHost().setMouseControl(this, false);
}

// A non-zero argument of the end message means the edit was aborted. Both message types handled
// here stop at this class; the rest go to the base. On a preset change an unbound control keeps
// its text.
void QV_View_TextInput::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kTextInputEnded) {
        finishEdit(argument != 0);
        return;
    }
    if (type == QV_Message_PresetChanged) {
        if (hasParameter()) takeParameterText();
        return;
    }
    QV_FontControl::receiveMessage(sender, type, argument, data);
}

// The base handles the value first; the text is then read back with getParameterValue instead of
// being taken from `value`.
void QV_View_TextInput::setParameterValue(int port, const void* value) {
    QV_FontControl::setParameterValue(port, value);
    if (port == 0 && hasParameter()) takeParameterText();
}

bool QV_View_TextInput::mouseDown(vecT<float> point, uint32_t modifiers) {
    // The comparison is exact, so Control together with another modifier does not ask for the
    // menu. If the menu delegate does not handle the press, it goes on as an ordinary click.
    if (modifiers == QV_Keys::kControl && menuDelegate) {
        const QV_MenuDelegateResult answer = menuDelegate->menuDelegate_performMenu(this, point, QV_Keys::kControl);
        if (answer.handled) return answer.result;
    }
    if (doubleClickToEdit) return mouseDelegate && mouseDelegate->mouseDelegate_mouseDown(this, point, modifiers);
    beginEdit();
    return false;
}

// In single-click mode the press itself has already opened the editor, so only double-click mode
// acts here.
void QV_View_TextInput::doubleClick(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    if (doubleClickToEdit) beginEdit();
}

// Drags and releases reach the mouse delegate only in double-click mode, matching mouseDown, which
// passes on the press only then.
bool QV_View_TextInput::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    return doubleClickToEdit && mouseDelegate && mouseDelegate->mouseDelegate_mouseDrag(this, point);
}

void QV_View_TextInput::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    if (doubleClickToEdit && mouseDelegate) mouseDelegate->mouseDelegate_mouseUp(this, point);
}

// In edit mode plus and minus change the font size by one. Minus stops acting at 3 or below but is
// still consumed; a size of 3.5 can therefore go down to 2.5. Outside edit mode only Return is
// taken.
bool QV_View_TextInput::handleKeyEvent(int character, uint32_t modifiers) {
    (void)modifiers;
    if (isInEditMode()) {
        if (character == '+') setFontSize(getFontSize() + 1.0f);
        else if (character == '-') {
            if (getFontSize() > 3.0f) setFontSize(getFontSize() - 1.0f);
        } else {
            return false;
        }
        redraw();
        return true;
    }
    if (character != kTextInputReturnKey) return false;
    // Zero modifiers keep this simulated click out of the menu branch.
    mouseDown({0.0f, 0.0f}, 0);
    return true;
}

// The result refers to a member, so it is valid only until the text, the replacement or a cache
// changes.
const std::string& QV_View_TextInput::selectDisplayText(QV_Context* context, float width) {
    auto choose = [&](const std::string& source, std::string& cache) -> const std::string& {
        // Shortening needs measuring by the context, so it runs only when the cache is empty and
        // its result serves later draws.
        if (textTruncation != 0 && cache.empty()) cache = context->abbreviateFront(source.c_str(), width);
        return cache.empty() ? source : cache;
    };
    if (!text.empty()) return choose(text, displayText);
    if (emptyStringReplacement[0]) {
        // The replacement is a char array while the result is a string reference; a local string
        // would be gone on return, hence the member.
        replacementText_ = emptyStringReplacement;
        return choose(replacementText_, displayReplacement);
    }
    return text;
}

void QV_View_TextInput::draw(QV_Context* context) {
    if (!context) return;
    const QV_Rect r = bounds_;
    const bool enabled = isEnabled();
    context->setFont(getFont());
    context->setFontSize(getFontSize());
    // Without a graphic for the disabled state the normal one is used; the fill colour below
    // follows the same rule.
    QV_Graphic* background = enabled ? getGraphic(0) : (getGraphic(1) ? getGraphic(1) : getGraphic(0));
    if (background) background->paint(context, &r, 0, 0, 1.0f, 0.0f, 1.0f);
    QV_Colour* fill = enabled ? getColour(kTextInputBackground)
                              : (getColour(kTextInputBackgroundDisabled) ? getColour(kTextInputBackgroundDisabled) : getColour(kTextInputBackground));
    if (fill) {
        context->setColour(fill);
        context->fillRect(r);
    }
    const bool showsReplacement = text.empty() && emptyStringReplacement[0];
    auto firstSet = [this](std::initializer_list<int> slots) -> QV_Colour* {
        for (int slot : slots)
            if (QV_Colour* colour = getColour(slot)) return colour;
        return nullptr;
    };
    QV_Colour* enabledColour = showsReplacement ? firstSet({kTextInputTextNotSet, kTextInputText}) : firstSet({kTextInputText});
    QV_Colour* colour = enabledColour;
    if (!enabled) {
        // A disabled placeholder tries its own colour, then the disabled text colour, then
        // whatever the enabled state would use. With only "Text" set, that colour serves all four
        // cases.
        QV_Colour* disabledColour =
            showsReplacement ? firstSet({kTextInputTextNotSetDisabled, kTextInputTextDisabled}) : firstSet({kTextInputTextDisabled});
        colour = disabledColour ? disabledColour : enabledColour;
    }
    if (colour) context->setColour(colour);
    else context->setColour(0x000000FFu);
    // The width is in the control's units: the context scales it itself.
    const std::string shown = editing ? std::string() : selectDisplayText(context, std::trunc(r.w * 0.9f));
    // The clip reaches half a height below the control, so text moved down by the vertical offset
    // is not cut at the lower edge: a height of 20 clips at 30.
    const QV_Rect clip{r.x, r.y, r.w, r.h * 1.5f};
    const QV_Rect textRect{r.x, r.y + getFontVOffset(), r.w, r.h};
    context->saveState();
    context->setClipRect(clip);
    if (fitTextToRect)
        context->drawTextBlock(shown.c_str(), &textRect, getFontAlignment(), std::trunc(getFontSize() * 1.5f));
    else
        context->drawText(shown.c_str(), &textRect, getFontAlignment(), getFontVAlignment());
    context->restoreState();
}

int QV_View_TextInput::getAttributeNames(QV_View_Property* out) {
    const int count = QV_FontControl::getAttributeNames(out);
    // These entries point at the members themselves, so an attribute written through them bypasses
    // the setters. For the replacement, textCommand makes up for that afterwards.
    QV_View_Property own[] = {
        QV_View_Property::integer("text truncation", &textTruncation, 0, 1, 0, kTextInputTruncationNames),
        QV_View_Property::text("empty string replace", emptyStringReplacement),
        QV_View_Property::yesNo("double click to edit", &doubleClickToEdit, false),
    };
    return appendResizeProperties(out, count, own, std::size(own));
}

// The base sees every property first. A number that does not parse leaves its setting unchanged.
void QV_View_TextInput::setProperty(const char* name, int32_t id, const char* value) {
    QV_FontControl::setProperty(name, id, value);
    if (!name || !value) return;
    int number = 0;
    float real = 0.0f;
    if (std::strcmp(name, "labeltext") == 0) {
        displayText.clear();
        text = value;
        redraw();
    } else if (std::strcmp(name, "labelTextAlignment") == 0) {
        if (QV_STD::SScanf(value, "%d", &number) == 1) setFontAlignment(number);
    } else if (std::strcmp(name, "labelTextVAlignment") == 0) {
        if (QV_STD::SScanf(value, "%d", &number) == 1) setFontVAlignment(number);
    } else if (std::strcmp(name, "displayTextSize") == 0) {
        if (QV_STD::SScanf(value, "%f", &real) == 1) setFontSize(real);
    } else if (std::strcmp(name, "displayTextVOffset") == 0) {
        if (QV_STD::SScanf(value, "%f", &real) == 1) setFontVOffset(real);
    } else if (std::strcmp(name, "fitTextToRect") == 0) {
        // Other values are ignored, so this property can switch the option on but not off;
        // outputControl accordingly writes it only when it is on.
        if (std::strcmp(value, "yes") == 0 || std::strcmp(value, "YES") == 0) fitTextToRect = true;
    }
}

// The temporary string is needed because setEmptyStringReplacement writes into the same buffer it
// would otherwise be reading.
void QV_View_TextInput::textCommand(const char* command) {
    // The attribute writer cuts at the buffer's end; a cut in the middle of a character is taken back.
    if (command && std::strcmp(command, "empty string replace") == 0)
        setEmptyStringReplacement(std::string(emptyStringReplacement).c_str());
}

void QV_View_TextInput::outputControl(FILE* file) {
    QV_FontControl::outputControl(file);
    if (file && fitTextToRect)
        std::fprintf(file, "\nPROPERTY control='%s' name='fitTextToRect' id='0' value='yes'", getName());
}

bool QV_View_TextInput::performEditMenu(vecT<float> point, bool open) { return performEditMenuWithAlignment(point, open); }

// Alignment commands are tried first; the base gets only what performAlignmentCommand did not
// take.
bool QV_View_TextInput::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    return performAlignmentCommand(kind, chosen, item) || QV_FontControl::performMenuCommand(point, kind, chosen, item);
}
